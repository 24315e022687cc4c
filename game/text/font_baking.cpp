// Fonts baked through a shader: every glyph image of a registered font packed onto one surface
// with margins, drawn through the shader onto a second, kept as a new sprite, and registered as a
// new font whose glyphs point into it. The outline bake is the ready-made use.
#include <cstring>
#include <vector>

#include "game/text/glint_util.h"

using namespace glint;

namespace {

struct Cell {
    double left, top, right, bottom;
    int index;  // into the glyph list
};

double R(const Value& v) { return kvl::Real(v); }

bool SameTexture(const RValue& a, const RValue& b)
{
    return KIND_RValue(&a) == KIND_RValue(&b) && std::memcmp(&a.v64, &b.v64, sizeof a.v64) == 0;
}

// What a bake holds of the render state while it draws, given back on every way out: the
// frame that follows must not draw into the bake's surface or through its shader.
struct GpuState {
    Value glyphSurface, bakedSurface, filter;
    std::vector<Value> buffers;
    bool targetSet = false, shaderSet = false, filterChanged = false;

    void Target(const Value& surface)
    {
        Fn(fn::surface_set_target, {surface});
        targetSet = true;
    }
    void Untarget()
    {
        Fn(fn::surface_reset_target);
        targetSet = false;
    }
    void Release()
    {
        if (shaderSet) Fn(fn::shader_reset);
        shaderSet = false;
        if (filterChanged) Fn(fn::gpu_set_tex_filter, {filter});
        filterChanged = false;
        Fn(fn::gpu_set_blendenable, {kvl::Bool(true)});
        if (targetSet) Untarget();
        for (Value* s : {&glyphSurface, &bakedSurface})
            if (!IsUndefined(*s) && kvl::Truthy(Fn(fn::surface_exists, {*s}))) Fn(fn::surface_free, {*s});
        glyphSurface = bakedSurface = Value::Undefined();
        for (const Value& b : buffers) Fn(fn::vertex_delete_buffer, {b});
        buffers.clear();
    }
};

struct Pads {
    double border, left, top, right, bottom;
    double Width(const Value& g) const { return R(At(g, glyph_width)) + border + left + right; }
    double Height(const Value& g) const { return R(At(g, glyph_height)) + border + top + bottom; }
};

// Widest cell first, tallest among equals; each goes beside a placed cell if it can, else below
// one. False when a cell found no room, the first one included.
bool Pack(const Value& list, const Pads& pads, double size, std::vector<Cell>* cells)
{
    Value queue = Fn(fn::ds_priority_create);
    for (int i = 0, n = kvl::Length(list); i < n; ++i) {
        Value g = At(list, i);
        if (!IsArray(g) || Str(At(g, glyph_character)) == " ") continue;
        Fn(fn::ds_priority_add, {queue, Value(i), Value(pads.Width(g) * size + pads.Height(g))});
    }
    auto fits = [&](const Cell& c) {
        if (!(c.right < size && c.bottom < size)) return false;
        for (const Cell& q : *cells)
            if (!(c.left > q.right || c.right < q.left || c.top > q.bottom || c.bottom < q.top)) return false;
        return true;
    };
    bool placed = true;
    while (placed && !kvl::Truthy(Fn(fn::ds_priority_empty, {queue}))) {
        const int i = kvl::Int(Fn(fn::ds_priority_delete_max, {queue}));
        Value g = At(list, i);
        const double w = pads.Width(g), h = pads.Height(g);
        placed = false;
        auto tryAt = [&](double left, double top) {
            Cell c{left, top, left + w - 1, top + h - 1, i};
            if (!fits(c)) return false;
            cells->push_back(c);
            return placed = true;
        };
        if (cells->empty()) {
            tryAt(pads.border, pads.border);
            continue;
        }
        const std::vector<Cell> before = *cells;
        for (const Cell& p : before)
            if (tryAt(p.right + 1, p.top)) break;
        if (placed) continue;
        for (const Cell& p : before)
            if (tryAt(p.left, p.bottom + 1)) break;
    }
    Fn(fn::ds_priority_destroy, {queue});
    return placed;
}

// The glyph quads, one vertex buffer per source texture (a combined font draws from several
// pages), onto the glyph surface.
void DrawGlyphs(GpuState& gpu, const Value& list, const std::vector<Cell>& cells, const Pads& pads)
{
    std::vector<Value> textures;
    std::vector<std::vector<const Cell*>> groups;
    for (const Cell& c : cells) {
        Value t = At(At(list, c.index), glyph_texture);
        size_t k = 0;
        while (k < textures.size() && !SameTexture(textures[k], t)) ++k;
        if (k == textures.size()) {
            textures.push_back(t);
            groups.emplace_back();
        }
        groups[k].push_back(&c);
    }
    const Value white(16777215), opaque(1);
    for (size_t k = 0; k < textures.size(); ++k) {
        Value vb = Fn(fn::vertex_create_buffer);
        gpu.buffers.push_back(vb);
        Fn(fn::vertex_begin, {vb, G(var::__glint_passthrough_vertex_format)});
        for (const Cell* c : groups[k]) {
            Value g = At(list, c->index);
            const double x1 = c->left + pads.left, y1 = c->top + pads.top;
            const double x2 = x1 + R(At(g, glyph_width)), y2 = y1 + R(At(g, glyph_height));
            const Value u0 = At(g, glyph_u0), v0 = At(g, glyph_v0), u1 = At(g, glyph_u1), v1 = At(g, glyph_v1);
            const struct {
                double x, y;
                const Value &u, &v;
            } corners[6] = {{x1, y1, u0, v0}, {x2, y1, u1, v0}, {x1, y2, u0, v1},
                            {x2, y1, u1, v0}, {x2, y2, u1, v1}, {x1, y2, u0, v1}};
            for (const auto& p : corners) {
                Fn(fn::vertex_position, {vb, Value(p.x), Value(p.y)});
                Fn(fn::vertex_colour, {vb, white, opaque});
                Fn(fn::vertex_texcoord, {vb, p.u, p.v});
            }
        }
        Fn(fn::vertex_end, {vb});
    }
    gpu.Target(gpu.glyphSurface);
    Fn(fn::draw_clear_alpha, {white, Value(0)});
    Fn(fn::gpu_set_blendenable, {kvl::Bool(false)});
    for (size_t k = 0; k < textures.size(); ++k) Fn(fn::vertex_submit, {gpu.buffers[k], Value(4), textures[k]});
    Fn(fn::gpu_set_blendenable, {kvl::Bool(true)});
    gpu.Untarget();
}

Value CopyRecord(const Value& source, int slots)
{
    Value copy = NewArray(slots);
    for (int i = 0, n = kvl::Length(source); i < n && i < slots; ++i) Put(copy, i, At(source, i));
    return copy;
}

// Everything after the checks and the packing: the two passes, the sprite and the new font.
void Bake(GpuState& gpu, const Value& source, const Value& list, bool mapMode, const std::vector<Cell>& cells,
          const Pads& pads, const Value& newFont, const Value& shader, const Value& separation, const Value& smooth,
          double size)
{
    const Value white(16777215);
    gpu.glyphSurface = Fn(fn::surface_create, {Value(size), Value(size)});
    gpu.bakedSurface = Fn(fn::surface_create, {Value(size), Value(size)});
    DrawGlyphs(gpu, list, cells, pads);
    Value glyphTexture = Fn(fn::surface_get_texture, {gpu.glyphSurface});

    gpu.Target(gpu.bakedSurface);
    Fn(fn::draw_clear_alpha, {white, Value(0)});
    gpu.filter = Fn(fn::gpu_get_tex_filter);
    gpu.filterChanged = true;
    Fn(fn::gpu_set_tex_filter, {smooth});
    Fn(fn::gpu_set_blendenable, {kvl::Bool(false)});
    Fn(fn::shader_set, {shader});
    gpu.shaderSet = true;
    Fn(fn::shader_set_uniform_f, {Fn(fn::shader_get_uniform, {shader, Value("u_vTexel")}),
                                  Fn(fn::texture_get_texel_width, {glyphTexture}),
                                  Fn(fn::texture_get_texel_height, {glyphTexture})});
    Fn(fn::draw_surface, {gpu.glyphSurface, Value(0), Value(0)});
    Fn(fn::shader_reset);
    gpu.shaderSet = false;
    Fn(fn::gpu_set_tex_filter, {gpu.filter});
    gpu.filterChanged = false;
    Fn(fn::gpu_set_blendenable, {kvl::Bool(true)});
    gpu.Untarget();

    Value sprite = Fn(fn::sprite_create_from_surface, {gpu.bakedSurface, Value(0), Value(0), Value(size), Value(size),
                                                       kvl::Bool(false), kvl::Bool(false), Value(0), Value(0)});
    gpu.Release();
    Value texture = Fn(fn::sprite_get_texture, {sprite, Value(0)});
    Value uvs = Fn(fn::sprite_get_uvs, {sprite, Value(0)});
    const double su1 = R(At(uvs, 0)), sv1 = R(At(uvs, 1)), su2 = R(At(uvs, 2)), sv2 = R(At(uvs, 3));

    Value record = CopyRecord(source, kFontSlots);
    Put(record, font_name, newFont);
    Put(record, font_kind, Value(kFontComposite));
    for (int s : {font_path, font_family, font_glyph_map, font_glyph_array}) Put(record, s, Value::Undefined());
    const double lowest = mapMode ? 0 : R(At(source, font_min_code));
    Value glyphs = mapMode ? Fn(fn::ds_map_create) : NewArray(int(1 + R(At(source, font_max_code)) - lowest));
    auto enter = [&](double code, const Value& glyph) {
        if (mapMode) MapSet(glyphs, Value(code), glyph);
        else Put(glyphs, int(code - lowest), glyph);
    };
    Put(record, mapMode ? font_glyph_map : font_glyph_array, glyphs);
    enter(32, CopyRecord(FindGlyph(source, 32), kGlyphSlots));

    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    for (const Cell& c : cells) {
        Value g = At(list, c.index);
        const double w = R(At(g, glyph_width)) + pads.left + pads.right;
        const double h = R(At(g, glyph_height)) + pads.top + pads.bottom;
        const double x = c.left, y = c.top, r = x + w, b = y + h;
        Value glyph = NewArray(kGlyphSlots, Value(0));
        Value shift = At(g, glyph_advance);
        shift += separation;
        const Value slots[kGlyphSlots] = {At(g, glyph_character), At(g, glyph_code), Value(w), Value(h),
                                          Value(R(At(g, glyph_x_offset)) - pads.left),
                                          Value(R(At(g, glyph_y_offset)) - pads.top), shift, texture,
                                          Value(lerp(su1, su2, x / size)), Value(lerp(sv1, sv2, y / size)),
                                          Value(lerp(su1, su2, r / size)), Value(lerp(sv1, sv2, b / size))};
        for (int i = 0; i < kGlyphSlots; ++i) Put(glyph, i, slots[i]);
        enter(R(At(g, glyph_code)), glyph);
    }
    MapSet(G(var::__glint_font_data), newFont, record);
}

}  // namespace

