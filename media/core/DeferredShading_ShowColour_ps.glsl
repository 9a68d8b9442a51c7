#version 120
// G-buffer view: the albedo.
uniform sampler2D tex0;

void main()
{
    gl_FragData[0] = vec4(texture2D(tex0, gl_TexCoord[0].xy).rgb, 1.0);
}
