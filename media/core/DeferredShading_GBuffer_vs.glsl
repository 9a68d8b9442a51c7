#version 120
// G-buffer fill: passes the view-space normal, the linear view depth and the
// first texture coordinate on to the fragment program.
uniform mat4 worldViewProj;
uniform mat4 worldView;

varying vec3 viewNormal;
varying float viewDepth;
varying vec2 uv;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    vec4 viewPos = worldView * gl_Vertex;
    viewDepth = -viewPos.z;
    viewNormal = (worldView * vec4(gl_Normal, 0.0)).xyz;
    uv = gl_MultiTexCoord0.xy;
}
