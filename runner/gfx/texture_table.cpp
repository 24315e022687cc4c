/*
 * Keeps textures in slots numbered by id and turns draw calls into quads for the vertex batch.
 * Whatever makes or adopts a texture ends in Fill, which takes a free slot and writes its index
 * into the texture. A draw finds its slot through Live, works out corners, texture coordinates and
 * colours, and hands them to Quad; it returns false when the id has no live texture. Draws by id
 * address the texture from its own corner, while draws by VXTPageEntry address one rectangle of a
 * page and allow for its trimmed margin.
 */
#include "runner/gfx/texture_table.h"

#include <cmath>

#include "runner/core/memory.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/transform.h"

// Slots are held by pointer so that their addresses stay valid while the vector grows.
std::vector<std::unique_ptr<TextureSlot>> tex_textures;
// Kept equal to tex_textures.size(); ids are checked against it, so the two must change together.
int tex_numb = 0;
// Read when a render target is created, so a change affects later ones only.
bool g_createsurfacedepthbuffers = true;

namespace {

// Takes the lowest free slot, so ids are reused: with 0 to 4 made and 2 freed, the next texture is
// 2. An id kept after its free may therefore come to name another texture.
int FreeSlot()
{
    for (int i = 0; i < tex_numb; ++i)
        if (!tex_textures[size_t(i)]->inUse) return i;
    tex_textures.push_back(std::make_unique<TextureSlot>());
    tex_numb = int(tex_textures.size());
    return tex_numb - 1;
}

// Width and height are the logical size in pixels, kept in 16 bits, so neither may pass 32767.
// uPer and vPer turn such pixels into texture coordinates.
int Fill(Texture* t, int width, int height, float uPer, float vPer)
{
    int id = FreeSlot();
    TextureSlot* s = tex_textures[size_t(id)].get();
    s->texture = t;
    s->width = int16_t(width);
    s->height = int16_t(height);
    s->uPerPixel = uPer;
    s->vPerPixel = vPer;
    s->inUse = true;
    t->textureId = id;
    return id;
}

// A size of zero gives 0 instead of a division by zero.
float Recip(int n) { return n > 0 ? 1.0f / float(n) : 0.0f; }

// Stricter than GR_Texture_Get, which also returns slots whose texture was freed.
TextureSlot* Live(int id)
{
    TextureSlot* s = GR_Texture_Get(id);
    return s && s->inUse && s->texture ? s : nullptr;
}

TextureSlot* Live(const VXTPageEntry* e) { return e ? Live(int(e->tp)) : nullptr; }

// Replaces the colour's top byte with alpha, clamped and then cut down, not rounded: 0.5 gives
// 127.5 and so 127.
uint32_t OneColour(uint32_t colour, float alpha)
{
    float a = alpha * 255.0f;
    int byte = a < 0.0f ? 0 : a > 255.0f ? 255 : int(a);
    return (colour & 0xFFFFFFu) | uint32_t(byte) << 24;
}

// One quad: corners top-left, top-right, bottom-right, bottom-left as two triangles.
void Quad(Texture* t, const float (&px)[4], const float (&py)[4], float u0, float v0, float u1, float v1,
          const uint32_t (&c)[4])
{
    auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, t, kLayoutTexture, 6));
    if (!v) return;
    // Each corner is made once and written where the two triangles use it; the depth is read
    // once, since a store through the batch could otherwise alias it.
    const float z = GR_Depth;
    const SVertexTex tl{px[0], py[0], z, c[0], u0, v0}, tr{px[1], py[1], z, c[1], u1, v0};
    const SVertexTex br{px[2], py[2], z, c[2], u1, v1}, bl{px[3], py[3], z, c[3], u0, v1};
    v[0] = tl;
    v[1] = tr;
    v[2] = br;
    v[3] = br;
    v[4] = bl;
    v[5] = tl;
}

