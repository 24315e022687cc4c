#include "runner/gfx/gl/quad_cull.h"

#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

bool g_QuadCullEnabled = true;
int g_QuadsCulled = 0;
int g_QuadsNarrowed = 0;

namespace {

// How far, in pixels, a corner may lie from where the rasteriser puts it: its snapping to the
// sub-pixel grid and the rounding of its transform both stay far below this.
constexpr float kSlack = 1.0f / 32.0f;
// Larger viewports are left alone rather than given a coverage map of many megabytes.
constexpr int kMaxSide = 8192;
constexpr float kFarOff = 1e6f;

struct Span {
    int first, last;  // inclusive; empty when first > last
};

// v held within [lo, hi]; NaN stays NaN.
inline float Held(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// The columns (or rows) whose pixel centres lie inside [lo, hi] for certain, or that the range
// may reach at all, within 0..size-1. Undefined ends make nothing certain and everything reachable.
Span InsideSpan(float lo, float hi, int size)
{
    if (!(lo == lo && hi == hi)) return Span{1, 0};
    lo = Held(lo, -2.0f, float(size) + 2.0f);
    hi = Held(hi, -2.0f, float(size) + 2.0f);
    Span s{int(std::ceil(lo + kSlack - 0.5f)), int(std::floor(hi - kSlack - 0.5f))};
    if (s.first < 0) s.first = 0;
    if (s.last > size - 1) s.last = size - 1;
    return s;
}

Span Reach(float lo, float hi, int size)
{
    if (!(lo == lo && hi == hi)) return Span{0, size - 1};
    lo = Held(lo, -2.0f, float(size) + 2.0f);
    hi = Held(hi, -2.0f, float(size) + 2.0f);
    Span s{int(std::floor(lo - kSlack - 0.5f)), int(std::ceil(hi + kSlack - 0.5f))};
    if (s.first < 0) s.first = 0;
    if (s.last > size - 1) s.last = size - 1;
    return s;
}

// One bit per pixel of the viewport: set where a later quad surely writes.
class Coverage {
public:
    // Clears only the rows the last list marked: a frame may flush many short lists.
    void Reset(int width, int height)
    {
        int stride = (width + 63) >> 6;
        if (stride != m_stride || height != m_height) {
            m_stride = stride;
            m_height = height;
            m_bits.assign(size_t(m_stride) * size_t(height), 0);
        } else if (m_firstMarked <= m_lastMarked) {
            std::fill(m_bits.begin() + std::ptrdiff_t(m_firstMarked) * m_stride,
                      m_bits.begin() + std::ptrdiff_t(m_lastMarked + 1) * m_stride, 0);
        }
        m_firstMarked = height;
        m_lastMarked = -1;
    }

    bool Covered(Span cols, Span rows) const
    {
        if (cols.first > cols.last || rows.first > rows.last) return true;
        const Words w(cols);
        const uint64_t* row = &m_bits[size_t(rows.first) * size_t(m_stride)];
        for (int r = rows.first; r <= rows.last; ++r, row += m_stride) {
            if ((row[w.first] & w.firstMask) != w.firstMask) return false;
            if (w.last == w.first) continue;
            for (int k = w.first + 1; k < w.last; ++k)
                if (row[k] != ~uint64_t(0)) return false;
            if ((row[w.last] & w.lastMask) != w.lastMask) return false;
        }
        return true;
    }

    void Mark(Span cols, Span rows)
    {
        if (cols.first > cols.last || rows.first > rows.last) return;
        m_firstMarked = std::min(m_firstMarked, rows.first);
        m_lastMarked = std::max(m_lastMarked, rows.last);
        const Words w(cols);
        uint64_t* row = &m_bits[size_t(rows.first) * size_t(m_stride)];
        for (int r = rows.first; r <= rows.last; ++r, row += m_stride) {
            row[w.first] |= w.firstMask;
            if (w.last == w.first) continue;
            for (int k = w.first + 1; k < w.last; ++k) row[k] = ~uint64_t(0);
            row[w.last] |= w.lastMask;
        }
    }

private:
    // The words a span of columns touches, and its bits in the first and the last of them.
    struct Words {
        explicit Words(Span cols) : first(cols.first >> 6), last(cols.last >> 6)
        {
            firstMask = ~uint64_t(0) << (cols.first & 63);
            lastMask = ~uint64_t(0) >> (63 - (cols.last & 63));
            if (first == last) firstMask &= lastMask;
        }
        int first, last;
        uint64_t firstMask, lastMask;
    };

    int m_stride = 0, m_height = 0;
    int m_firstMarked = 0, m_lastMarked = -1;
    std::vector<uint64_t> m_bits;
};

bool SamePlace(const SVertexTex& a, const SVertexTex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

struct Placed {
    float x[4], y[4];  // the corners 0, 1, 2 and 4 in viewport pixels; 0 faces 2 across the diagonal
    float x0, y0, x1, y1;  // the rectangle
    bool across;  // corner 1 beside corner 0 along x (else along y)
    bool inDepth;  // every corner inside the depth range, so nothing of it is clipped away
};

// The rectangle six vertices at q cover, or false when they are not a quad on an axis-aligned
// rectangle (comparisons with a NaN fail, so such vertices are never one).
bool Place(const SVertexTex* q, const float* m, float halfW, float halfH, Placed* out)
{
    if (!SamePlace(q[3], q[2]) || !SamePlace(q[5], q[0])) return false;
    static const int corner[4] = {0, 1, 2, 4};
    float* x = out->x;
    float* y = out->y;
    bool inDepth = true;
    for (int i = 0; i < 4; ++i) {
        const SVertexTex& v = q[corner[i]];
        x[i] = (v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12] + 1.0f) * halfW;
        y[i] = (v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13] + 1.0f) * halfH;
        float z = v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14];
        inDepth = inDepth && std::fabs(z) <= 0.999f;
        // Far-off or infinite corners are left to the clipper, which need not keep them square.
        if (!(std::fabs(x[i]) < kFarOff && std::fabs(y[i]) < kFarOff)) return false;
    }
    bool across = x[0] == x[3] && x[1] == x[2] && y[0] == y[1] && y[2] == y[3];
    bool down = x[0] == x[1] && x[2] == x[3] && y[0] == y[3] && y[1] == y[2];
    if (!across && !down) return false;
    out->x0 = std::min(x[0], x[2]);
    out->x1 = std::max(x[0], x[2]);
    out->y0 = std::min(y[0], y[2]);
    out->y1 = std::max(y[0], y[2]);
    out->across = across;
    out->inDepth = inDepth;
    return true;
}

