// What the passes that read the G-buffer share. projPos is the clip-space
// position of the fragment given by the vertex program.

// Where a fragment's G-buffer texel lies: the G-buffer is upside down.
vec2 gbufferTexCoord(vec2 ndc)
{
    return vec2(0.5 + 0.5 * ndc.x, 0.5 - 0.5 * ndc.y);
}

// The view-space position of the surface seen through ndc at the linear
// view depth of the G-buffer.
vec3 viewPosition(mat4 invProj, vec2 ndc, float depth)
{
    vec4 farPoint = invProj * vec4(ndc, 1.0, 1.0);
    vec3 ray = farPoint.xyz / farPoint.w;
    return ray * (depth / -ray.z);
}
