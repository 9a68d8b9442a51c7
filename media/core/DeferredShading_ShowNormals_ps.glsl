#version 120
// G-buffer view: the view-space normal mapped from [-1, 1] to [0, 1]; black
// where nothing was drawn.
uniform sampler2D tex1;

void main()
{
    vec4 gbuf1 = texture2D(tex1, gl_TexCoord[0].xy);
    vec3 colour = gbuf1.w > 0.0 ? 0.5 * normalize(gbuf1.xyz) + 0.5 : vec3(0.0);
    gl_FragData[0] = vec4(colour, 1.0);
}