// What the opaque texels of a block of a binary-alpha texture are: the box round all of them, and
// a large box holding only opaque ones (the largest, unless the block is too big to search).
struct TexelBoxes {
    uint32_t stamp;
    int c0, c1, r0, r1;  // the block, inclusive
    int bc0, bc1, br0, br1;  // round every opaque texel; empty when bc0 > bc1
    int oc0, oc1, or0, or1;  // opaque throughout; empty when oc0 > oc1
};

constexpr int kMaxSearchedTexels = 1 << 18;

bool Opaque(const Texture* t, int c, int r)
{
    size_t i = size_t(r) * size_t(t->width) + size_t(c);
    return (t->opaqueBits[i >> 6] >> (i & 63)) & 1;
}

void Analyse(const Texture* t, TexelBoxes* b)
{
    b->bc0 = b->br0 = b->oc0 = b->or0 = 1;
    b->bc1 = b->br1 = b->oc1 = b->or1 = 0;
    int w = b->c1 - b->c0 + 1, h = b->r1 - b->r0 + 1;
    bool search = w * h <= kMaxSearchedTexels;
    std::vector<int> height(size_t(w) + 1, 0), stack;
    int best = 0;
    bool any = false;
    for (int r = b->r0; r <= b->r1; ++r) {
        for (int i = 0; i < w; ++i) {
            bool on = Opaque(t, b->c0 + i, r);
            height[size_t(i)] = on ? height[size_t(i)] + 1 : 0;
            if (!on) continue;
            if (!any) {
                b->bc0 = b->bc1 = b->c0 + i;
                b->br0 = r;
                any = true;
            }
            b->bc0 = std::min(b->bc0, b->c0 + i);
            b->bc1 = std::max(b->bc1, b->c0 + i);
            b->br1 = r;
        }
        if (!search) continue;
        // The largest rectangle under the histogram of opaque runs ending at this row.
        stack.clear();
        for (int i = 0; i <= w; ++i) {
            int hi = i < w ? height[size_t(i)] : 0;
            while (!stack.empty() && height[size_t(stack.back())] >= hi) {
                int top = stack.back();
                stack.pop_back();
                int left = stack.empty() ? 0 : stack.back() + 1;
                int area = height[size_t(top)] * (i - left);
                if (area > best) {
                    best = area;
                    b->oc0 = b->c0 + left;
                    b->oc1 = b->c0 + i - 1;
                    b->or0 = r - height[size_t(top)] + 1;
                    b->or1 = r;
                }
            }
            stack.push_back(i);
        }
    }
}

