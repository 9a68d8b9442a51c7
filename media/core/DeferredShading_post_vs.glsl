#version 120
// Full-screen quad: the vertices are already in clip space. The fragment
// programs find their G-buffer texel and view ray from projPos.
varying vec4 projPos;
varying float lightRadius;

void main()
{
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
    projPos = gl_Position;
    // A quad light reaches the whole screen.
    lightRadius = 1.0e30;
    gl_TexCoord[0] = vec4(0.5 + 0.5 * gl_Vertex.x, 0.5 - 0.5 * gl_Vertex.y, 0.0, 1.0);
}
