// Fonts from the game data's FONT chunk (glyph records used in place) and from the older
// stream form with 256 fixed glyphs and an alpha bitmap.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/stream.h"
#include "runner/draw/font.h"

namespace {

// Little-endian fields of a record, each read only when it lies before `end`.
struct Fields {
    const uint8_t* record;
    const uint8_t* end;
    bool ok = true;

    uint32_t U32(size_t at)
    {
        if (!record || record + at + 4 > end) {
            ok = false;
            return 0;
        }
        uint32_t v;
        std::memcpy(&v, record + at, 4);
        return v;
    }
    int32_t I32(size_t at) { return int32_t(U32(at)); }
    float F32(size_t at)
    {
        uint32_t u = U32(at);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
};

// Offsets are from the start of the game data, 0 for none.
const uint8_t* At(uint8_t* base, const uint8_t* end, uint32_t offset, size_t bytes)
{
    if (offset == 0 || base + offset < base || base + offset + bytes > end) return nullptr;
    return base + offset;
}

// The text at an offset, when it ends inside the game data.
const char* TextAt(uint8_t* base, const uint8_t* end, uint32_t offset)
{
    const uint8_t* p = At(base, end, offset, 1);
    if (!p || !std::memchr(p, 0, size_t(end - p))) return nullptr;
    return reinterpret_cast<const char*>(p);
}

}  // namespace

// Both record forms: the current one keeps its size as a real and adds the ascender offset
// before the glyph table; the older one has an integer size and no offset.
bool CFontKV::LoadRecord(const uint8_t* record, uint8_t* base, const uint8_t* end, bool current)
{
    Clear();
    Fields f{record, end};
    const char* face = TextAt(base, end, f.U32(4));
    m_name = face ? face : "";
    m_size = current ? std::fabs(f.F32(8)) : float(std::abs(f.I32(8)));
    m_bold = f.I32(12) != 0;
    m_italic = f.I32(16) != 0;
    ApplyRangeWord(f.U32(20));
    m_last = f.I32(24);
    m_tpe = reinterpret_cast<VXTPageEntry*>(const_cast<uint8_t*>(At(base, end, f.U32(28), sizeof(VXTPageEntry))));
    m_texWidth = m_tpe ? m_tpe->w : 0;
    m_texHeight = m_tpe ? m_tpe->h : 0;
    m_sx = f.F32(32);
    m_sy = f.F32(36);
    m_ascenderOffset = current ? f.I32(40) : 0;
    const size_t table = current ? 44 : 40;
    int32_t count = f.I32(table);
    for (int32_t i = 0; f.ok && i < count; ++i) {
        uint32_t off = f.U32(table + 4 + 4 * size_t(i));
        auto* g = reinterpret_cast<VXGlyph2*>(const_cast<uint8_t*>(At(base, end, off, sizeof(VXGlyph2))));
        // A record that is misplaced or whose pairs run past the data ends the table.
        if (!f.ok || !g || (off & 1) ||
            reinterpret_cast<const uint8_t*>(g + 1) + 4 * size_t(std::max<int16_t>(0, g->kerningCount)) > end)
            break;
        m_glyphs.push_back(g);
    }
    ComputeLineHeight();
    return true;
}

bool CFontKV::LoadFromChunk(const uint8_t* record, uint8_t* base, const uint8_t* end, int version)
{
    return LoadRecord(record, base, end, version > 16);
}

bool CFontKV::LoadFromChunk_Prev(const uint8_t* record, uint8_t* base, const uint8_t* end)
{
    return LoadRecord(record, base, end, false);
}

bool CFontKV::LoadFromStream(CStream* s)
{
    Clear();
    int32_t version = s->ReadInteger();
    if (version != 540 && version != 800) return false;
    char* name = s->ReadString();
    m_name = name ? name : "";
    VXFree(name);
    m_size = float(s->ReadInteger());
    m_bold = s->ReadBoolean();
    m_italic = s->ReadBoolean();
    ApplyRangeWord(uint32_t(s->ReadInteger()));
    m_last = s->ReadInteger();
    std::vector<VXGlyph2> glyphs(256);
    for (int c = 0; c < 256; ++c) {
        VXGlyph2& g = glyphs[size_t(c)];
        g.ch = uint16_t(c);
        g.x = int16_t(s->ReadInteger());
        g.y = int16_t(s->ReadInteger());
        g.w = int16_t(s->ReadInteger());
        g.h = int16_t(s->ReadInteger());
        g.shift = int16_t(s->ReadInteger());
        g.offset = int16_t(s->ReadInteger());
        g.kerningCount = 0;
    }
    OwnGlyphs(glyphs, {});
    ComputeLineHeight();
    m_texWidth = s->ReadInteger();
    m_texHeight = s->ReadInteger();
    CStream* bitmap = version == 540 ? s->ReadCompressedStream() : s->ReadStream();
    const int64_t want = m_texWidth > 0 && m_texHeight > 0 ? int64_t(m_texWidth) * m_texHeight : 0;
    // The bitmap must hold every texel its size claims; a short one rejects the stream.
    const bool whole = bitmap && bitmap->GetSize() >= want;
    if (whole && want > 0) {
        m_pixels.assign(size_t(want), 0);
        bitmap->SetPosition(0);
        bitmap->Read(m_pixels.data(), want);
    }
    delete bitmap;
    if (!whole) {
        Clear();
        return false;
    }
    return true;
}
