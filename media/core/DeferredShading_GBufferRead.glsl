// What the passes that read the G-buffer share. projPos is the clip-space
// position of the fragment given by the vertex program.

// Ogre's render_target_flipping of the target being drawn: -1 for a render
// texture (OpenGL draws those upside down, and Ogre flips the projection to
// match), 1 for the window.
uniform float renderTargetFlipping;

// Where a fragment's G-buffer texel lies. The G-buffer is a render texture,
// upside down against the window; the target drawn now is upside down too
// when it is a render texture itself (post effects follow).
vec2 gbufferTexCoord(vec2 ndc)
{
    return vec2(0.5 + 0.5 * ndc.x, 0.5 - 0.5 * ndc.y * renderTargetFlipping);
}

// The view-space position of the surface seen through ndc at the linear
// view depth of the G-buffer.
vec3 viewPosition(mat4 invProj, vec2 ndc, float depth)
{
    vec4 farPoint = invProj * vec4(ndc, 1.0, 1.0);
    vec3 ray = farPoint.xyz / farPoint.w;
    return ray * (depth / -ray.z);
}