// The rectangle of corner offsets (left, top) to (right, bottom) about (x, y), rotated.
void Corners(float x, float y, float left, float top, float right, float bottom, float angle, float threshold,
             float (&px)[4], float (&py)[4])
{
    const float dx[4] = {left, right, right, left}, dy[4] = {top, top, bottom, bottom};
    // Below the threshold, in radians, the offsets are added as they are, so an unturned quad
    // picks up no rounding from sine and cosine. Callers that never turn pass angle 0 and
    // threshold 1.
    bool turn = std::fabs(angle) >= threshold;
    float c = turn ? std::cos(angle) : 1.0f, s = turn ? std::sin(angle) : 0.0f;
    for (int i = 0; i < 4; ++i) {
        // A positive angle takes the right-hand side towards smaller y: at a quarter turn the
        // offset (10, 0) lands on (x, y - 10).
        px[i] = turn ? x + dx[i] * c + dy[i] * s : x + dx[i];
        py[i] = turn ? y - dx[i] * s + dy[i] * c : y + dy[i];
    }
}

void Same(uint32_t colour, uint32_t (&c)[4])
{
    for (uint32_t& k : c) k = colour;
}

void Corners4(const uint32_t* from, uint32_t (&c)[4])
{
    for (int i = 0; i < 4; ++i) c[i] = from[i];
}

// Raises an empty crop to one pixel. This is written into the entry itself, so it holds for every
// later use of the entry.
void RepairTarget(VXTPageEntry* e)
{
    if (e->cropWidth == 0) e->cropWidth = 1;
    if (e->cropHeight == 0) e->cropHeight = 1;
}

// Uses the size the picture has on the page (w, h), while corners are laid out by the crop size;
// the two may differ. With x = 64, w = 32 and a page 256 wide, u runs from 0.25 to 0.375.
void EntryUV(const VXTPageEntry* e, const TextureSlot* s, float* u0, float* v0, float* u1, float* v1)
{
    *u0 = float(e->x) * s->uPerPixel;
    *v0 = float(e->y) * s->vPerPixel;
    *u1 = float(e->x + e->w) * s->uPerPixel;
    *v1 = float(e->y + e->h) * s->vPerPixel;
}

}  // namespace

int GR_Texture_Create_Empty(int width, int height, bool renderTarget, bool extra, int type)
{
    int flags = renderTarget ? eTextureFlag_RenderTarget | (g_createsurfacedepthbuffers ? eTextureFlag_Depth : 0) : 0;
    if (renderTarget && extra) flags |= 8;
    // Types other than 1 and 2 take the ordinary format, among them the 4 that GR_Surface_Create
    // passes.
    int format = type == 1 ? eTextureFormat_Surface1 : type == 2 ? eTextureFormat_Surface2 : eTextureFormat_A8R8G8B8;
    Texture* t = Graphics::CreateTexture(width, height, 0, flags, format);
    // Scaled by the real texture size, which may be larger than the size asked for: 100 pixels in
    // a texture 128 wide end at u = 0.78125, so the unused rest is not drawn.
    return Fill(t, width, height, Recip(t->width), Recip(t->height));
}

int GR_Texture_Create_From_File(const void* block, uint32_t length)
{
    return GR_Texture_Create(block, length, false, false);
}

// The unnamed flag has no effect. Logical size and scale both come from the image's reported size,
// so a whole draw spans 0 to 1.
int GR_Texture_Create(const void* block, uint32_t length, bool, bool scalable)
{
    ImageInfo info{};
    Texture* t = Graphics::CreateTextureFromFile(block, length, &info, eTextureFormat_A8R8G8B8, scalable);
    return Fill(t, info.width, info.height, Recip(info.width), Recip(info.height));
}

