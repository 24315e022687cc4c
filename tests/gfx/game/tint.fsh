#version 120
uniform sampler2D kv_BaseTexture;
uniform vec4 u_tint;
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
void main()
{
    gl_FragColor = v_vColour * texture2D(kv_BaseTexture, v_vTexcoord) * u_tint;
}
