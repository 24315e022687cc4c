#version 120
uniform sampler2D kv_BaseTexture;
varying vec2 v_uv;
varying vec4 v_colour;
void main() { gl_FragColor = v_colour * texture2D(kv_BaseTexture, v_uv); }