// Raw data must be exactly four bytes a pixel, 1024 bytes for 16 x 16; any other length is loaded
// as an image file. The product is taken in 64 bits, where two positive ints times 4 cannot
// overflow.
int GR_Texture_Create_And_Fill(int width, int height, const uint8_t* data, uint32_t length)
{
    ImageInfo info{};
    Texture* t;
    // The length decides: raw pixels even when they happen to begin like an image file.
    if (width > 0 && height > 0 && uint64_t(length) == uint64_t(width) * uint64_t(height) * 4)
        t = Graphics::CreateTextureFromData(data, width, height, &info, eTextureFormat_A8R8G8B8);
    else t = Graphics::CreateTextureFromFile(data, length, &info, eTextureFormat_A8R8G8B8, false);
    // The slot keeps the caller's size, while the coordinates are scaled by the size reported in
    // info.
    return Fill(t, width, height, Recip(info.width), Recip(info.height));
}

int GR_Texture_Add(Texture* texture, int width, int height)
{
    // Fill writes the new id into the texture, so null has to stop here.
    if (!texture) return -1;
    return Fill(texture, width, height, Recip(width), Recip(height));
}

int GR_Texture_Create_Direct(const CBitmap32* b)
{
    if (!b || !b->IsValid()) return -1;
    return GR_Texture_Create_And_Fill(b->GetWidth(), b->GetHeight(), b->Pixels(), b->ByteLength());
}

