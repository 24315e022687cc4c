#version 120
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
uniform mat4 kv_Matrices[5];
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
void main()
{
    gl_Position = kv_Matrices[4] * vec4(in_Position, 1.0);
    v_vColour = in_Colour;
    v_vTexcoord = in_TextureCoord;
}
