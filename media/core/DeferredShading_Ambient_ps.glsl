#version 120
// Ambient pass: the scene's ambient light times the albedo. It also writes the
// depth of the G-buffer into the window's depth buffer, so that what is drawn
// after it (sky, particles, decals) is hidden behind the lit surfaces. The
// G-buffer keeps depth at half precision (about 0.05 % of the distance), so
// the depth written is pushed back by DepthSlack: decals lying flat on the
// ground stay in front of it.
//
// A surface seen at a slant takes a little less of the ambient light than
// one facing the eye: the faces of a box read apart, and an upright figure
// stands out from the ground it is seen on. More so at night, when the
// ambient light is all there is (the weather's ambient green tells night
// from day, as it does for the sky).
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform vec4 ambientColor;
uniform mat4 proj;
uniform mat4 invProj;

varying vec4 projPos;

#include "DeferredShading_GBufferRead.glsl"

const float DepthSlack = 1.001;
// How much darker a surface seen edge-on is than one facing the eye, at
// night and by day.
const float NightSlant = 0.35;
const float DaySlant = 0.15;
const float NightGreen = 0.38;
const float NoonGreen = 0.70;

void main()
{
    vec2 ndc = projPos.xy / projPos.w;
    vec2 uv = gbufferTexCoord(ndc);
    vec4 gbuf1 = texture2D(tex1, uv);
    float depth = gbuf1.w;
    if (depth <= 0.0)
        discard;

    vec3 viewPos = viewPosition(invProj, ndc, depth);
    vec4 clip = proj * vec4(viewPos * DepthSlack, 1.0);
    gl_FragDepth = clamp(0.5 + 0.5 * clip.z / clip.w, 0.0, 1.0);

    vec4 gbuf0 = texture2D(tex0, uv);
    float facing = clamp(dot(normalize(gbuf1.xyz), normalize(-viewPos)), 0.0, 1.0);
    float daylight = clamp((ambientColor.g - NightGreen) / (NoonGreen - NightGreen), 0.0, 1.0);
    float shade = 1.0 - mix(NightSlant, DaySlant, daylight) * (1.0 - facing);
    gl_FragData[0] = vec4(gbuf0.rgb * ambientColor.rgb * shade, 1.0);
}
