#version 120
// Sky box: the direction from the camera is the box vertex itself.
uniform mat4 worldViewProj;

varying vec3 direction;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    direction = gl_Vertex.xyz;
}
