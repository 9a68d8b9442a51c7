#version 120
// Sky: its colour follows the scene's ambient light, which the weather sets
// from the time of day. Bright ambient light gives a blue day sky, the pale
// blue moonlight a dark blue night; twilight (which adds red and green to the
// ambient light and takes blue) reddens the horizon. The horizon is always
// lighter than the zenith.
uniform vec4 ambient;

varying vec3 direction;

const vec3 DayZenith = vec3(0.32, 0.52, 0.88);
const vec3 DayHorizon = vec3(0.68, 0.78, 0.92);
const vec3 NightZenith = vec3(0.05, 0.08, 0.22);
const vec3 NightHorizon = vec3(0.16, 0.21, 0.40);
const vec3 Glow = vec3(0.95, 0.45, 0.18);

// The weather's ambient green: moonlight at night, full daylight at noon.
const float NightGreen = 0.38;
const float NoonGreen = 0.70;

void main()
{
    float up = clamp(normalize(direction).y, 0.0, 1.0);
    float daylight = clamp((ambient.g - NightGreen) / (NoonGreen - NightGreen), 0.0, 1.0);
    // Twilight: green above blue (the day's light is nearly grey, the night's blue).
    float warmth = clamp((ambient.g - ambient.b - 0.02) * 15.0, 0.0, 1.0);
    vec3 zenith = mix(NightZenith, DayZenith, daylight);
    vec3 horizon = mix(NightHorizon, DayHorizon, daylight);
    horizon = mix(horizon, Glow * (0.6 + 0.4 * daylight), warmth);
    gl_FragData[0] = vec4(mix(horizon, zenith, up), 1.0);
}
