#version 120
// Light volume: a sphere centred on the light, whose faces lie at or beyond
// the light's radius. The radius itself comes from the light (x of
// lightRange).
uniform mat4 worldViewProj;
uniform vec4 lightRange;

varying vec4 projPos;
varying float lightRadius;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    projPos = gl_Position;
    lightRadius = lightRange.x;
}
