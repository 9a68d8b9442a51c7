#version 120
// G-buffer layout:
//   surface 0: albedo (rgb), specular intensity (a)
//   surface 1: view-space normal (xyz), linear view depth (w; 0 = nothing drawn)
uniform vec4 diffuseColour;
uniform vec4 specularColour;
#if HAS_TEXTURE
uniform sampler2D diffuseMap;
#endif

varying vec3 viewNormal;
varying float viewDepth;
varying vec2 uv;

void main()
{
    vec4 albedo = diffuseColour;
#if HAS_TEXTURE
    albedo *= texture2D(diffuseMap, uv);
#endif
    float specular = dot(specularColour.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragData[0] = vec4(albedo.rgb, specular);
    // Geometry without normals (lines) faces the camera.
    vec3 normal = dot(viewNormal, viewNormal) > 1.0e-12 ? normalize(viewNormal) : vec3(0.0, 0.0, 1.0);
    gl_FragData[1] = vec4(normal, max(viewDepth, 1.0e-4));
}