KVL_SCRIPT(glint_bake_shader)
{
    KVL_FRAME();
    const Value& sourceFont = kvl::Arg(argc, args, 0);
    const Value& newFont = kvl::Arg(argc, args, 1);
    const Value& shader = kvl::Arg(argc, args, 2);
    const Pads pads{R(kvl::Arg(argc, args, 3)), R(kvl::Arg(argc, args, 4)), R(kvl::Arg(argc, args, 5)),
                    R(kvl::Arg(argc, args, 6)), R(kvl::Arg(argc, args, 7))};
    const Value& separation = kvl::Arg(argc, args, 8);
    const Value& smooth = kvl::Arg(argc, args, 9);
    const double size = argc > 10 ? R(kvl::Arg(argc, args, 10)) : 2048;
    const Value undefined = kvl::Undefined();

    if (!IsString(sourceFont) || !IsString(newFont)) {
        Error("Glint:\nFonts should be specified using their name as a string.\n(Input was an invalid datatype)\n ", false);
        return Return(result, undefined);
    }
    if (Str(sourceFont) == Str(newFont)) {
        Error("Glint:\nSource font and new font cannot share the same name\n ", false);
        return Return(result, undefined);
    }
    Value source = MapGet(G(var::__glint_font_data), sourceFont);
    if (!IsArray(source)) {
        Error("Glint:\nSource font \"" + Str(sourceFont) + "\" not found\n\"" + Str(newFont) + "\" will not be available\n ",
              false);
        return Return(result, undefined);
    }
    // The new font copies the source's space: without one there is nothing to lay words out by.
    if (!IsArray(FindGlyph(source, 32))) {
        Error("Glint:\nSource font \"" + Str(sourceFont) + "\" has no space character\n\"" + Str(newFont) +
                  "\" will not be available\n ",
              false);
        return Return(result, undefined);
    }
    const bool mapMode = !IsUndefined(At(source, font_glyph_map));
    Value list;
    if (mapMode) {
        Value map = At(source, font_glyph_map);
        const int n = kvl::Int(Fn(fn::ds_map_size, {map}));
        list = NewArray(n);
        Value key = Fn(fn::ds_map_find_first, {map});
        for (int k = 0; k < n; ++k) {
            Put(list, k, MapGet(map, key));
            key = Fn(fn::ds_map_find_next, {map, key});
        }
    } else {
        list = At(source, font_glyph_array);
    }
    std::vector<Cell> cells;
    if (!Pack(list, pads, size, &cells)) {
        const std::string s = Str(Value(size));
        Error("Glint:\nNo space left on " + s + "x" + s + " texture page\nPlease increase the size of the texture page\n ",
              false);
        return Return(result, undefined);
    }
    GpuState gpu;
    try {
        Bake(gpu, source, list, mapMode, cells, pads, newFont, shader, separation, smooth, size);
    } catch (...) {
        gpu.Release();
        throw;
    }
    return Return(result, undefined);
}

