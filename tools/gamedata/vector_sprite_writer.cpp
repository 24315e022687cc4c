/*
 * Turns a line-based text of shapes and frames into the binary vector data of a sprite.
 * VectorSpriteFromText parses one statement a line, adds it to the latest shape, frame or
 * placement, and stops at the first bad one with its line number. Polygons and strokes become
 * triangle meshes with fringe edges as they are read. After the last line the shapes are written,
 * then bounds are computed from their placed corners, then the frames are written, which refer to
 * shapes by index. Input coordinates are pixels, the data is in twips, and the bounds handed back
 * are pixels again.
 */
#include "tools/gamedata/vector_sprite_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gamedata {

namespace {

// Twips to a pixel. Input points, widths and offsets are multiplied by this once, and the returned
// bounds are divided by it.
constexpr float kTwips = 20.0f;

struct Pt {
    float x, y;
};

// A solid fill uses only colour; a gradient uses gradientKind (0 linear, 1 radial), matrix and
// stops.
struct Fill {
    int type = 1;  // 1 solid, 2 gradient
    uint32_t colour = 0;
    int gradientKind = 0;
    float matrix[6] = {};  // shape twips to gradient space: (a, b, tx), (c, d, ty)
    std::vector<std::pair<int32_t, uint32_t>> stops;
};

// One of fill and line is set and the other stays -1, and WriteShape chooses the count slots by
// that. tris holds three indices a triangle and edges two an edge, all into verts.
struct Mesh {
    int fill = -1, line = -1;
    std::vector<Pt> verts;
    std::vector<uint16_t> tris;
    std::vector<uint16_t> edges;  // fringe edges
    std::vector<Pt> vecs;  // one a vertex
};

struct Shape {
    std::vector<Fill> fills;
    std::vector<uint32_t> lines;
    std::vector<Mesh> meshes;
    // Order is min x, max x, min y, max y. It starts inside out so that the first point given to
    // Grow sets all four; min above max afterwards marks a shape without meshes.
    float bounds[4] = {1e30f, -1e30f, 1e30f, -1e30f};  // twips
};

// x and y are pixels and angle is in degrees until PlacedMatrix converts them. shape is a
// zero-based index.
struct Placed {
    int shape = 0, depth = 0, clip = 0;
    float x = 0, y = 0, xs = 1, ys = 1, angle = 0;
    int32_t multiply[4] = {256, 256, 256, 256};
    int32_t add[4] = {};
};

[[noreturn]] void Fail(int line, const std::string& what)
{
    throw std::runtime_error("vector sprite line " + std::to_string(line) + ": " + what);
}

// Each channel is cut to an integer and clamped to 0..255, the first in the lowest byte: {255,
// 128, 0, 255} gives 0xFF0080FF.
uint32_t Colour(const float (&c)[4])
{
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) out |= uint32_t(std::clamp(int(c[i]), 0, 255)) << (8 * i);
    return out;
}

float Cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace sum, with the last point joined to the first. (0,0), (2,0), (2,2), (0,2) gives 4 and
// the reverse order -4; callers use only the sign, as the winding.
float SignedArea(const std::vector<Pt>& p)
{
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// The triangle must have positive winding. A point on its border counts as inside.
bool Inside(Pt p, Pt a, Pt b, Pt c) { return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0; }

// The tests are strict, so segments that only touch or lie along each other do not count as
// crossing.
bool SegmentsCross(Pt a, Pt b, Pt c, Pt d)
{
    const float d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Ear clipping of a simple polygon; triangles as index triples, wound like the polygon.
std::vector<uint16_t> Triangulate(const std::vector<Pt>& p, int line)
{
    const size_t n = p.size();
    // Edges that share a corner are not compared: j starts two after i, and the modulo test drops
    // the closing edge against the first, such as i = 0, j = 3 with n = 4.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j)
            if ((j + 1) % n != i && SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
                Fail(line, "the polygon's edges cross");
    std::vector<int> left(p.size());
    for (size_t i = 0; i < p.size(); ++i) left[i] = int(i);
    const float sign = SignedArea(p) >= 0 ? 1.0f : -1.0f;
    std::vector<uint16_t> tris;
    // Each pass removes one corner, so n points give n - 2 triangles. The polygon statement asks
    // Points for at least three.
    while (left.size() > 3) {
        bool clipped = false;
        for (size_t k = 0; k < left.size() && !clipped; ++k) {
            const int ia = left[(k + left.size() - 1) % left.size()], ib = left[k], ic = left[(k + 1) % left.size()];
            Pt a = p[size_t(ia)], b = p[size_t(ib)], c = p[size_t(ic)];
            // A straight corner has cross product 0 and is passed over too, since its triangle
            // would have no area.
            if (Cross(a, b, c) * sign <= 0) continue;  // a reflex corner is no ear
            // Inside needs positive winding, so only these copies are swapped; the stored indices
            // keep the polygon's order.
            if (sign < 0) std::swap(a, c);
            bool empty = true;
            for (int j : left)
                if (j != ia && j != ib && j != ic && Inside(p[size_t(j)], a, b, c)) empty = false;
            if (!empty) continue;
            tris.insert(tris.end(), {uint16_t(ia), uint16_t(ib), uint16_t(ic)});
            left.erase(left.begin() + std::ptrdiff_t(k));
            clipped = true;
        }
        // Without an ear nothing was removed, and another pass would find the same.
        if (!clipped) Fail(line, "the polygon is not simple");
    }
    tris.insert(tris.end(), {uint16_t(left[0]), uint16_t(left[1]), uint16_t(left[2])});
    return tris;
}

// A zero vector stays zero instead of dividing by 0, as happens with a repeated point or two
// opposite normals.
Pt Unit(Pt v)
{
    const float l = std::hypot(v.x, v.y);
    return l > 0 ? Pt{v.x / l, v.y / l} : Pt{0, 0};
}

// Every outline edge gets a fringe; each vertex's vector points out of the polygon, between the
// outward normals of its two edges.
Mesh PolygonMesh(int fill, const std::vector<Pt>& p, int line)
{
    Mesh m;
    m.fill = fill;
    m.verts = p;
    m.tris = Triangulate(p, line);
    const float out = SignedArea(p) >= 0 ? 1.0f : -1.0f;
    const size_t n = p.size();
    std::vector<Pt> normals(n);
    for (size_t i = 0; i < n; ++i) {
        const Pt d = {p[(i + 1) % n].x - p[i].x, p[(i + 1) % n].y - p[i].y};
        // With positive area, an edge along (1, 0) has the inside on its +y side and gets the
        // normal (0, -1); out flips this for the other winding.
        normals[i] = Unit({d.y * out, -d.x * out});
        m.edges.insert(m.edges.end(), {uint16_t(i), uint16_t((i + 1) % n)});
    }
    for (size_t i = 0; i < n; ++i) {
        // Edge i starts at vertex i, so edges i - 1 and i are the two that meet there.
        const Pt a = normals[(i + n - 1) % n], b = normals[i];
        m.vecs.push_back(Unit({a.x + b.x, a.y + b.y}));
    }
    return m;
}

// Each segment is a quad across the line; its two long sides carry the fringe.
Mesh StrokeMesh(int lineStyle, float width, bool closed, const std::vector<Pt>& p)
{
    Mesh m;
    m.line = lineStyle;
    // A closed line has one more segment, from the last point back to the first. Segments share no
    // vertices.
    const size_t segments = closed ? p.size() : p.size() - 1;
    for (size_t s = 0; s < segments; ++s) {
        const Pt a = p[s], b = p[(s + 1) % p.size()];
        const Pt dir = Unit({b.x - a.x, b.y - a.y});
        const Pt n = {-dir.y, dir.x};
        const float h = width / 2;
        const uint16_t base = uint16_t(m.verts.size());
        // The corners go round the quad, half the width to each side. From (0,0) to (20,0) with
        // width 4, n is (0, 1) and they are (0,2), (20,2), (20,-2), (0,-2).
        m.verts.push_back({a.x + n.x * h, a.y + n.y * h});
        m.verts.push_back({b.x + n.x * h, b.y + n.y * h});
        m.verts.push_back({b.x - n.x * h, b.y - n.y * h});
        m.verts.push_back({a.x - n.x * h, a.y - n.y * h});
        m.vecs.insert(m.vecs.end(), {n, n, {-n.x, -n.y}, {-n.x, -n.y}});
        m.tris.insert(m.tris.end(),
                      {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
        m.edges.insert(m.edges.end(), {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3)});
    }
    return m;
}

// Stops: groups of five numbers (ratio and colour).
std::vector<std::pair<int32_t, uint32_t>> Stops(const std::vector<float>& v, size_t from, int line)
{
    // The first test demands at least one stop and keeps the unsigned subtraction from wrapping.
    if (from >= v.size() || (v.size() - from) % 5 != 0) Fail(line, "a gradient needs stops of ratio R G B A");
    std::vector<std::pair<int32_t, uint32_t>> stops;
    for (size_t i = from; i < v.size(); i += 5) {
        const float c[4] = {v[i + 1], v[i + 2], v[i + 3], v[i + 4]};
        stops.emplace_back(int32_t(v[i]), Colour(c));
    }
    return stops;
}

std::vector<float> Numbers(std::istringstream& in, int line)
{
    std::vector<float> v;
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const float f = std::strtof(word.c_str(), &end);
        // strtof stops at the first character it cannot use, so a word with something left over,
        // such as 1.5x, is refused.
        if (end == word.c_str() || *end) Fail(line, "\"" + word + "\" is not a number");
        v.push_back(f);
    }
    return v;
}

std::vector<Pt> Points(const std::vector<float>& v, size_t from, size_t least, int line)
{
    // from skips leading values that are not coordinates, such as the fill index of a polygon. The
    // size is tested first because the unsigned subtraction would wrap.
    if (v.size() < from || (v.size() - from) % 2 || (v.size() - from) / 2 < least)
        Fail(line, "needs at least " + std::to_string(least) + " points of X Y");
    std::vector<Pt> p;
    for (size_t i = from; i < v.size(); i += 2) p.push_back({v[i] * kTwips, v[i + 1] * kTwips});
    return p;
}

struct Out {
    std::vector<uint8_t> b;
    void U32(uint32_t v)
    {
        // Shifting puts the low byte first whatever the byte order of the host.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Matrix(const float (&m)[6])
    {
        // The six values are the upper two rows of a 3 x 3 matrix; the last row is fixed at 0, 0,
        // 1.
        for (float f : m) F32(f);
        F32(0);
        F32(0);
        F32(1);
    }
};

void Grow(float (&b)[4], Pt p)
{
    b[0] = std::min(b[0], p.x), b[1] = std::max(b[1], p.x);
    b[2] = std::min(b[2], p.y), b[3] = std::max(b[3], p.y);
}

// The placement's matrix (twips to twips): scale, turn, then move.
void PlacedMatrix(const Placed& o, float (&m)[6])
{
    // x becomes m[0] * x + m[1] * y + m[2], and y uses m[3] to m[5] likewise. At 90 degrees and
    // scale 1, (1, 0) goes to (0, -1), which is up where y grows downwards.
    const float a = o.angle * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    m[0] = c * o.xs, m[1] = s * o.ys, m[2] = o.x * kTwips;
    m[3] = -s * o.xs, m[4] = c * o.ys, m[5] = o.y * kTwips;
}

void WriteShape(Out& o, const Shape& s, int id)
{
    o.I32(1);
    o.I32(id);
    for (float v : s.bounds) o.I32(int32_t(v));
    o.I32(1);  // one sub-shape
    o.I32(int32_t(s.fills.size()));
    o.I32(int32_t(s.lines.size()));
    o.I32(int32_t(s.meshes.size()));
    for (const Fill& f : s.fills) {
        o.I32(f.type);
        if (f.type == 1) {
            o.U32(f.colour);
            continue;
        }
        o.I32(f.gradientKind);
        o.Matrix(f.matrix);
        o.I32(int32_t(f.stops.size()));
        for (const auto& [ratio, colour] : f.stops) {
            o.I32(ratio);
            o.U32(colour);
        }
    }
    for (uint32_t l : s.lines) o.U32(l);
    for (const Mesh& m : s.meshes) {
        const bool fill = m.fill >= 0;
        o.I32(0);
        o.I32(m.fill);
        o.I32(m.line);
        const size_t edges = m.edges.size() / 2, verts = m.verts.size(), tris = m.tris.size() / 3;
        // The slots for the other kind stay 0. A four-point polygon writes 4, 0, 2, 0, 0, 4, 4, 0,
        // 0; a stroke of one segment writes 0, 0, 0, 4, 2, 0, 0, 2, 4.
        const int32_t counts[9] = {fill ? int32_t(verts) : 0, 0,
                                   fill ? int32_t(tris) : 0,  fill ? 0 : int32_t(verts),
                                   fill ? 0 : int32_t(tris),  fill ? int32_t(edges) : 0,
                                   fill ? int32_t(verts) : 0, fill ? 0 : int32_t(edges),
                                   fill ? 0 : int32_t(verts)};
        for (int32_t c : counts) o.I32(c);
        auto points = [&](const std::vector<Pt>& v) {
            for (const Pt& p : v) o.F32(p.x), o.F32(p.y);
        };
        auto indices = [&](const std::vector<uint16_t>& v) {
            for (uint16_t i : v) o.U32(i);
        };
        // Fill and line arrays come in the same order; a mesh here is one or the other.
        points(m.verts);
        indices(m.tris);
        indices(m.edges);
        points(m.vecs);
    }
}

}  // namespace

VectorSprite VectorSpriteFromText(const std::string& text)
{
    std::vector<Shape> shapes;
    std::vector<std::vector<Placed>> frames;
    std::istringstream lines(text);
    std::string raw;
    int line = 0;
    while (std::getline(lines, raw)) {
        // Blank and comment lines count too, so the numbers in errors match the text.
        ++line;
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream in(raw);
        std::string word;
        if (!(in >> word)) continue;
        if (word == "shape") {
            shapes.emplace_back();
            continue;
        }
        if (word == "frame") {
            frames.emplace_back();
            continue;
        }
        if (word == "fill" || word == "line" || word == "polygon" || word == "stroke") {
            if (shapes.empty()) Fail(line, word + " before the first shape");
            Shape& s = shapes.back();
            if (word == "fill") {
                std::string kind;
                in >> kind;
                const std::vector<float> v = Numbers(in, line);
                Fill f;
                if (kind == "solid") {
                    if (v.size() != 4) Fail(line, "a solid fill is R G B A");
                    const float c[4] = {v[0], v[1], v[2], v[3]};
                    f.colour = Colour(c);
                } else if (kind == "linear") {
                    if (v.size() < 4) Fail(line, "a linear fill needs X0 Y0 X1 Y1");
                    const float dx = (v[2] - v[0]) * kTwips, dy = (v[3] - v[1]) * kTwips;
                    const float len2 = dx * dx + dy * dy;
                    if (len2 <= 0) Fail(line, "a linear fill needs two different points");
                    // Gradient x runs from -16384 at the first point to 16384 at the second.
                    const float k = 32768.0f / len2;
                    const float x0 = v[0] * kTwips, y0 = v[1] * kTwips;
                    f.type = 2;
                    f.gradientKind = 0;
                    const float m[6] = {dx * k, dy * k, -(x0 * dx + y0 * dy) * k - 16384.0f, 0, 0, 0};
                    std::copy(m, m + 6, f.matrix);
                    f.stops = Stops(v, 4, line);
                } else if (kind == "radial") {
                    if (v.size() < 3 || v[2] <= 0) Fail(line, "a radial fill needs CX CY RADIUS");
                    // The centre maps to 0 and a point at the radius to 16384: radius 8 is 160
                    // twips, so k is 102.4.
                    const float k = 16384.0f / (v[2] * kTwips);
                    f.type = 2;
                    f.gradientKind = 1;
                    const float m[6] = {k, 0, -v[0] * kTwips * k, 0, k, -v[1] * kTwips * k};
                    std::copy(m, m + 6, f.matrix);
                    f.stops = Stops(v, 3, line);
                } else {
                    Fail(line, "a fill is solid, linear or radial");
                }
                s.fills.push_back(f);
            } else if (word == "line") {
                const std::vector<float> v = Numbers(in, line);
                if (v.size() != 4) Fail(line, "a line style is R G B A");
                const float c[4] = {v[0], v[1], v[2], v[3]};
                s.lines.push_back(Colour(c));
            } else if (word == "polygon") {
                const std::vector<float> v = Numbers(in, line);
                // The index counts from 0 within the current shape, so the fill has to be declared
                // before the polygon. Its range is tested before the cast to int.
                if (v.empty() || v[0] < 0 || size_t(v[0]) >= s.fills.size()) Fail(line, "names no fill style");
                s.meshes.push_back(PolygonMesh(int(v[0]), Points(v, 1, 3, line), line));
            } else {
                std::vector<float> v;
                float style = -1, width = 0;
                std::string ends;
                in >> style >> width >> ends;
                // A missing or malformed field fails the stream. A line that ends right after open
                // or closed passes here and is refused by Points.
                if (!in || (ends != "open" && ends != "closed")) Fail(line, "stroke LINE WIDTH open|closed X Y ...");
                if (style < 0 || size_t(style) >= s.lines.size()) Fail(line, "names no line style");
                v = Numbers(in, line);
                s.meshes.push_back(StrokeMesh(int(style), width * kTwips, ends == "closed", Points(v, 0, 2, line)));
            }
            // This runs after fill and line statements as well, where adding the last mesh again
            // changes nothing. Stroke vertices already include half the width, so the bounds cover
            // it.
            for (const Pt& p : s.meshes.empty() ? std::vector<Pt>{} : s.meshes.back().verts) Grow(s.bounds, p);
            continue;
        }
        if (word == "place" || word == "colour") {
            if (frames.empty()) Fail(line, word + " before the first frame");
            const std::vector<float> v = Numbers(in, line);
            if (word == "colour") {
                if (frames.back().empty()) Fail(line, "colour before a place");
                if (v.size() != 8) Fail(line, "colour is four multiplies and four adds");
                for (int i = 0; i < 4; ++i) {
                    // Applies to the latest placement of the current frame; a second colour
                    // statement replaces the first.
                    frames.back().back().multiply[i] = int32_t(v[size_t(i)]);
                    frames.back().back().add[i] = int32_t(v[size_t(4 + i)]);
                }
                continue;
            }
            if (v.size() != 4 && v.size() != 7 && v.size() != 8)
                Fail(line, "place SHAPE DEPTH X Y [XSCALE YSCALE ANGLE [CLIP_DEPTH]]");
            Placed p;
            p.shape = int(v[0]);
            // Only shapes declared further up can be placed, which lets the later loops index
            // shapes unchecked.
            if (v[0] < 0 || size_t(p.shape) >= shapes.size()) Fail(line, "names no shape");
            p.depth = int(v[1]);
            p.x = v[2];
            p.y = v[3];
            if (v.size() >= 7) p.xs = v[4], p.ys = v[5], p.angle = v[6];
            if (v.size() == 8) p.clip = int(v[7]);
            frames.back().push_back(p);
            continue;
        }
        Fail(line, "\"" + word + "\" is not a statement");
    }
    if (frames.empty()) throw std::runtime_error("a vector sprite needs a frame");

    VectorSprite vs;
    vs.frames = int(frames.size());
    Out o;
    o.I32(int32_t(0x80000000u));  // no JPEG tables; the version follows
    o.I32(kVectorDataVersion);
    o.I32(int32_t(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) {
        // A shape without meshes still has its starting values, and 1e30 would not fit the int32
        // that WriteShape casts to.
        if (shapes[i].bounds[0] > shapes[i].bounds[1]) std::fill(shapes[i].bounds, shapes[i].bounds + 4, 0.0f);
        // Shape ids start at 1, while placements store the index from 0.
        WriteShape(o, shapes[i], int(i) + 1);
    }
    // Frame and timeline bounds: the placed shapes' corners.
    float all[4] = {1e30f, -1e30f, 1e30f, -1e30f};
    std::vector<std::array<float, 4>> frameBounds;
    for (const std::vector<Placed>& f : frames) {
        float fb[4] = {1e30f, -1e30f, 1e30f, -1e30f};
        for (const Placed& p : f) {
            float m[6];
            PlacedMatrix(p, m);
            const float* b = shapes[size_t(p.shape)].bounds;
            // All four corners are transformed, since after a turn or a negative scale any of them
            // can be the outermost.
            for (float x : {b[0], b[1]})
                for (float y : {b[2], b[3]}) Grow(fb, {x * m[0] + y * m[1] + m[2], x * m[3] + y * m[4] + m[5]});
        }
        // Done before the merge below, so a sprite with nothing but empty frames gets bounds of 0
        // instead of 1e30.
        if (f.empty()) std::fill(fb, fb + 4, 0.0f);
        // Even slots are minimums and odd slots maximums, as in Grow.
        for (int k = 0; k < 4; ++k) all[k] = k % 2 ? std::max(all[k], fb[k]) : std::min(all[k], fb[k]);
        frameBounds.push_back({fb[0], fb[1], fb[2], fb[3]});
    }
    o.I32(0);
    o.I32(int32_t(frames.size()));
    for (float v : all) o.F32(v);
    o.I32(0);  // no collision masks
    o.I32(0);
    o.I32(0);
    for (size_t fi = 0; fi < frames.size(); ++fi) {
        o.I32(int32_t(frames[fi].size()));
        for (float v : frameBounds[fi]) o.F32(v);
        for (const Placed& p : frames[fi]) {
            o.I32(1);
            o.I32(p.shape);
            o.I32(p.depth);
            o.I32(p.clip);
            for (int32_t v : p.multiply) o.I32(v);
            for (int32_t v : p.add) o.I32(v);
            // Each placement repeats the bounds of the whole frame, not its own.
            for (float v : frameBounds[fi]) o.F32(v);
            float m[6];
            PlacedMatrix(p, m);
            o.Matrix(m);
        }
    }
    vs.data = std::move(o.b);
    for (int k = 0; k < 4; ++k) vs.bounds[k] = all[k] / kTwips;
    return vs;
}

VectorSprite ReadVectorSprite(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read vector sprite " + path);
    std::stringstream text;
    text << in.rdbuf();
    // Errors from parsing give the line but not the path.
    return VectorSpriteFromText(text.str());
}

}  // namespace gamedata