// Makes a white texture whose alpha is the given byte, so that the draw colour alone decides the
// tint: a byte of 128 becomes 255, 255, 255, 128. The input needs width x height bytes.
int GR_Texture_Create_Bytes(int width, int height, const uint8_t* alpha)
{
    if (width <= 0 || height <= 0 || !alpha) return -1;
    size_t n = size_t(width) * size_t(height);
    auto* rgba = static_cast<uint8_t*>(MemoryManager::Alloc(n * 4, __FILE__, __LINE__, false));
    for (size_t i = 0; i < n; ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    Texture* t = Graphics::CreateTexture(width, height, 0, 0, eTextureFormat_A8R8G8B8);
    Graphics::CopySurface(t, 0, width, height, rgba);
    // The expanded pixels are needed only until CopySurface returns.
    MemoryManager::Free(rgba);
    return Fill(t, width, height, Recip(t->width), Recip(t->height));
}

// The pixels must cover the slot's whole logical size; an id with no live texture is ignored.
void GR_Texture_Fill(int id, const uint8_t* pixels)
{
    if (TextureSlot* s = Live(id)) Graphics::CopySurface(s->texture, 0, s->width, s->height, pixels);
}

// Nothing to ask of the driver on this back end: textures load when first bound.
void GR_Texture_Preload(int) {}
void GR_Texture_Set_Priority(int, float) {}

// Draws by texture pointer with ready-made coordinates, so no slot is looked up and no size is
// applied.
void DrawIt_Color(Texture* t, const float (&x)[4], const float (&y)[4], float u0, float v0, float u1, float v1,
                  uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3)
{
    const uint32_t c[4] = {c0, c1, c2, c3};
    Quad(t, x, y, u0, v0, u1, v1, c);
}

// The slot object stays in the table for FreeSlot to hand out again. Freeing an id twice does
// nothing the second time, unless the id was reused in between.
void GR_Texture_Free(int id)
{
    TextureSlot* s = Live(id);
    if (!s) return;
    Graphics::FreeTexture(s->texture);
    s->texture = nullptr;
    s->inUse = false;
}

bool GR_Texture_Exists(int id) { return Live(id) != nullptr; }

// May return a freed slot, whose texture is null; callers that need a texture must test for it or
// use Live.
TextureSlot* GR_Texture_Get(int id) { return id >= 0 && id < tex_numb ? tex_textures[size_t(id)].get() : nullptr; }

Texture* GR_Texture_Get_Surface(int id)
{
    TextureSlot* s = GR_Texture_Get(id);
    return s ? s->texture : nullptr;
}

// The share of the texture's width that the logical size covers, not a width in pixels: 100 pixels
// of 128 give 0.78125. An id outside the table gives 1.
float GR_Texture_Get_Width(int id)
{
    TextureSlot* s = GR_Texture_Get(id);
    return s ? float(s->width) * s->uPerPixel : 1.0f;
}

float GR_Texture_Get_Height(int id)
{
    TextureSlot* s = GR_Texture_Get(id);
    return s ? float(s->height) * s->vPerPixel : 1.0f;
}

void GR_Texture_Set(int id)
{
    TextureSlot* s = Live(id);
    // An id with no live texture sets null on the stage, so the previous texture does not stay
    // bound.
    Graphics::SetTexture(g_DefaultTextureStage, s ? s->texture : nullptr);
}

void GR_Texture_Init()
{
    // Textures still in use would otherwise outlive the table that was their only owner.
    for (auto& s : tex_textures)
        if (s->inUse && s->texture) Graphics::FreeTexture(s->texture);
    // Ids start again from 0 after this, so ids held elsewhere no longer name their textures.
    tex_textures.clear();
    tex_numb = 0;
    // The white texture went with the rest; it is made again when graphics come up, and after
    // a game load.
    g_SolidWhiteTexture = -1;
    g_SolidWhiteTexturePtr = nullptr;
}

void GR_Texture_End()
{
    // Frees the textures of surfaces too. With the table empty, GR_Surface_FreeAll finds no live
    // slot for its texture ids and frees nothing twice; no texture may be made between the two
    // calls, or an old id could name it.
    GR_Texture_Init();
    GR_Surface_FreeAll();
    EmbeddedImages_Free();
    TextureGroupInfo_Free();
}

bool GR_Texture_Draw_Simple(int id, float x, float y)
{
    TextureSlot* s = Live(id);
    if (!s) return false;
    float px[4], py[4];
    Corners(x, y, 0, 0, s->width, s->height, 0, 1, px, py);
    uint32_t c[4];
    // White with the current draw alpha, since this form takes no colour of its own.
    Same(OneColour(0xFFFFFF, GR_Draw_Get_Alpha()), c);
    Quad(s->texture, px, py, 0, 0, float(s->width) * s->uPerPixel, float(s->height) * s->vPerPixel, c);
    return true;
}

bool GR_Texture_Draw_Simple(VXTPageEntry* e, float x, float y)
{
    TextureSlot* s = Live(e);
    if (!s) return false;
    RepairTarget(e);
    float px[4], py[4], u0, v0, u1, v1;
    // The offset puts the trimmed picture back where it sat in the untrimmed one: drawn at x = 100
    // with an xOffset of 4, its left edge is at 104.
    Corners(x + e->xOffset, y + e->yOffset, 0, 0, e->cropWidth, e->cropHeight, 0, 1, px, py);
    EntryUV(e, s, &u0, &v0, &u1, &v1);
    uint32_t c[4];
    Same(OneColour(0xFFFFFF, GR_Draw_Get_Alpha()), c);
    Quad(s->texture, px, py, u0, v0, u1, v1, c);
    return true;
}

bool GR_Texture_Draw_Pos(VXTPageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                         float y4, uint32_t colour, float alpha)
{
    TextureSlot* s = Live(e);
    if (!s) return false;
    // The corners go top-left, top-right, bottom-right, bottom-left, and are those of the trimmed
    // picture: neither offset nor crop size is applied.
    const float px[4] = {x1, x2, x3, x4}, py[4] = {y1, y2, y3, y4};
    float u0, v0, u1, v1;
    EntryUV(e, s, &u0, &v0, &u1, &v1);
    uint32_t c[4];
    Corners4(Graphics::GetColourArray(colour, alpha), c);
    Quad(s->texture, px, py, u0, v0, u1, v1, c);
    return true;
}

// Here w and h are the final size in pixels, not scales, and the whole logical size is stretched
// over them.
bool GR_Texture_Draw_Stretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha)
{
    TextureSlot* s = Live(id);
    if (!s) return false;
    float px[4], py[4];
    Corners(x, y, 0, 0, w, h, 0, 1, px, py);
    uint32_t c[4];
    Same(OneColour(colour, alpha), c);
    Quad(s->texture, px, py, 0, 0, float(s->width) * s->uPerPixel, float(s->height) * s->vPerPixel, c);
    return true;
}

