// Deferred point light for Direct3D (ps_2_0). Built once per permutation with
// the defines IS_SPECULAR (0/1) and IS_ATTENUATED (0/1). The same light model
// as "LightMaterial_ps.glsl"; the G-buffer comes from texture units 0 and 1.
sampler tex0 : register(s0);
sampler tex1 : register(s1);

static const float MinAttenuationDenominator = 0.25;
static const float SpecularPower = 32.0;

float4 main(float4 projPos : TEXCOORD0, float lightRadius : TEXCOORD1,
            uniform float4x4 worldView, uniform float4x4 invProj,
            uniform float4 lightDiffuseColor, uniform float4 lightSpecularColor,
            uniform float4 lightFalloff) : COLOR
{
    float2 ndc = projPos.xy / projPos.w;
    float2 uv = float2(0.5 + 0.5 * ndc.x, 0.5 - 0.5 * ndc.y);
    float4 gbuf0 = tex2D(tex0, uv);
    float4 gbuf1 = tex2D(tex1, uv);
    float depth = gbuf1.w;
    clip(depth - 1.0e-6);

    float4 farPoint = mul(invProj, float4(ndc, 1.0, 1.0));
    float3 ray = farPoint.xyz / farPoint.w;
    float3 viewPos = ray * (depth / -ray.z);
    float3 normal = normalize(gbuf1.xyz);

    float3 lightPos = mul(worldView, float4(0.0, 0.0, 0.0, 1.0)).xyz;
    float3 toLight = lightPos - viewPos;
    float dist = length(toLight);
    clip(lightRadius - dist);
    float3 lightDir = toLight / max(dist, 1.0e-4);

    float3 colour = gbuf0.rgb * lightDiffuseColor.rgb * max(dot(normal, lightDir), 0.0);
#if IS_SPECULAR
    float3 halfway = normalize(lightDir + normalize(-viewPos));
    float highlight = pow(max(dot(normal, halfway), 0.0), SpecularPower);
    colour += lightSpecularColor.rgb * (gbuf0.a * highlight);
#endif
#if IS_ATTENUATED
    float denominator = lightFalloff.x + (lightFalloff.y + lightFalloff.z * dist) * dist;
    colour /= max(denominator, MinAttenuationDenominator);
#endif
    return float4(colour, 1.0);
}
