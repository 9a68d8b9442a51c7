#version 120
// G-buffer view: linear depth in red and green (near dark, far bright),
// specular intensity in blue; black where nothing was drawn.
uniform sampler2D tex0;
uniform sampler2D tex1;

void main()
{
    float depth = texture2D(tex1, gl_TexCoord[0].xy).w;
    float specular = texture2D(tex0, gl_TexCoord[0].xy).a;
    float shade = depth > 0.0 ? 1.0 - exp(-depth * 0.01) : 0.0;
    gl_FragData[0] = vec4(shade, shade, specular, 1.0);
}