// The blocks already analysed, two to each set chosen by a hash of the texture's contents stamp
// and the block. A text draws the same few dozen glyph blocks frame after frame; a table that
// held fewer than a page's distinct glyphs would analyse each of them again at every draw, texel
// by texel.
constexpr int kBoxSets = 512;
TexelBoxes s_boxes[kBoxSets][2];
uint8_t s_older[kBoxSets];  // the way a miss of the set replaces

const TexelBoxes& BoxesOf(const Texture* t, int c0, int c1, int r0, int r1)
{
    uint32_t h = t->opaqueStamp * 0x9E3779B1u;
    for (int k : {c0, c1, r0, r1}) h = (h ^ uint32_t(k)) * 0x85EBCA77u;
    const uint32_t set = (h >> 16) % kBoxSets;
    for (int way = 0; way < 2; ++way) {
        const TexelBoxes& b = s_boxes[set][way];
        if (b.stamp == t->opaqueStamp && b.c0 == c0 && b.c1 == c1 && b.r0 == r0 && b.r1 == r1) {
            s_older[set] = uint8_t(1 - way);
            return b;
        }
    }
    const int way = s_older[set];
    s_older[set] = uint8_t(1 - way);
    TexelBoxes& b = s_boxes[set][way];
    b.stamp = t->opaqueStamp;
    b.c0 = c0;
    b.c1 = c1;
    b.r0 = r0;
    b.r1 = r1;
    Analyse(t, &b);
    return b;
}

// How far, in texels, a sampled coordinate may be from the exact one.
constexpr float kTexelSlack = 1.0f / 64.0f;

// One axis of a quad of a cut texture: the texture coordinate runs from a at pixel pa to b at pb,
// over a texture `size` texels long.
struct Axis {
    float a, b, pa, pb;
    int size;
    bool clamp;

    // Pixels per texel, negative where the coordinate runs against the pixels.
    float Scale() const { return (pb - pa) / ((b - a) * float(size)); }

    // The texels nearest sampling may pick, or false when they run off a repeating texture.
    bool Sampled(int* first, int* last) const
    {
        float lo = std::min(a, b) * float(size), hi = std::max(a, b) * float(size);
        if (!(lo > -1e6f && hi < 1e6f)) return false;
        *first = int(std::floor(lo - kTexelSlack));
        *last = int(std::ceil(hi + kTexelSlack)) - 1;
        if (*first >= 0 && *last < size) return *first <= *last;
        if (!clamp) return false;
        *first = std::max(0, std::min(*first, size - 1));
        *last = std::max(0, std::min(*last, size - 1));
        return true;
    }

    // The pixels texels first..last land on, grown (grow > 0) or shrunk by the slack.
    void Pixels(int first, int last, float grow, float* lo, float* hi) const
    {
        float scale = Scale();
        float p0 = pa + (float(first) - a * float(size)) * scale;
        float p1 = pa + (float(last + 1) - a * float(size)) * scale;
        float slack = kTexelSlack * std::fabs(scale) * grow;
        *lo = std::min(p0, p1) - slack;
        *hi = std::max(p0, p1) + slack;
    }
};

// The texture coordinates follow the rectangle, u along x and v along y, over a texel area and
// a pixel area that are not empty.
bool FollowsRectangle(const SVertexTex* q, const Placed& p)
{
    const SVertexTex &c0 = q[0], &c1 = q[1], &c2 = q[2], &c3 = q[4];
    bool fits = p.across ? c1.u == c2.u && c3.u == c0.u && c1.v == c0.v && c3.v == c2.v
                         : c1.u == c0.u && c3.u == c2.u && c1.v == c2.v && c3.v == c0.v;
    return fits && c0.u != c2.u && c0.v != c2.v && p.x[0] != p.x[2] && p.y[0] != p.y[2];
}

