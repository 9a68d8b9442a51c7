#version 120
// The hero is hit: the image tinted red, with a red rim that is strongest in
// the corners.
uniform sampler2D scene;

const vec3 Blood = vec3(0.85, 0.0, 0.0);

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 colour = texture2D(scene, uv).rgb;
    vec2 fromCentre = uv - vec2(0.5);
    float rim = clamp(dot(fromCentre, fromCentre) * 3.0, 0.0, 1.0);
    float amount = 0.2 + 0.7 * rim;
    gl_FragColor = vec4(mix(colour, Blood, amount), 1.0);
}
