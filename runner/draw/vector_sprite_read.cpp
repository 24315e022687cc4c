// Reading vector data: the dictionary of shapes and bitmaps and the timeline, every array copied
// into memory the sprite owns. Counts are checked against the bytes left before anything is made
// of them, and every index the drawing follows is checked against what it names.
#include <cstring>

#include "runner/core/little_endian.h"
#include "runner/draw/vector_sprite.h"

// Pixels per twip, 20 twips to the pixel. The reader applies it to bounds at once, while vertices
// stay in twips until MakeFrame's matrix scales them.
float g_SWF_twipscale = 0.05f;

namespace {

// Failure sticks: once ok is false nothing counts as left and later values read as 0, so callers
// may read a run of fields and test ok once.
struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;

    size_t Left() const { return ok ? size_t(end - at) : 0; }
    uint32_t U32()
    {
        if (Left() < 4) {
            ok = false;
            return 0;
        }
        const uint32_t v = LE_U32(at);
        at += 4;
        return v;
    }
    int32_t S32() { return int32_t(U32()); }
    float F32()
    {
        const uint32_t u = U32();
        float f;
        // Copies the bits of the word as they are; a cast would convert the number instead.
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    // A count of items of `each` bytes that the data can hold; 0 and a failure otherwise.
    size_t Count(size_t each)
    {
        const int32_t n = S32();
        // Divides instead of multiplying, so a huge count cannot overflow the test: with 100 bytes
        // left and items of at least 12, up to 8 are accepted.
        if (!ok || n < 0 || size_t(n) > Left() / each) {
            ok = false;
            return 0;
        }
        return size_t(n);
    }
    // n bytes, padded to a multiple of 4.
    const uint8_t* Bytes(uint32_t n)
    {
        // A length of 5 moves on by 8 and a length of 0 by nothing. The sum is made in size_t
        // before rounding down.
        const size_t padded = (size_t(n) + 3) & ~size_t(3);
        if (Left() < padded) {
            ok = false;
            return nullptr;
        }
        const uint8_t* p = at;
        at += padded;
        return p;
    }
    // Nine floats: rows (a, b, tx), (c, d, ty) and one not read.
    vxMatrix Matrix()
    {
        float f[9];
        for (float& v : f) v = F32();
        vxMatrix m{};
        // Places the stored rows where Apply looks for them: x becomes a * x + b * y + tx, so b
        // goes to element 4, not 1.
        m[0] = f[0];
        m[4] = f[1];
        m[12] = f[2];
        m[1] = f[3];
        m[5] = f[4];
        m[13] = f[5];
        m[10] = 1.0f;
        m[15] = 1.0f;
        return m;
    }
    void Points(std::vector<SWF_Point>& out, size_t n)
    {
        // Tested before the resize, because mesh counts are read all at once and not through
        // Count.
        if (Left() / 8 < n) {
            ok = false;
            return;
        }
        out.resize(n);
        for (SWF_Point& p : out) {
            p.x = F32();
            p.y = F32();
        }
    }
    // Indices are stored one a word; the low 16 bits are kept.
    void Indices(std::vector<uint16_t>& out, size_t n, size_t per)
    {
        // Two divisions avoid the product n * per: 48 bytes hold 12 words, so at most 4 triangles
        // of 3 indices.
        if (Left() / 4 / per < n) {
            ok = false;
            return;
        }
        out.resize(n * per);
        // A stored 65537 becomes 1 here, so the range checks in ReadMesh look at the index that is
        // really used.
        for (uint16_t& i : out) i = uint16_t(U32());
    }
};

bool IndicesBelow(const std::vector<uint16_t>& indices, size_t limit)
{
    for (uint16_t i : indices)
        if (i >= limit) return false;
    return true;
}

bool ReadFillStyle(Reader& r, int version, SWF_FillStyle& f)
{
    f.type = r.S32();
    switch (f.type) {
    case SWF_FILL_SOLID:
        f.colour = r.U32();
        break;
    case SWF_FILL_GRADIENT: {
        f.gradientKind = r.S32();
        // From version 8 a gradient can refer to a page entry; in older data this word is absent,
        // and reading it would shift all that follows.
        if (version >= 8) f.tpe = r.S32();
        f.matrix = r.Matrix();
        const size_t n = r.Count(8);
        f.records.resize(n);
        for (SWF_GradientRecord& rec : f.records) {
            rec.ratio = r.S32();
            rec.colour = r.U32();
        }
        break;
    }
    case SWF_FILL_BITMAP:
        f.bitmapFillKind = r.S32();
        f.bitmapId = r.S32();
        f.matrix = r.Matrix();
        break;
    // An unknown type takes up its type word alone, and DrawMesh draws nothing for it.
    default:
        break;
    }
    return r.ok;
}

bool ReadMesh(Reader& r, int version, SWF_Mesh& m)
{
    m.first = r.S32();
    m.fillStyle = r.S32();
    m.lineStyle = r.S32();
    int32_t counts[9] = {};
    // Version 5 added the two counts for fill fringes and version 6 the two for line fringes.
    // Counts not in the data stay 0, which leaves their arrays empty.
    const int n = version >= 6 ? 9 : version >= 5 ? 7 : 5;
    for (int i = 0; i < n; ++i) {
        counts[i] = r.S32();
        if (counts[i] < 0) r.ok = false;
    }
    if (!r.ok) return false;
    auto c = [&](int i) { return size_t(counts[i]); };
    // The arrays lie in the data in the order of their counts, so these calls cannot be reordered.
    r.Points(m.fillVerts, c(0));
    r.Indices(m.edgePairs, c(1), 2);
    r.Indices(m.fillTris, c(2), 3);
    r.Points(m.lineVerts, c(3));
    r.Indices(m.lineTris, c(4), 3);
    r.Indices(m.fillAAEdges, c(5), 2);
    r.Points(m.fillAAVecs, c(6));
    r.Indices(m.lineAAEdges, c(7), 2);
    r.Points(m.lineAAVecs, c(8));
    if (!r.ok) return false;
    // Fringe edges join inner points and their outer ones, which exist only where a vertex has
    // its vector.
    const size_t fillOuter = m.fillAAVecs.size() < m.fillVerts.size() ? m.fillAAVecs.size() : m.fillVerts.size();
    const size_t lineOuter = m.lineAAVecs.size() < m.lineVerts.size() ? m.lineAAVecs.size() : m.lineVerts.size();
    // The drawing code uses these indices without a test of its own. With 10 vertices and 8
    // vectors, fringe edges must stay below 8; with no vectors the edges are never followed and
    // need no check.
    return IndicesBelow(m.edgePairs, m.fillVerts.size()) && IndicesBelow(m.fillTris, m.fillVerts.size()) &&
           IndicesBelow(m.lineTris, m.lineVerts.size()) &&
           (m.fillAAVecs.empty() || IndicesBelow(m.fillAAEdges, fillOuter)) &&
           (m.lineAAVecs.empty() || IndicesBelow(m.lineAAEdges, lineOuter));
}

bool ReadShape(Reader& r, int version, SWF_DictionaryItem& item)
{
    for (int32_t& b : item.bounds) b = r.S32();
    // 12 bytes is the least a sub-shape takes: its three counts.
    item.subShapes.resize(r.Count(12));
    for (SWF_SubShape& s : item.subShapes) {
        const size_t fills = r.Count(4);
        const size_t lines = r.Count(4);
        // A mesh takes at least 8 words, three fields and five counts.
        const size_t meshes = r.Count(32);
        if (!r.ok) return false;
        s.fills.resize(fills);
        for (SWF_FillStyle& f : s.fills)
            if (!ReadFillStyle(r, version, f)) return false;
        s.lines.resize(lines);
        for (uint32_t& l : s.lines) l = r.U32();
        s.meshes.resize(meshes);
        for (SWF_Mesh& m : s.meshes)
            if (!ReadMesh(r, version, m)) return false;
    }
    return r.ok;
}

bool ReadBitmap(Reader& r, int version, SWF_DictionaryItem& item)
{
    item.bitmapKind = r.S32();
    item.width = r.S32();
    item.height = r.S32();
    // From version 8 the pixels are on a texture page named by tpe, and no blocks follow in the
    // record.
    if (version >= 8) {
        item.tpe = r.S32();
        return r.ok;
    }
    for (uint32_t& n : item.blockBytes) n = r.U32();
    if (!r.ok) return false;
    // Summed in 64 bits, since three 32-bit sizes could wrap round to a small total and pass the
    // test below.
    const uint64_t total = uint64_t(item.blockBytes[0]) + item.blockBytes[1] + item.blockBytes[2];
    if (total > r.Left()) return false;
    // The blocks lie back to back, with padding only after the last.
    const uint8_t* all = r.Bytes(uint32_t(total));
    if (!all) return false;
    // Pointers into the source bytes, not copies, so they are good only while those bytes exist.
    item.blocks[0] = all;
    item.blocks[1] = all + item.blockBytes[0];
    item.blocks[2] = item.blocks[1] + item.blockBytes[1];
    return true;
}

void Bounds(Reader& r, float (&b)[4])
{
    // Twips to pixels: 2000 becomes 100.
    for (float& v : b) v = r.F32() * g_SWF_twipscale;
}

bool ReadTimeline(Reader& r, SVectorData* out, SVectorDataBlocks* blocks)
{
    SWF_Timeline& t = out->timeline;
    t.first = r.S32();
    // A frame takes at least 20 bytes: its object count and four bounds.
    const size_t frames = r.Count(20);
    Bounds(r, t.bounds);
    const size_t masks = r.Count(4);
    t.maskWidth = r.S32();
    t.maskHeight = r.S32();
    if (!r.ok) return false;
    t.frames.resize(frames);
    for (SWF_Frame& f : t.frames) {
        // An object is 100 bytes: four fields, four multipliers, four add terms and four bounds of
        // 4 bytes each, then a matrix of 36.
        const size_t objects = r.Count(100);
        Bounds(r, f.bounds);
        f.objects.resize(objects);
        for (SWF_TimelineObject& o : f.objects) {
            o.type = r.S32();
            o.index = r.S32();
            o.depth = r.S32();
            o.clipDepth = r.S32();
            for (int32_t& v : o.multiply) v = r.S32();
            for (int32_t& v : o.add) v = r.S32();
            o.add2[0] = 0;
            for (int i = 1; i < 4; ++i) o.add2[i] = o.add[i];
            Bounds(r, o.bounds);
            o.matrix = r.Matrix();
            if (!r.ok) return false;
            // DrawSWFObject indexes the dictionary with no check of its own, so a bad index fails
            // the whole read. The items must have been read before the timeline.
            if (o.type != 0 && (o.index < 0 || size_t(o.index) >= out->items.size())) return false;
        }
    }
    for (size_t i = 0; i < masks; ++i) {
        const uint32_t n = r.U32();
        const uint8_t* bytes = r.Bytes(n);
        if (!r.ok) return false;
        blocks->masks.push_back(bytes);
        // The length without padding is kept, as the unpacking needs the real size.
        blocks->maskBytes.push_back(n);
    }
    return r.ok;
}

// A bitmap fill names its bitmap by id: the first such item before the shape.
void FindBitmaps(SVectorData* out)
{
    for (size_t s = 0; s < out->items.size(); ++s) {
        for (SWF_SubShape& sub : out->items[s].subShapes)
            for (SWF_FillStyle& f : sub.fills) {
                if (f.type != SWF_FILL_BITMAP) continue;
                // Found once here so that drawing can index directly; -1 stays when no earlier
                // item matches.
                f.bitmapIndex = -1;
                for (size_t b = 0; b < s; ++b)
                    if (out->items[b].id == f.bitmapId) {
                        f.bitmapIndex = int32_t(b);
                        break;
                    }
            }
    }
}

}  // namespace

