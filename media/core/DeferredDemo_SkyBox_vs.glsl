#version 120
// Sky box: the direction from the camera is the box vertex itself. The box
// is drawn on the far plane whatever its size: the level's sky box is larger
// than the camera's far clip distance, and would be clipped away otherwise.
uniform mat4 worldViewProj;

varying vec3 direction;

// Just inside the far plane, so that rounding never clips the sky.
const float FarPlane = 0.99999;

void main()
{
    vec4 position = worldViewProj * gl_Vertex;
    gl_Position = vec4(position.xy, position.w * FarPlane, position.w);
    direction = gl_Vertex.xyz;
}