// For a quad of a cut texture: the pixels it may write (reach) and those it surely writes
// (cover), within its rectangle; false when the texture says nothing of them.
bool CutSpans(const SVertexTex* q, const Placed& p, const Texture* t, float (&reach)[4], float (&cover)[4])
{
    if (!FollowsRectangle(q, p)) return false;
    const SVertexTex &c0 = q[0], &c2 = q[2];
    Axis ax{c0.u, c2.u, p.x[0], p.x[2], t->width, t->wrapU == GL_CLAMP_TO_EDGE};
    Axis ay{c0.v, c2.v, p.y[0], p.y[2], t->height, t->wrapV == GL_CLAMP_TO_EDGE};
    int cf, cl, rf, rl;
    if (!(std::fabs(ax.Scale()) < 1e6f && std::fabs(ay.Scale()) < 1e6f)) return false;
    if (!ax.Sampled(&cf, &cl) || !ay.Sampled(&rf, &rl)) return false;
    const TexelBoxes& b = BoxesOf(t, cf, cl, rf, rl);
    if (b.bc0 > b.bc1) {
        reach[0] = reach[2] = 1.0f;  // nothing opaque: nothing written
        reach[1] = reach[3] = -1.0f;
    } else {
        ax.Pixels(b.bc0, b.bc1, 1.0f, &reach[0], &reach[1]);
        ay.Pixels(b.br0, b.br1, 1.0f, &reach[2], &reach[3]);
    }
    if (b.oc0 > b.oc1) {
        cover[0] = cover[2] = 1.0f;
        cover[1] = cover[3] = -1.0f;
    } else {
        ax.Pixels(b.oc0, b.oc1, -1.0f, &cover[0], &cover[1]);
        ay.Pixels(b.or0, b.or1, -1.0f, &cover[2], &cover[3]);
    }
    // Nothing is written outside the rectangle itself.
    float lo[4] = {p.x0, p.x0, p.y0, p.y0}, hi[4] = {p.x1, p.x1, p.y1, p.y1};
    for (int i = 0; i < 4; ++i) {
        reach[i] = Held(reach[i], lo[i], hi[i]);
        cover[i] = Held(cover[i], lo[i], hi[i]);
    }
    return true;
}

// Whether a texel edge at pixel p keeps clear of every pixel centre: a quad whose texel edges
// all do samples the same texel at each centre however its corners are rounded.
bool ClearOfCentres(float p) { return std::fabs(p - 0.5f - std::nearbyint(p - 0.5f)) >= kSlack; }

// The fractions [f0, f1] of one axis of a quad inside which its opaque texels first..last lie,
// or false when the axis cannot be narrowed so that every centre samples the texel it did.
bool OpaqueFractions(const Axis& ax, int first, int last, float* f0, float* f1)
{
    // Clamped or repeated texels lie elsewhere than the straight run of the coordinate says.
    if (!(std::min(ax.a, ax.b) >= 0.0f && std::max(ax.a, ax.b) <= 1.0f)) return false;
    // The quad's own edges too: a side left where it was is still worked out anew.
    if (!ClearOfCentres(ax.pa) || !ClearOfCentres(ax.pb)) return false;
    const float scale = ax.Scale();
    for (int k = first; k <= last + 1; ++k)
        if (!ClearOfCentres(ax.pa + (float(k) - ax.a * float(ax.size)) * scale)) return false;
    const float span = (ax.b - ax.a) * float(ax.size);
    const float g0 = (float(first) - ax.a * float(ax.size)) / span,
                g1 = (float(last + 1) - ax.a * float(ax.size)) / span;
    *f0 = std::max(0.0f, std::min(g0, g1));
    *f1 = std::min(1.0f, std::max(g0, g1));
    return *f0 < *f1;
}

