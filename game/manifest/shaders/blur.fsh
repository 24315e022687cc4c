#version 120
// One direction of a separable blur: taps up to blur_steps texels either side along
// blur_vector, weighted by a bell of width sigma (in units of blur_steps).
uniform sampler2D kv_BaseTexture;
uniform float blur_steps;
uniform vec2 texel_steps;
uniform float sigma;
uniform vec2 blur_vector;
varying vec2 v_uv;
varying vec4 v_colour;
void main()
{
    float steps = clamp(blur_steps, 0.0, 16.0);
    float width = max(sigma, 0.01) * max(steps, 1.0);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -16; i <= 16; ++i) {
        float d = float(i);
        if (abs(d) > steps) continue;
        float w = exp(-(d * d) / (2.0 * width * width));
        sum += w * texture2D(kv_BaseTexture, v_uv + d * texel_steps * blur_vector);
        total += w;
    }
    gl_FragColor = v_colour * sum / total;
}
