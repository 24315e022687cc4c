#version 120
// One direction of a separable blur, from the weights and fetch offsets of blur.vsh: four linear
// fetches, each standing for two taps (the centre's half and the first, or the second and third).
uniform sampler2D kv_BaseTexture;
varying vec2 v_uv;
varying vec4 v_colour;
varying vec2 v_weights;
varying vec2 v_inner;
varying vec2 v_outer;
void main()
{
    vec4 sum = v_weights.x * (texture2D(kv_BaseTexture, v_uv + v_inner) + texture2D(kv_BaseTexture, v_uv - v_inner));
    sum += v_weights.y * (texture2D(kv_BaseTexture, v_uv + v_outer) + texture2D(kv_BaseTexture, v_uv - v_outer));
    gl_FragColor = v_colour * sum;
}
