// Glyph placement: characters decoded, their glyphs found, and one quad of six 36-byte text
// vertices written per glyph and per in-line sprite frame into the page's batch of its texture.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/text/glint_layout.h"

namespace glint {

// Offsets count bytes into the batch's vertex data. A read that is not wholly inside it gives 0
// and moves nothing, and Poke ignores a write there the same way, so a caller gets no sign that
// its offset was out of range.
float Batch::Peek(int64_t at) const
{
    float f = 0;
    if (at >= 0 && at + 4 <= Tell()) std::memcpy(&f, bytes.data() + at, 4);
    return f;
}

void Batch::Poke(int64_t at, float f)
{
    if (at >= 0 && at + 4 <= Tell()) std::memcpy(bytes.data() + at, &f, 4);
}

namespace {

// The kinds must match before the values are compared, so an int32 3 and a real 3 count as
// different textures and get separate batches. Kinds without a case of their own are compared by
// their string form.
bool SameTexture(const RValue& a, const RValue& b)
{
    if (KIND_RValue(&a) != KIND_RValue(&b)) return false;
    switch (KIND_RValue(&a)) {
    case VALUE_PTR:
        return a.ptr == b.ptr;
    case VALUE_INT32:
        return a.v32 == b.v32;
    case VALUE_INT64:
        return a.v64 == b.v64;
    case VALUE_REAL:
        return a.val == b.val;
    default:
        return Str(a) == Str(b);
    }
}

// The batch of a texture on the current page, made when missing, its line-start list padded to
// the page's lines; it becomes the current batch.
Batch& BatchFor(Build& b, const Value& texture, bool forSprite)
{
    PageBuild& page = b.Page();
    int found = -1;
    for (size_t i = 0; i < page.batches.size(); ++i)
        if (SameTexture(page.batches[i].texture, texture)) found = int(i);
    if (found < 0) {
        Batch t;
        t.texture = texture;
        t.bytes.reserve(forSprite ? kQuadBytes : 100 * kQuadBytes);
        if (forSprite) t.xOffset = 0.0;
        t.record = NewArray(kBatchSlots);
        Put(t.record, batch_texture, texture);
        Put(t.record, batch_texel_width, Fn(fn::texture_get_texel_width, {texture}));
        Put(t.record, batch_texel_height, Fn(fn::texture_get_texel_height, {texture}));
        // The page's script array and the C++ batch hold the same record, so later writes through
        // t.record reach the page.
        Append(At(page.record, page_batches), t.record);
        page.batches.push_back(std::move(t));
        found = int(page.batches.size() - 1);
    }
    // Take the reference only after the push_back above, which can move the batches. For the same
    // reason, a Batch pointer held from before a call to this function may no longer be valid
    // after it.
    Batch& t = page.batches[size_t(found)];
    const int64_t lines = Count(At(page.record, page_lines));
    while (int64_t(t.lineStarts.size()) < lines) t.lineStarts.push_back(t.Tell());
    b.currentBatch = found;
    return t;
}

Batch* Current(Build& b) { return b.currentBatch >= 0 ? &b.Page().batches[size_t(b.currentBatch)] : nullptr; }

// Must run before the quad is appended, while the end of the data is still where that quad will
// begin. With character wrap on, each call also starts a new word, so a line can break before any
// glyph. Clearing xOffset lets PlaceGlyph store the new glyph's own offset.
void MarkQuadStart(Build& b, Batch& t)
{
    t.last = t.Tell();
    if (kvl::Truthy(G(var::glint_state_character_wrap))) {
        t.word = t.Tell();
        t.xOffset.reset();
        b.lineWidth = std::max(b.lineWidth, b.penX);
        b.wordBreakIndex = b.characterIndex;
    }
}

void Put32(std::vector<uint8_t>& out, const void* p)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(p);
    out.insert(out.end(), bytes, bytes + 4);
}

struct Corner {
    float x, y, u, v;
    double packed;
};

// Six vertices in the fixed corner order: top-left, bottom-right, bottom-left, bottom-right,
// top-left, top-right.
void Quad(Batch& t, const Corner c[4], float z, float normalY, float flags, uint32_t colour)
{
    enum { TL, TR, BL, BR };
    // Nine 4-byte fields make 36 bytes a vertex, and six vertices make the 216 of kQuadBytes. Peek
    // and Poke offsets depend on this field order.
    for (int k : {TL, BR, BL, BR, TL, TR}) {
        const float fields[6] = {c[k].x, c[k].y, z, float(c[k].packed), normalY, flags};
        for (float f : fields) Put32(t.bytes, &f);
        Put32(t.bytes, &colour);
        Put32(t.bytes, &c[k].u);
        Put32(t.bytes, &c[k].v);
    }
}

// The four corners of a quad; the top ones shifted right by the slant, each with its packed
// offset to the centre of the unslanted quad.
void Corners(Corner c[4], double left, double top, double right, double bottom, double slant, bool offsetForm,
             const double uv[4])
{
    const double cx = (left + right) * 0.5, cy = (top + bottom) * 0.5;
    const double xs[4] = {left + slant, right + slant, left, right}, ys[4] = {top, top, bottom, bottom};
    const double us[4] = {uv[0], uv[2], uv[0], uv[2]}, vs[4] = {uv[1], uv[1], uv[3], uv[3]};
    // Glyphs add 1000 so that both packed parts stay positive for offsets within 100 pixels. For a
    // 10 by 20 quad without slant, the top-left corner is 5 and 10 from the centre, giving 1050 +
    // 2000 * 1100 = 2201050. Sprites pass false and keep signed parts.
    const double base = offsetForm ? 1000 : 0;
    for (int k = 0; k < 4; ++k) {
        double dx = cx - xs[k], dy = cy - ys[k];
        c[k] = {float(xs[k]), float(ys[k]), float(us[k]), float(vs[k]),
                std::floor(base + 10 * dx) + 2000 * std::floor(base + 10 * dy)};
    }
}

uint8_t NextByte(Build& b)
{
    // The terminator is never consumed: a character cut short reads zeros.
    if (b.pos >= b.text.size() || b.text[b.pos] == '\0') return 0;
    return uint8_t(b.text[b.pos++]);
}

}  // namespace

