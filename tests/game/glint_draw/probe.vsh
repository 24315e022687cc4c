#version 120
// A probe in the text shader's place: it shows the uniforms the text renderer sets instead of the
// text. The quad of character c becomes the column of pixels c of the target (16 wide), painted
// with the values 4c to 4c + 3 of: time, method, smoothness, the window (8), the colour blend (4)
// and the data fields (20). A value v is painted as the byte v * 8 + 128, a blend as v * 255.
attribute vec3 in_Position;
attribute vec3 in_Normal;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
uniform float u_fTime;
uniform vec4 u_vColourBlend;
uniform float u_fTypewriterMethod;
uniform float u_fTypewriterWindowArray[8];
uniform float u_fTypewriterSmoothness;
uniform float u_aDataFields[20];
varying vec4 v_probe;

float Value(int i)
{
    float v = 0.0;
    if (i == 0) v = u_fTime;
    if (i == 1) v = u_fTypewriterMethod;
    if (i == 2) v = u_fTypewriterSmoothness;
    for (int k = 0; k < 8; ++k)
        if (i == 3 + k) v = u_fTypewriterWindowArray[k];
    for (int k = 0; k < 4; ++k)
        if (i == 11 + k) return u_vColourBlend[k] * 255.0;
    for (int k = 0; k < 20; ++k)
        if (i == 15 + k) v = u_aDataFields[k];
    return v * 8.0 + 128.0;
}

void main()
{
    float c = floor(in_Position.z / 1000.0);
    int first = int(c) * 4;
    v_probe = vec4(Value(first), Value(first + 1), Value(first + 2), Value(first + 3)) / 255.0;
    // The corner's side from its packed offset to the centre (offset form: 1000 added to both
    // tenths): left corners lie left of the centre.
    float dy = floor(in_Normal.x / 2000.0);
    float dx = in_Normal.x - dy * 2000.0 - 1000.0;
    float x = c + (dx > 0.0 ? 0.0 : 1.0);
    float y = dy - 1000.0 > 0.0 ? -1.0 : 1.0;
    gl_Position = vec4(x / 8.0 - 1.0, y, 0.0, 1.0);
}
