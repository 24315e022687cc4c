#version 120
// The glow on light palettes: rather than adding light, the bloom darkens what it covers, more
// where the glow is darker, so bright backgrounds keep their shapes. The surface drawn and the
// one in bloom_texture are the same, sampled alike (every stage takes the same filter), so one
// fetch stands for both: over a whole window, a fetch a pixel less.
uniform sampler2D kv_BaseTexture;
uniform sampler2D bloom_texture;
varying vec2 v_uv;
varying vec4 v_colour;
void main()
{
    vec4 bloom = texture2D(bloom_texture, v_uv);
    vec3 dark = bloom.rgb * bloom.rgb;
    float weight = 1.0 - dot(dark, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(dark, v_colour.a * weight * bloom.a);
}
