#version 120
// Light volume: a sphere centred on the light. Every vertex lies on the
// sphere, so its distance from the centre is the light's radius.
uniform mat4 worldViewProj;

varying vec4 projPos;
varying float lightRadius;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    projPos = gl_Position;
    lightRadius = length(gl_Vertex.xyz);
}