bool GR_Texture_Draw(int id, float xo, float yo, float x, float y, float xs, float ys, float angle, uint32_t colour,
                     float alpha)
{
    TextureSlot* s = Live(id);
    if (!s) return false;
    // An empty slot is turned for good into 8 x 8 with coordinates 0 to 1, so the draw has an
    // area.
    if (s->width == 0 || s->height == 0) {
        s->width = s->height = 8;
        s->uPerPixel = s->vPerPixel = 1.0f / 8.0f;
    }
    // The origin is in unscaled pixels and lands on (x, y), which is also the point turned about.
    // With xo = 16, xs = 2 and a width of 32, the quad runs from x - 32 to x + 32.
    float left = -xo * xs, top = -yo * ys;
    float px[4], py[4];
    Corners(x, y, left, top, left + float(s->width) * xs, top + float(s->height) * ys, angle, 0.001f, px, py);
    uint32_t c[4];
    Same(OneColour(colour, alpha), c);
    Quad(s->texture, px, py, 0, 0, float(s->width) * s->uPerPixel, float(s->height) * s->vPerPixel, c);
    return true;
}

bool GR_Texture_Draw(VXTPageEntry* e, float xo, float yo, float x, float y, float xs, float ys, float angle,
                     uint32_t colour, float alpha)
{
    TextureSlot* s = Live(e);
    if (!s) return false;
    RepairTarget(e);
    // The origin is counted from the untrimmed corner, so the trimmed margin is taken into account
    // before scaling: xOffset 4, xo 16 and xs 2 put the left edge at -24.
    float left = (float(e->xOffset) - xo) * xs, top = (float(e->yOffset) - yo) * ys;
    float px[4], py[4], u0, v0, u1, v1;
    Corners(x, y, left, top, left + float(e->cropWidth) * xs, top + float(e->cropHeight) * ys, angle, 0.001f, px, py);
    EntryUV(e, s, &u0, &v0, &u1, &v1);
    uint32_t c[4];
    Corners4(Graphics::GetColourArray(colour, alpha), c);
    Quad(s->texture, px, py, u0, v0, u1, v1, c);
    return true;
}

// left and top only choose texels; the part's own top-left corner lands on (x, y) and is the
// pivot. The part is not clipped to the logical size. With left = 32, w = 16 and a texture 128
// wide, u runs from 0.25 to 0.375.
bool GR_Texture_Draw_Part(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                          float angle, uint32_t colour, float alpha)
{
    TextureSlot* s = Live(id);
    if (!s) return false;
    float px[4], py[4];
    Corners(x, y, 0, 0, w * xs, h * ys, angle, 0.001f, px, py);
    uint32_t c[4];
    Same(OneColour(colour, alpha), c);
    Quad(s->texture, px, py, left * s->uPerPixel, top * s->vPerPixel, (left + w) * s->uPerPixel,
         (top + h) * s->vPerPixel, c);
    return true;
}