// The lead byte's high bits choose how many more bytes are read, each giving its low six bits. C3
// A9 becomes 3 * 64 + 41 = 233. A lead byte that matches no pattern is used as the code itself.
int PlaceGlyph(Build& b, uint8_t lead)
{
    int code = lead;
    if ((lead & 0xE0) == 0xC0) {
        code = ((lead % 32) << 6) + (NextByte(b) % 64);
    } else if ((lead & 0xF0) == 0xE0) {
        code = (lead % 16) << 12;
        code += (NextByte(b) % 64) << 6;
        code += NextByte(b) % 64;
    } else if ((lead & 0xF8) == 0xF0) {
        code = (lead % 8) << 18;
        code += (NextByte(b) % 64) << 12;
        code += (NextByte(b) % 64) << 6;
        code += NextByte(b) % 64;
    }
    Value glyph;
    if (!IsUndefined(b.glyphArray)) {
        double lo = kvl::Real(b.lowestCode), hi = kvl::Real(b.highestCode);
        if (code < lo || code > hi) code = 63;
        glyph = GlyphFor(b, code);
    } else {
        glyph = GlyphFor(b, code);
        // Only the glyph is replaced here; the code returned is still the decoded one, unlike in
        // the array form above.
        if (IsUndefined(glyph)) glyph = GlyphFor(b, 63);
    }
    // Nothing is written, and characterIndex and advance keep their earlier values.
    if (!IsArray(glyph)) return code;

    Value texture = At(glyph, glyph_texture);
    Batch* t = Current(b);
    if (!t || !SameTexture(t->texture, texture)) t = &BatchFor(b, texture, false);
    MarkQuadStart(b, *t);

    const double s = b.textScale;
    const double xo = kvl::Real(At(glyph, glyph_x_offset)) * s;
    if (!t->xOffset) t->xOffset = xo;
    const double left = b.penX + xo;
    // The pen's y is the middle of the text line, so the glyph rises by half the scaled space
    // height. Half drops fractions: 19.5 becomes 19, then 9.
    const double top = b.penY + kvl::Real(At(glyph, glyph_y_offset)) * s - Half(b.spaceHeight * s);
    const double right = left + kvl::Real(At(glyph, glyph_width)) * s;
    const double bottom = top + kvl::Real(At(glyph, glyph_height)) * s;
    const double slant = 0.24 * s * (b.slant ? 1 : 0) * (bottom - top);
    const double uv[4] = {kvl::Real(At(glyph, glyph_u0)), kvl::Real(At(glyph, glyph_v0)),
                          kvl::Real(At(glyph, glyph_u1)), kvl::Real(At(glyph, glyph_v1))};
    Corner c[4];
    Corners(c, left, top, right, bottom, slant, true, uv);
    const uint32_t colour =
        b.colourCycle ? uint32_t(b.cycleWord) : (0xFF000000u | uint32_t(int64_t(b.currentColour)));
    Quad(*t, c, float(b.characterIndex * 1000 + b.lineIndex), 0, float(b.effectFlags), colour);
    b.characterIndex += 1;
    b.advance = kvl::Real(At(glyph, glyph_advance)) * s;
    return code;
}

