#version 120
// One direction of a separable blur, from the weights and fetch offsets of blur.vsh: the centre
// texel and two linear fetches either side, each standing for two taps.
uniform sampler2D kv_BaseTexture;
varying vec2 v_uv;
varying vec4 v_colour;
varying vec3 v_weights;
varying vec2 v_near;
varying vec2 v_far;
void main()
{
    vec4 sum = v_weights.x * texture2D(kv_BaseTexture, v_uv);
    sum += v_weights.y * (texture2D(kv_BaseTexture, v_uv + v_near) + texture2D(kv_BaseTexture, v_uv - v_near));
    sum += v_weights.z * (texture2D(kv_BaseTexture, v_uv + v_far) + texture2D(kv_BaseTexture, v_uv - v_far));
    gl_FragColor = v_colour * sum;
}
