#version 120
// The blur's weights hang on the pass's uniforms alone, so they are worked out once a corner
// here rather than for every pixel: up to four taps either side along blur_vector, weighted by a
// bell of width sigma (in units of blur_steps), taps beyond blur_steps weighing nothing. Each pair
// of neighbouring taps is read in one linear fetch placed between them by their weights, which
// gives their weighted sum, so a pixel reads five texels rather than nine.
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
uniform mat4 kv_Matrices[5];
uniform float blur_steps;
uniform vec2 texel_steps;
uniform float sigma;
uniform vec2 blur_vector;
varying vec2 v_uv;
varying vec4 v_colour;
varying vec3 v_weights;  // the centre, the near pair and the far pair, each of the whole
varying vec2 v_near;     // the pairs' fetches either side of the centre
varying vec2 v_far;
const float MAX_STEPS = 4.0;
void main()
{
    gl_Position = kv_Matrices[4] * vec4(in_Position, 1.0);
    v_colour = in_Colour;
    v_uv = in_TextureCoord;
    float steps = clamp(blur_steps, 0.0, MAX_STEPS);
    float width = max(sigma, 0.01) * max(steps, 1.0);
    vec4 d = vec4(1.0, 2.0, 3.0, 4.0);
    vec4 w = exp(d * d * (-1.0 / (2.0 * width * width))) * step(d, vec4(steps));
    float near = w.x + w.y, far = w.z + w.w;
    vec2 texel = texel_steps * blur_vector;
    v_near = texel * (near > 0.0 ? (w.x + 2.0 * w.y) / near : 1.0);
    v_far = texel * (far > 0.0 ? (3.0 * w.z + 4.0 * w.w) / far : 3.0);
    v_weights = vec3(1.0, near, far) / (1.0 + 2.0 * (near + far));
}