// A kept quad of a cut texture narrowed to the box round its opaque texels: what lies outside
// it samples only see-through texels, whose fragments the cut throws away, so the quad writes
// the same pixels with fewer fragments shaded. Only a quad of one colour and depth whose texel
// edges all keep clear of the pixel centres is narrowed, so that every centre it still covers
// samples the texel it did and the interpolated colour is the same.
void Narrow(SVertexTex* q, const Placed& p, const Texture* t)
{
    // Fog follows the corners' places, which the narrowed quad would blend between anew.
    if (g_FogState || !p.inDepth || !FollowsRectangle(q, p)) return;
    if (std::memcmp(&q[3], &q[2], sizeof *q) != 0 || std::memcmp(&q[5], &q[0], sizeof *q) != 0) return;
    const SVertexTex &c0 = q[0], &c1 = q[1], &c2 = q[2], &c3 = q[4];
    if (c1.colour != c0.colour || c2.colour != c0.colour || c3.colour != c0.colour || c1.z != c0.z || c2.z != c0.z ||
        c3.z != c0.z)
        return;
    Axis ax{c0.u, c2.u, p.x[0], p.x[2], t->width, t->wrapU == GL_CLAMP_TO_EDGE};
    Axis ay{c0.v, c2.v, p.y[0], p.y[2], t->height, t->wrapV == GL_CLAMP_TO_EDGE};
    int cf, cl, rf, rl;
    if (!ax.Sampled(&cf, &cl) || !ay.Sampled(&rf, &rl)) return;
    const TexelBoxes& b = BoxesOf(t, cf, cl, rf, rl);
    // A block with no clear edge to take away: the fractions below would come out whole.
    if (b.bc0 == cf && b.bc1 == cl && b.br0 == rf && b.br1 == rl) return;
    float fx0, fx1, fy0, fy1;
    if (b.bc0 > b.bc1 || !OpaqueFractions(ax, b.bc0, b.bc1, &fx0, &fx1) ||
        !OpaqueFractions(ay, b.br0, b.br1, &fy0, &fy1))
        return;
    if (fx0 == 0.0f && fx1 == 1.0f && fy0 == 0.0f && fy1 == 1.0f) return;
    // The corners beside corner 0 along x and along y, in the vertices' own space.
    const SVertexTex& bx = p.across ? c1 : c3;
    const SVertexTex& by = p.across ? c3 : c1;
    auto at = [&](float fx, float fy) {
        SVertexTex v = c0;
        v.x = c0.x + fx * (bx.x - c0.x) + fy * (by.x - c0.x);
        v.y = c0.y + fx * (bx.y - c0.y) + fy * (by.y - c0.y);
        v.u = c0.u + fx * (c2.u - c0.u);
        v.v = c0.v + fy * (c2.v - c0.v);
        return v;
    };
    const SVertexTex n0 = at(fx0, fy0), n2 = at(fx1, fy1);
    const SVertexTex nx = at(fx1, fy0), ny = at(fx0, fy1);
    q[0] = q[5] = n0;
    q[2] = q[3] = n2;
    q[1] = p.across ? nx : ny;
    q[4] = p.across ? ny : nx;
    ++g_QuadsNarrowed;
}

Coverage s_coverage;
std::vector<uint8_t> s_keep;

// The hidden quads of one list, and the narrowing of the kept ones, in place.
int CullAndNarrow(SVertexTex* v, int count, const float* m, int vw, int vh, const Texture* cut)
{
    const int quads = count / 6;
    const float halfW = float(vw) * 0.5f, halfH = float(vh) * 0.5f;
    s_coverage.Reset(vw, vh);
    s_keep.assign(size_t(quads), 1);
    int culled = 0;
    for (int i = quads - 1; i >= 0; --i) {
        const SVertexTex* q = v + size_t(i) * 6;
        Placed p;
        if (!Place(q, m, halfW, halfH, &p)) continue;
        // x from, x to, y from, y to
        float reach[4] = {p.x0, p.x1, p.y0, p.y1}, cover[4] = {p.x0, p.x1, p.y0, p.y1};
        bool covers = p.inDepth;
        if (cut && !CutSpans(q, p, cut, reach, cover)) covers = false;
        if (s_coverage.Covered(Reach(reach[0], reach[1], vw), Reach(reach[2], reach[3], vh))) {
            s_keep[size_t(i)] = 0;
            ++culled;
            continue;
        }
        if (covers) s_coverage.Mark(InsideSpan(cover[0], cover[1], vw), InsideSpan(cover[2], cover[3], vh));
        if (cut) Narrow(v + size_t(i) * 6, p, cut);
    }
    if (!culled) return count;
    int to = 0;
    for (int i = 0; i < quads; ++i) {
        if (!s_keep[size_t(i)]) continue;
        if (to != i) std::memmove(v + size_t(to) * 6, v + size_t(i) * 6, 6 * sizeof *v);
        ++to;
    }
    g_QuadsCulled += culled;
    return to * 6;
}

// Lists worked out lately, with what they became. A menu's texts and panels are the same lists,
// drawn by the same matrix, frame after frame: a list met again byte for byte, under the same
// view, texture contents and fog, becomes what it became before without its texels being
// looked at again (some 2 000 instructions a quad). Only short lists are kept: a long one is
// seldom drawn twice alike, and copying it would cost more than it might save.
constexpr int kRememberedLists = 4;
constexpr int kMostRememberedVertices = 1536;

