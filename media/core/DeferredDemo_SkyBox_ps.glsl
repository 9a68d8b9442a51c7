#version 120
// Night sky: dark at the zenith, a little lighter at the horizon.
varying vec3 direction;

const vec3 Horizon = vec3(0.16, 0.18, 0.26);
const vec3 Zenith = vec3(0.02, 0.03, 0.08);

void main()
{
    float up = clamp(normalize(direction).y, 0.0, 1.0);
    gl_FragData[0] = vec4(mix(Horizon, Zenith, sqrt(up)), 1.0);
}
