#version 120
// blur.fsh for the passes of fewer than three steps, where blur.vsh gives the far pair no weight:
// the centre texel and the near pair only, the same sum for two fewer fetches a pixel.
uniform sampler2D kv_BaseTexture;
varying vec2 v_uv;
varying vec4 v_colour;
varying vec3 v_weights;
varying vec2 v_near;
void main()
{
    vec4 sum = v_weights.x * texture2D(kv_BaseTexture, v_uv);
    sum += v_weights.y * (texture2D(kv_BaseTexture, v_uv + v_near) + texture2D(kv_BaseTexture, v_uv - v_near));
    gl_FragColor = v_colour * sum;
}
