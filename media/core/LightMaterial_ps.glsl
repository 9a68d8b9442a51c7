#version 120
// Deferred point light. Built once per permutation with the defines
// IS_SPECULAR (0/1) and IS_ATTENUATED (0/1). Reads the G-buffer from texture
// units 0 and 1:
//   tex0: albedo (rgb), specular intensity (a)
//   tex1: view-space normal (xyz), linear view depth (w; 0 = nothing drawn)
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform mat4 worldView;
uniform mat4 invProj;
uniform vec4 lightDiffuseColor;
uniform vec4 lightSpecularColor;
// constant, linear, quadratic, unused
uniform vec4 lightFalloff;

varying vec4 projPos;
varying float lightRadius;

#include "DeferredShading_GBufferRead.glsl"

// Attenuation never divides by less than this: lamps are set up with a zero
// constant and a negative linear term, whose denominator reaches zero and
// goes negative close to the light. Close to a light a surface takes at
// most twice the light's own colour (a zombie passing under a street lamp
// keeps its colours instead of turning white).
const float MinAttenuationDenominator = 0.5;
const float SpecularPower = 32.0;

void main()
{
    vec2 ndc = projPos.xy / projPos.w;
    vec2 uv = gbufferTexCoord(ndc);
    vec4 gbuf0 = texture2D(tex0, uv);
    vec4 gbuf1 = texture2D(tex1, uv);
    float depth = gbuf1.w;
    if (depth <= 0.0)
        discard;

    vec3 viewPos = viewPosition(invProj, ndc, depth);
    vec3 normal = normalize(gbuf1.xyz);

    vec3 lightPos = (worldView * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 toLight = lightPos - viewPos;
    float dist = length(toLight);
    if (dist > lightRadius)
        discard;
    vec3 lightDir = toLight / max(dist, 1.0e-4);

    vec3 colour = gbuf0.rgb * lightDiffuseColor.rgb * max(dot(normal, lightDir), 0.0);
#if IS_SPECULAR
    vec3 halfway = normalize(lightDir + normalize(-viewPos));
    float highlight = pow(max(dot(normal, halfway), 0.0), SpecularPower);
    colour += lightSpecularColor.rgb * (gbuf0.a * highlight);
#endif
#if IS_ATTENUATED
    float denominator = lightFalloff.x + (lightFalloff.y + lightFalloff.z * dist) * dist;
    colour /= max(denominator, MinAttenuationDenominator);
#endif
    gl_FragData[0] = vec4(colour, 1.0);
}
