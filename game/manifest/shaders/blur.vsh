#version 120
// The blur's weights hang on the pass's uniforms alone, so they are worked out once a corner
// here rather than for every pixel: up to three taps either side along blur_vector, weighted by a
// bell of width sigma (in units of blur_steps), taps beyond blur_steps weighing nothing. The
// seven taps are read in four linear fetches, each placed between two neighbouring taps by their
// weights so that it gives their weighted sum: the centre's weight is split between the two
// fetches that take it with the first tap either side, the second and third taps share the
// outer fetch. A fetch costs far more than the arithmetic on this rasteriser.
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
varying vec2 v_weights;  // the inner pair and the outer pair, each of the whole
varying vec2 v_inner;    // the pairs' fetches either side of the centre
varying vec2 v_outer;
const float MAX_STEPS = 3.0;
void main()
{
    gl_Position = kv_Matrices[4] * vec4(in_Position, 1.0);
    v_colour = in_Colour;
    v_uv = in_TextureCoord;
    float steps = clamp(blur_steps, 0.0, MAX_STEPS);
    float width = max(sigma, 0.01) * max(steps, 1.0);
    vec3 d = vec3(1.0, 2.0, 3.0);
    vec3 w = exp(d * d * (-1.0 / (2.0 * width * width))) * step(d, vec3(steps));
    float inner = 0.5 + w.x, outer = w.y + w.z;
    vec2 texel = texel_steps * blur_vector;
    v_inner = texel * (w.x / inner);
    v_outer = texel * (outer > 0.0 ? (2.0 * w.y + 3.0 * w.z) / outer : 2.0);
    v_weights = vec2(inner, outer) / (2.0 * (inner + outer));
}
