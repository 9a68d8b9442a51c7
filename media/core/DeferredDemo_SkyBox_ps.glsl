#version 120
// Sky: its colour follows the scene's ambient light, which the weather sets
// from the time of day. Bright ambient light gives a blue day sky, dim light
// a dark blue night; twilight (which adds red and green to the ambient light
// and takes blue) reddens the horizon. The horizon is always lighter than the zenith.
uniform vec4 ambient;

varying vec3 direction;

const vec3 DayZenith = vec3(0.32, 0.52, 0.88);
const vec3 DayHorizon = vec3(0.68, 0.78, 0.92);
const vec3 NightZenith = vec3(0.03, 0.05, 0.14);
const vec3 NightHorizon = vec3(0.12, 0.15, 0.30);
const vec3 Glow = vec3(0.95, 0.45, 0.18);

void main()
{
    float up = clamp(normalize(direction).y, 0.0, 1.0);
    // The weather keeps the ambient green between 0.2 (night) and 0.7 (noon).
    float daylight = clamp((ambient.g - 0.2) / 0.5, 0.0, 1.0);
    // Twilight: green above blue (the day's light is nearly grey, the night's blue).
    float warmth = clamp((ambient.g - ambient.b - 0.02) * 15.0, 0.0, 1.0);
    vec3 zenith = mix(NightZenith, DayZenith, daylight);
    vec3 horizon = mix(NightHorizon, DayHorizon, daylight);
    horizon = mix(horizon, Glow * (0.6 + 0.4 * daylight), warmth);
    gl_FragData[0] = vec4(mix(horizon, zenith, up), 1.0);
}