struct Remembered {
    std::vector<SVertexTex> in, out;
    float m[16] = {};
    int vw = 0, vh = 0;
    const Texture* cut = nullptr;
    uint32_t stamp = 0;
    int width = 0, height = 0, wrapU = 0, wrapV = 0;
    bool fog = false;
    int culled = 0, narrowed = 0;
    uint64_t used = 0;

    bool Holds(const SVertexTex* v, int count, const float* wvp, int w, int h, const Texture* t) const
    {
        if (used == 0 || int(in.size()) != count || vw != w || vh != h || cut != t || fog != g_FogState) return false;
        if (t && (stamp != t->opaqueStamp || width != t->width || height != t->height || wrapU != t->wrapU ||
                  wrapV != t->wrapV))
            return false;
        return std::memcmp(m, wvp, sizeof m) == 0 && std::memcmp(in.data(), v, sizeof *v * size_t(count)) == 0;
    }
};

Remembered s_remembered[kRememberedLists];
uint64_t s_uses = 0;

}  // namespace

int QuadCull_Remove(SVertexTex* v, int count, const float* m, int vw, int vh, const Texture* cut)
{
    if (!g_QuadCullEnabled || count < 12 || count % 6 != 0) return count;
    if (vw <= 0 || vh <= 0 || vw > kMaxSide || vh > kMaxSide) return count;
    if (cut && (!cut->opaqueBits || cut->alphaKind != kAlphaBinary)) return count;
    // Only a transform without perspective keeps rectangles rectangles, each pixel where it is.
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return count;
    if (count > kMostRememberedVertices) return CullAndNarrow(v, count, m, vw, vh, cut);
    Remembered* slot = &s_remembered[0];
    for (Remembered& r : s_remembered) {
        if (r.Holds(v, count, m, vw, vh, cut)) {
            r.used = ++s_uses;
            // A list whose every quad was hidden became nothing: copy nothing, not from null.
            std::copy(r.out.begin(), r.out.end(), v);
            g_QuadsCulled += r.culled;
            g_QuadsNarrowed += r.narrowed;
            return int(r.out.size());
        }
        if (r.used < slot->used) slot = &r;
    }
    // The least lately used slot takes this list.
    slot->in.assign(v, v + count);
    const int culled = g_QuadsCulled, narrowed = g_QuadsNarrowed;
    const int left = CullAndNarrow(v, count, m, vw, vh, cut);
    slot->out.assign(v, v + left);
    std::memcpy(slot->m, m, sizeof slot->m);
    slot->vw = vw;
    slot->vh = vh;
    slot->cut = cut;
    slot->stamp = cut ? cut->opaqueStamp : 0;
    slot->width = cut ? cut->width : 0;
    slot->height = cut ? cut->height : 0;
    slot->wrapU = cut ? cut->wrapU : 0;
    slot->wrapV = cut ? cut->wrapV : 0;
    slot->fog = g_FogState;
    slot->culled = g_QuadsCulled - culled;
    slot->narrowed = g_QuadsNarrowed - narrowed;
    slot->used = ++s_uses;
    return left;
}

// Below this many pixels a quad's fragments cost the rasteriser less than working out its box
// costs the thread that draws (a board's cells, a text's glyphs); a soft sprite is thousands.
constexpr float kNarrowWorthPixels = 256.0f;

void QuadCull_NarrowSeeThrough(SVertexTex* v, int count, const float* m, int vw, int vh, const Texture* t)
{
    if (!g_QuadCullEnabled || !t || !t->opaqueBits || vw <= 0 || vh <= 0) return;
    if (t->alphaKind != kAlphaBinary && t->alphaKind != kAlphaMixedMapped) return;
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return;
    const float halfW = float(vw) * 0.5f, halfH = float(vh) * 0.5f;
    for (int i = 0; i + 6 <= count; i += 6) {
        Placed p;
        if (Place(v + i, m, halfW, halfH, &p) && (p.x1 - p.x0) * (p.y1 - p.y0) >= kNarrowWorthPixels)
            Narrow(v + i, p, t);
    }
}

void QuadCull_Forget()
{
    for (Remembered& r : s_remembered) r = Remembered{};
}

bool QuadCull_Rectangle(const SVertexTex* six, const float* m, int vw, int vh, float box[4])
{
    if (vw <= 0 || vh <= 0 || m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return false;
    Placed p;
    if (!Place(six, m, float(vw) * 0.5f, float(vh) * 0.5f, &p) || !p.inDepth) return false;
    box[0] = p.x0, box[1] = p.y0, box[2] = p.x1, box[3] = p.y1;
    return true;
}