bool VectorData_Read(const uint8_t* data, const uint8_t* end, SVectorData* out, SVectorDataBlocks* blocks)
{
    if (!data || !end || end < data) return false;
    Reader r{data, end};
    const int32_t h = r.S32();
    uint32_t tables = uint32_t(h);
    blocks->version = 4;
    // The top bit of the first word says that a version follows, and the other 31 bits are the
    // size of the tables. 0x80000010 means 16 bytes and a version word next; 0x00000010 means 16
    // bytes and version 4.
    if (h < 0) {
        tables = uint32_t(h) & 0x7FFFFFFFu;
        blocks->version = r.S32();
    }
    if (!r.ok) return false;
    if (tables > 0) {
        if (tables > r.Left()) return false;
        blocks->jpegTables = r.Bytes(tables);
        blocks->jpegTableBytes = tables;
    }
    const int version = blocks->version;
    // Every item has at least its type and id, 8 bytes.
    out->items.resize(r.Count(8));
    for (SWF_DictionaryItem& item : out->items) {
        item.type = r.S32();
        item.id = r.S32();
        if (!r.ok) return false;
        if (item.type == SWF_ITEM_SHAPE) {
            if (!ReadShape(r, version, item)) return false;
        } else if (item.type == SWF_ITEM_BITMAP) {
            if (!ReadBitmap(r, version, item)) return false;
        } else {
            // Keeps its place in the dictionary, so the timeline's indices still fit, and draws
            // nothing.
            item.type = SWF_ITEM_OTHER;
        }
    }
    // On failure the output may be partly filled; the caller throws it away.
    if (!r.ok || !ReadTimeline(r, out, blocks)) return false;
    FindBitmaps(out);
    return true;
}