void PlaceSprite(Build& b, const Value& sprite, double startImage, double speed, int frames)
{
    const double s = b.textScale;
    const double w = kvl::Real(Fn(fn::sprite_get_width, {sprite})) * s;
    const double h = kvl::Real(Fn(fn::sprite_get_height, {sprite})) * s;
    const double ox = b.penX, oy = b.penY - Half(h);
    const float z = float(b.characterIndex * 1000 + b.lineIndex);
    b.advance = w;
    if (!b.fixedLineHeight) b.lineHeight = std::max(b.lineHeight, h);
    b.wordHeight = std::max(b.wordHeight, h);

    const uint64_t cycleBit = uint64_t(1) << (uint64_t(kvl::Int(MapGet(G(var::__glint_effects), Value("cycle")))) & 63);
    const bool cycleOn = (b.effectFlags & cycleBit) != 0;
    // Sprite quads are written in plain white, with no cycle word in the colour field, so the
    // cycle flag is taken off for them and put back at the end.
    b.effectFlags &= ~cycleBit;
    if (speed > 0) b.effectFlags |= 1;

    // Batches are made and marked for the frames before any quad is written. Frames that share a
    // texture then have one common start, and the sprite wraps as a unit.
    for (int i = 0, image = speed > 0 ? 0 : int(startImage); i < frames; ++i, ++image) {
        Batch& t = BatchFor(b, Fn(fn::sprite_get_texture, {sprite, Value(image)}), true);
        MarkQuadStart(b, t);
    }
    double image = startImage;
    for (int k = 0; k < frames; ++k) {
        Value texture = Fn(fn::sprite_get_texture, {sprite, Value(image)});
        Batch* t = Current(b);
        if (!t || !SameTexture(t->texture, texture)) t = &BatchFor(b, texture, true);
        Value uvs = Fn(fn::sprite_get_uvs, {sprite, Value(image)});
        // Entries 4 and 5 are the pixels trimmed from the left and top, and 6 and 7 the fraction
        // of the full size that is left. The first pair therefore needs the text scale, while w
        // and h already include it.
        const double left = ox + kvl::Real(At(uvs, 4)) * s, top = oy + kvl::Real(At(uvs, 5)) * s;
        const double right = left + kvl::Real(At(uvs, 6)) * w, bottom = top + kvl::Real(At(uvs, 7)) * h;
        const double slant = 0.24 * s * (b.slant ? 1 : 0) * (bottom - top);
        const double uv[4] = {kvl::Real(At(uvs, 0)), kvl::Real(At(uvs, 1)), kvl::Real(At(uvs, 2)),
                              kvl::Real(At(uvs, 3))};
        Corner c[4];
        Corners(c, left, top, right, bottom, slant, false, uv);
        // Speed, frame count and frame number share one float, so the count and number must stay
        // below 64. Speed 0.25 with 4 frames gives 1048576 + 256 + 2 = 1048834 for k = 2.
        const double word = 4096 * std::floor(1024 * speed) + 64 * frames + k;
        Quad(*t, c, z, float(word), float(b.effectFlags), 0xFFFFFFFFu);
        // Wraps round: starting at image 2 of 4, the order is 2, 3, 0, 1.
        image = std::fmod(image + 1, frames);
    }
    b.effectFlags &= ~uint64_t(1);
    if (cycleOn) b.effectFlags |= cycleBit;
    // The frames together count as one character and share the z computed above.
    b.characterIndex += 1;
}

}  // namespace glint
