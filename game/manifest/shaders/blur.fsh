#version 120
// One direction of a separable blur: taps up to blur_steps texels (at most four) either side
// along blur_vector, weighted by a bell of width sigma (in units of blur_steps). The loop has a
// fixed count, taps beyond reach weighing nothing, so that the rasteriser can unroll it.
uniform sampler2D kv_BaseTexture;
uniform float blur_steps;
uniform vec2 texel_steps;
uniform float sigma;
uniform vec2 blur_vector;
varying vec2 v_uv;
varying vec4 v_colour;
const int MAX_STEPS = 4;
void main()
{
    float steps = clamp(blur_steps, 0.0, float(MAX_STEPS));
    float width = max(sigma, 0.01) * max(steps, 1.0);
    float spread = -1.0 / (2.0 * width * width);
    vec2 step = texel_steps * blur_vector;
    vec4 sum = texture2D(kv_BaseTexture, v_uv);
    float total = 1.0;
    for (int i = 1; i <= MAX_STEPS; ++i) {
        float d = float(i);
        float w = d > steps ? 0.0 : exp(d * d * spread);
        sum += w * (texture2D(kv_BaseTexture, v_uv + d * step) + texture2D(kv_BaseTexture, v_uv - d * step));
        total += 2.0 * w;
    }
    gl_FragColor = v_colour * sum / total;
}
