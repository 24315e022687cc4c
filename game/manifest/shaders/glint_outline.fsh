#version 120
// Bakes an outline around every glyph image: the glyph's own pixels over a ring of
// u_iOutlineSize pixels in u_vOutlineColor, found by sampling u_iOutlineSamples directions.
uniform sampler2D kv_BaseTexture;
uniform int u_iOutlineSize;
uniform int u_iOutlineSamples;
uniform vec3 u_vOutlineColor;
uniform vec2 u_vTexel;
varying vec2 v_uv;
varying vec4 v_colour;
void main()
{
    vec4 glyph = texture2D(kv_BaseTexture, v_uv);
    float ring = 0.0;
    int samples = u_iOutlineSamples < 1 ? 1 : (u_iOutlineSamples > 64 ? 64 : u_iOutlineSamples);
    for (int r = 1; r <= 16; ++r) {
        if (r > u_iOutlineSize) break;
        for (int i = 0; i < 64; ++i) {
            if (i >= samples) break;
            float a = 6.2831853 * float(i) / float(samples);
            ring = max(ring, texture2D(kv_BaseTexture, v_uv + vec2(cos(a), sin(a)) * float(r) * u_vTexel).a);
        }
    }
    vec4 outline = vec4(u_vOutlineColor, ring);
    gl_FragColor = v_colour * vec4(mix(outline.rgb, glyph.rgb, glyph.a), max(glyph.a, ring));
}
