#version 120
// An album cover in two palette colours: its luminance maps u_color1 (dark) to u_color2
// (light), both given as 0-255 components.
uniform sampler2D kv_BaseTexture;
uniform vec3 u_color1;
uniform vec3 u_color2;
varying vec2 v_uv;
varying vec4 v_colour;
void main()
{
    vec4 texel = texture2D(kv_BaseTexture, v_uv);
    float lum = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(u_color1, u_color2, lum) / 255.0, texel.a * v_colour.a);
}