KVL_SCRIPT(glint_bake_outline)
{
    KVL_FRAME();
    const Value& sourceFont = kvl::Arg(argc, args, 0);
    const Value& newFont = kvl::Arg(argc, args, 1);
    const Value& outlineSize = kvl::Arg(argc, args, 2);
    const Value& samples = kvl::Arg(argc, args, 3);
    Value colour = kvl::Arg(argc, args, 4);
    const Value& smooth = kvl::Arg(argc, args, 5);
    if (IsString(colour)) {
        Value colours = G(var::__glint_colours);
        if (!MapHas(colours, colour)) {
            Error("Glint:\nColour \"" + Str(colour) + "\" not recognised\n ", false);
            return Return(result, kvl::Undefined());
        }
        colour = MapGet(colours, colour);
    }
    const Value shader(shader::shd_glint_bake);
    Fn(fn::shader_set, {shader});
    Fn(fn::shader_set_uniform_i, {Fn(fn::shader_get_uniform, {shader, Value("u_iOutlineSize")}), outlineSize});
    Fn(fn::shader_set_uniform_i, {Fn(fn::shader_get_uniform, {shader, Value("u_iOutlineSamples")}), samples});
    Fn(fn::shader_set_uniform_f, {Fn(fn::shader_get_uniform, {shader, Value("u_vOutlineColor")}),
                                  Value(R(Fn(fn::colour_get_red, {colour})) / 255),
                                  Value(R(Fn(fn::colour_get_green, {colour})) / 255),
                                  Value(R(Fn(fn::colour_get_blue, {colour})) / 255)});
    Fn(fn::shader_reset);
    kvl::Script(self, other, scr::glint_bake_shader,
                {sourceFont, newFont, shader, Value(2), outlineSize, outlineSize, outlineSize, outlineSize, outlineSize,
                 smooth});
    return Return(result, kvl::Undefined());
}

GLINT_BIND(glint_bake_shader)
GLINT_BIND(glint_bake_outline)