namespace {

// A part of an entry with its corner colours (top-left, top-right, bottom-right, bottom-left).
bool DrawEntryPart(VXTPageEntry* e, float left, float top, float w, float h, float x, float y, float xs, float ys,
                   float angle, const uint32_t (&c)[4])
{
    TextureSlot* s = Live(e);
    if (!s) return false;
    // The part is given in untrimmed pixels: what lies in the trimmed-away margin is cut off and
    // the position moves along the rotated axes by the amount cut.
    float l, t;
    if (left < e->xOffset) {
        // With xOffset 5, left 2 and w 10, three pixels fall in the margin: w becomes 7 and the
        // position moves by 3 * xs. The signs of the sine and cosine terms must match those in
        // Corners, or a turned part would drift.
        float d = float(e->xOffset) - left;
        w -= d;
        x += std::cos(angle) * d * xs;
        y -= std::sin(angle) * d * ys;
        l = 0;
    } else {
        l = left - float(e->xOffset);
    }
    if (top < e->yOffset) {
        float d = float(e->yOffset) - top;
        h -= d;
        x += std::sin(angle) * d * xs;
        y += std::cos(angle) * d * ys;
        t = 0;
    } else {
        t = top - float(e->yOffset);
    }
    // Cuts what passes the right or bottom edge: with a cropWidth of 20 and l = 15, a w of 10
    // becomes 5.
    if (float(e->cropWidth) < w + l) w = float(e->cropWidth) - l;
    if (float(e->cropHeight) < h + t) h = float(e->cropHeight) - t;
    // A part wholly in the margin draws nothing yet counts as success; false is kept for an entry
    // with no live texture.
    if (w <= 0 || h <= 0) return true;
    float px[4], py[4];
    Corners(x, y, 0, 0, w * xs, h * ys, angle, 0.001f, px, py);
    // Turns crop pixels into page texels, as the page may hold the picture at another size: 16
    // texels for a crop of 32 give 0.5, so l = 8 starts 4 texels in.
    float rx = e->cropWidth ? float(e->w) / float(e->cropWidth) : 1.0f;
    float ry = e->cropHeight ? float(e->h) / float(e->cropHeight) : 1.0f;
    Quad(s->texture, px, py, (float(e->x) + l * rx) * s->uPerPixel, (float(e->y) + t * ry) * s->vPerPixel,
         (float(e->x) + (l + w) * rx) * s->uPerPixel, (float(e->y) + (t + h) * ry) * s->vPerPixel, c);
    return true;
}

// Rounds to nearest where OneColour cuts down: in the default rounding mode an alpha of 0.5 gives
// 128 here and 127 there.
uint8_t AlphaByte(float alpha)
{
    float a = std::nearbyint(alpha * 255.0f);
    return uint8_t(a < 0.0f ? 0 : a > 255.0f ? 255 : a);
}

}  // namespace

bool GR_Texture_Draw_Part(VXTPageEntry* e, float left, float top, float w, float h, float x, float y, float xs,
                          float ys, float angle, uint32_t colour, float alpha)
{
    uint32_t c[4];
    Corners4(Graphics::GetColourArray(colour, alpha), c);
    return DrawEntryPart(e, left, top, w, h, x, y, xs, ys, angle, c);
}

bool GR_Texture_Draw_Part_Color(VXTPageEntry* e, float left, float top, float w, float h, float x, float y, float xs,
                                float ys, float angle, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float alpha)
{
    // The one alpha replaces the top byte of all four corner colours.
    const uint32_t a = uint32_t(AlphaByte(alpha)) << 24;
    const uint32_t c[4] = {(c0 & 0xFFFFFFu) | a, (c1 & 0xFFFFFFu) | a, (c2 & 0xFFFFFFu) | a, (c3 & 0xFFFFFFu) | a};
    return DrawEntryPart(e, left, top, w, h, x, y, xs, ys, angle, c);
}

bool GR_Texture_Draw_Part_Color(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                                float angle, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float alpha)
{
    TextureSlot* s = Live(id);
    if (!s) return false;
    float px[4], py[4];
    // The turning threshold is a tenth of the one used by the other draws, so smaller angles are
    // honoured here.
    Corners(x, y, 0, 0, w * xs, h * ys, angle, 0.0001f, px, py);
    float ab = alpha * 255.0f;
    // Cut down as in OneColour, so the same alpha can come out one lower than in the overload for
    // entries.
    const uint32_t a = uint32_t(ab < 0.0f ? 0 : ab > 255.0f ? 255 : int(ab)) << 24;
    const uint32_t c[4] = {(c0 & 0xFFFFFFu) | a, (c1 & 0xFFFFFFu) | a, (c2 & 0xFFFFFFu) | a, (c3 & 0xFFFFFFu) | a};
    Quad(s->texture, px, py, left * s->uPerPixel, top * s->vPerPixel, (left + w) * s->uPerPixel,
         (top + h) * s->vPerPixel, c);
    return true;
}
