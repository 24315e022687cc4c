// One background: its image from the game data, a file, pixels, a colour or a gradient, and its
// draws through the texture layer.
#include "runner/draw/background.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/little_endian.h"
#include "runner/core/memory.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/image_readers.h"
#include "runner/gfx/texture_tiled.h"

namespace {

constexpr float kPi = 3.1415927f;
// The Draw methods take degrees and the texture layer takes radians: 90 becomes about 1.5708.
float Radians(float degrees) { return degrees * kPi / 180.0f; }

int32_t BackgroundI32(const uint8_t* p) { return int32_t(LE_U32(p)); }

// w x h opaque pixels of a 0xBBGGRR colour, red in the first byte as every upload reads it.
std::vector<uint8_t> ColourPixels(int w, int h, uint32_t colour)
{
    // Both sizes are widened before they are multiplied, so the byte count is not computed in int.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // The low byte of the colour goes first: 0x0000FF gives the bytes FF 00 00, then alpha FF,
        // which is opaque red.
        px[i] = uint8_t(colour), px[i + 1] = uint8_t(colour >> 8), px[i + 2] = uint8_t(colour >> 16);
        px[i + 3] = 255;
    }
    return px;
}

// Mixes each channel on its own: t = 0 gives c1 and t = 1 gives c2. Halfway between 0 and 255 is
// 127.5, which rint takes to 128 in the default rounding mode.
void PutBlend(uint8_t* p, uint32_t c1, uint32_t c2, double t)
{
    for (int k = 0; k < 3; ++k) {
        const double a = double((c1 >> (8 * k)) & 0xFF), b = double((c2 >> (8 * k)) & 0xFF);
        p[k] = uint8_t(std::rint((1 - t) * a + t * b));
    }
    p[3] = 255;
}

// Kinds 0 and 1 run from c1 at the left or top edge towards c2; 2 and 3 run inwards as rectangles
// or ellipses; 4 and 5 have c1 at two opposite edges and c2 towards the middle. Another kind
// leaves the opaque black of the first fill.
std::vector<uint8_t> GradientPixels(int w, int h, uint32_t c1, uint32_t c2, int kind)
{
    std::vector<uint8_t> px = ColourPixels(w, h, 0);
    // Kept as a double so that odd sizes work: 5 x 9 gives 2.5, and the ellipse loop then runs for
    // i = 0, 1 and 2.
    const double half = 0.5 * std::min(w, h);
    auto at = [&](int x, int y) { return px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4; };
    if (kind == 3) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) PutBlend(at(x, y), c1, c2, 0);
        // Ellipses are painted from the largest to the smallest, each over the one before, so the
        // order decides the result. For 8 x 8 the blends are 0, 0.25, 0.5 and 0.75. As i stays
        // below half, both radii stay above zero and the divisions below are defined.
        for (int i = 0; i < half; ++i) {
            const double rx = 0.5 * (w - 2 * i), ry = 0.5 * (h - 2 * i);
            for (int y = i; y <= h - 1 - i; ++y)
                for (int x = i; x <= w - 1 - i; ++x) {
                    const double ex = (x - 0.5 * w) / rx, ey = (y - 0.5 * h) / ry;
                    if (ex * ex + ey * ey <= 1) PutBlend(at(x, y), c1, c2, i / half);
                }
        }
        return px;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double t;
            switch (kind) {
            case 0:
                // The blend stops short of c2: a width of 4 gives 0, 0.25, 0.5 and 0.75.
                t = double(x) / w;
                break;
            case 1:
                t = double(y) / h;
                break;
            case 2:
                // The distance to the nearest edge decides the blend: in a 5 x 5 image the centre
                // pixel has distance 2, and 2 / 2.5 gives 0.8.
                t = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y)) / half;
                break;
            case 4:
                // A width of 4 gives 0, 0.5, 0.5 and 0, the same on both sides.
                t = std::min(x, w - 1 - x) / (0.5 * w);
                break;
            case 5:
                t = std::min(y, h - 1 - y) / (0.5 * h);
                break;
            default:
                continue;  // black
            }
            PutBlend(at(x, y), c1, c2, t);
        }
    return px;
}

}  // namespace

CBackground::~CBackground() { Clear(); }

// Gives back the bitmap and the texture, but only forgets m_tpe: it points either into the game
// data or at m_ownTPE, and neither is a heap object of this class. A second call does no harm, as
// the pointers are null and the texture is -1 by then.
void CBackground::Clear()
{
    delete m_bitmap;
    m_bitmap = nullptr;
    m_tpe = nullptr;
    m_localTPE = false;
    FreeTexture();
    m_width = m_height = 0;
    m_transparent = m_smooth = m_preload = false;
    m_tileWidth = m_tileHeight = 0;
    m_hBorder = m_vBorder = 0;
    m_tileColumns = 0;
}

// Only for objects made with new, and the pointer is dead afterwards. The list sets the slot to
// null or drops it right after this call.
void CBackground::Free()
{
    Clear();
    delete this;
}

// Points into the game data instead of copying it, so the data must outlive the background. No
// bitmap or texture is made here; draws go through the page entry.
bool CBackground::LoadFromChunk(const uint8_t* record, const uint8_t* base, bool newGeneration)
{
    Clear();
    // The entry's offset counts from base, not from the record. Zero means no image, and the size
    // then stays 0 x 0 from Clear.
    const uint32_t entryAt = LE_U32(record + 16);
    m_tpe = entryAt ? reinterpret_cast<VXTPageEntry*>(const_cast<uint8_t*>(base) + entryAt) : nullptr;
    if (m_tpe) m_width = m_tpe->originalWidth, m_height = m_tpe->originalHeight;
    m_transparent = BackgroundI32(record + 4) != 0;
    m_smooth = BackgroundI32(record + 8) != 0;
    m_preload = BackgroundI32(record + 12) != 0;
    // Clear leaves these four fields alone, so without this reset a record with no tileset part
    // would keep the values of an earlier load.
    m_framesPerTile = m_tileCount = 0;
    m_frameTime = 0;
    m_tileIds = nullptr;
    if (newGeneration && BackgroundI32(record + 20) >= 2) {
        m_tileWidth = BackgroundI32(record + 24);
        m_tileHeight = BackgroundI32(record + 28);
        m_hBorder = BackgroundI32(record + 32);
        m_vBorder = BackgroundI32(record + 36);
        m_tileColumns = BackgroundI32(record + 40);
        m_framesPerTile = BackgroundI32(record + 44);
        m_tileCount = BackgroundI32(record + 48);
        // The low half comes first. The high half is widened before the shift, since shifting a
        // 32-bit value by 32 is undefined; halves 1 and 1 give 4294967297.
        m_frameTime = int64_t(uint64_t(LE_U32(record + 56)) | uint64_t(LE_U32(record + 60)) << 32);
        m_tileIds = reinterpret_cast<const int32_t*>(record + 64);
    }
    return true;
}

bool CBackground::LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    int length = 0;
    // A null path or an unset hook counts as a file that could not be read.
    uint8_t* bytes = path && g_SpriteHooks.readFile ? g_SpriteHooks.readFile(path, &length) : nullptr;
    FreeTexture();
    if (bytes) {
        LoadFromFileData(path, bytes, length, transparent, smooth, preload, keepAlpha);
        // The hook's buffer is released with std::free, so a hook has to allocate it with malloc
        // or its kin.
        std::free(bytes);
    }
    return true;
}

// Null too for a background straight from the game data, which has no bitmap until
// GenerateBitmapData makes one.
IBitmap* CBackground::GetBitmap24() const
{
    return m_bitmap && g_SpriteHooks.createBitmap24 ? g_SpriteHooks.createBitmap24(m_bitmap) : nullptr;
}

void CBackground::LoadFromFileData(const char* path, const uint8_t* b, int length, bool transparent, bool smooth,
                                   bool preload, bool keepAlpha)
{
    if (!DecodeData(b, length, transparent, smooth, preload, keepAlpha))
        dbg_csol->Output("Failed to decode background data in %s\n", path ? path : "");
}

bool CBackground::DecodeData(const uint8_t* b, int length, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    // A JPEG or GIF that does not decode is given to the PNG reader all the same.
    if (length >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF &&
        LoadFromJPEGData(b, length, transparent, smooth, preload, keepAlpha))
        return true;
    // Four characters cover both GIF87a and GIF89a. The first bytes of the three signatures
    // differ, so at most one reader is tried for given data. The length is tested before any byte
    // is read.
    if (length >= 4 && std::memcmp(b, "GIF8", 4) == 0 &&
        LoadFromGIFData(b, length, transparent, smooth, preload, keepAlpha))
        return true;
    return length >= 4 && b[0] == 0x89 && std::memcmp(b + 1, "PNG", 3) == 0 &&
           LoadFromPNGData(b, length, transparent, smooth, preload, keepAlpha);
}

bool CBackground::LoadFromJPEGData(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload,
                                   bool keepAlpha)
{
    int w = 0, h = 0;
    uint8_t* p = ReadJPEGFile(bytes, length, &w, &h, false);
    if (!p) return false;
    const bool ok = LoadFromData(p, w, h, transparent, smooth, preload, keepAlpha);
    // The decoded pixels are released once LoadFromData has returned, whether it succeeded or not.
    MemoryManager::Free(p);
    return ok;
}

bool CBackground::LoadFromGIFData(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload,
                                  bool keepAlpha)
{
    int w = 0, h = 0;
    uint8_t* p = ReadGIFFile(bytes, length, &w, &h, false);
    if (!p) return false;
    const bool ok = LoadFromData(p, w, h, transparent, smooth, preload, keepAlpha);
    MemoryManager::Free(p);
    return ok;
}

bool CBackground::LoadFromPNGData(const uint8_t* bytes, int length, bool transparent, bool smooth, bool preload,
                                  bool keepAlpha)
{
    int w = 0, h = 0;
    uint8_t* p = ReadPNGFile(bytes, length, &w, &h, false);
    if (!p) return false;
    const bool ok = LoadFromData(p, w, h, transparent, smooth, preload, keepAlpha);
    // This reader's pixels go back through a call that takes no pointer, unlike the JPEG and GIF
    // ones. It must come after LoadFromData, the last user of p.
    FreePNGFile();
    return ok;
}

bool CBackground::LoadFromData(const uint8_t* rgba, int width, int height, bool transparent, bool smooth, bool preload,
                               bool keepAlpha)
{
    // Refused before anything is cleared, so the background keeps its former image.
    if (!rgba || width <= 0 || height <= 0) return false;
    // Built with transparent and smooth off and alpha kept, so that the caller's options are
    // applied once, in CreateFromBitmap.
    CBitmap32 image(rgba, width, height, false, false, true);
    CreateFromBitmap(&image, transparent, smooth, preload, keepAlpha);
    return true;
}

// The bitmap must not be this background's own, because Clear deletes that one before the argument
// is read.
void CBackground::CreateFromBitmap(const CBitmap32* bitmap, bool transparent, bool smooth, bool preload, bool keepAlpha)
{
    Clear();
    // Set after Clear, which turns all three off.
    m_transparent = transparent, m_smooth = smooth, m_preload = preload;
    m_width = bitmap->GetWidth(), m_height = bitmap->GetHeight();
    const int limit = Graphics::GetMaxTextureSize();
    // An image that is too large becomes a plain red one, cut to the limit on each side, and the
    // load still counts as done: with a limit of 4096, 5000 x 300 gives 4096 x 300 red pixels. A
    // limit of 0 or less switches the test off.
    if (limit > 0 && (m_width > limit || m_height > limit)) {
        dbg_csol->Output("Error creating background: image width or height exceeds maximum texture size of %d\n",
                         limit);
        m_width = std::min(m_width, limit), m_height = std::min(m_height, limit);
        std::vector<uint8_t> red = ColourPixels(m_width, m_height, 0x0000FF);
        SetBitmap(new CBitmap32(red.data(), m_width, m_height, false, false, true));
    } else {
        SetBitmap(new CBitmap32(bitmap->Pixels(), m_width, m_height, transparent, smooth, keepAlpha));
    }
    // The texture comes first, because the page entry records its id.
    InitTexture();
    InitLocalTPE();
}

void CBackground::CreateColor(int width, int height, uint32_t colour, bool preload)
{
    Clear();
    // Sizes below 1 become 1, so there is at least one pixel to upload.
    m_width = std::max(1, width), m_height = std::max(1, height);
    m_preload = preload;
    std::vector<uint8_t> px = ColourPixels(m_width, m_height, colour);
    SetBitmap(new CBitmap32(px.data(), m_width, m_height, false, false, true));
    InitTexture();
    InitLocalTPE();
}

void CBackground::CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind, bool preload)
{
    Clear();
    // The lower bound of 1 also keeps the divisions by width and height in GradientPixels away
    // from zero.
    m_width = std::max(1, width), m_height = std::max(1, height);
    m_preload = preload;
    std::vector<uint8_t> px = GradientPixels(m_width, m_height, colour1, colour2, kind);
    SetBitmap(new CBitmap32(px.data(), m_width, m_height, false, false, true));
    InitTexture();
    InitLocalTPE();
}

// Needs a bitmap on both sides. A background that still draws from the game data must go through
// GenerateBitmapData first.
void CBackground::SetAlphaFromBackground(const CBackground* other)
{
    if (!m_bitmap || !other || !other->m_bitmap) {
        dbg_csol->Output("Both bitmaps need to be duplicated first\n");
        return;
    }
    m_bitmap->SetAlphaFromBitmap(other->m_bitmap);
    // The changed pixels need a new texture, and the local entry is then rebuilt with the new id.
    InitTexture();
    InitLocalTPE();
}

// Takes ownership of the bitmap. Passing the one already held would delete it and keep the dead
// pointer.
void CBackground::SetBitmap(CBitmap32* bitmap)
{
    delete m_bitmap;
    m_bitmap = bitmap;
}

// Replaces the texture with one made from the bitmap. Without a bitmap the id stays -1, which is
// the normal state of a background that draws through a game-data entry.
void CBackground::InitTexture()
{
    FreeTexture();
    if (!m_bitmap) return;
    m_texture = GR_Texture_Create_And_Fill(m_bitmap->GetWidth(), m_bitmap->GetHeight(), m_bitmap->Pixels(),
                                           m_bitmap->ByteLength());
    if (m_preload)
        if (TextureSlot* slot = GR_Texture_Get(m_texture); slot && slot->texture)
            Graphics::PrefetchTexture(slot->texture);
}

void CBackground::InitLocalTPE()
{
    // An entry from the game data is never replaced here; a local one is rebuilt, since its size
    // or texture id may have changed.
    if (m_tpe && !m_localTPE) return;
    if (!m_bitmap) return;
    const int16_t w = int16_t(m_bitmap->GetWidth()), h = int16_t(m_bitmap->GetHeight());
    // The entry covers the whole texture: a 64 x 32 image in texture 5 gives 0, 0, 64, 32, 0, 0,
    // 64, 32, 64, 32, 5. The values are cut to 16 bits, so sizes and id must not exceed 32767.
    m_ownTPE = VXTPageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(m_texture)};
    // The pointer leads into this very object, so it cannot be handed to another background;
    // Assign builds a new entry instead.
    m_tpe = &m_ownTPE;
    m_localTPE = true;
}

void CBackground::FreeTexture()
{
    // Id 0 is a real texture; only negative ids mean none.
    if (m_texture >= 0) GR_Texture_Free(m_texture);
    m_texture = -1;
}

// The other background must be a different object and not null, since Clear runs before its fields
// are read.
void CBackground::Assign(const CBackground* other)
{
    Clear();
    m_width = other->m_width, m_height = other->m_height;
    m_transparent = other->m_transparent, m_smooth = other->m_smooth, m_preload = other->m_preload;
    // A game-data entry can be shared by pointer. A local one lies inside the other object and
    // would die with it.
    if (other->m_tpe && !other->m_localTPE) m_tpe = other->m_tpe;
    if (other->m_bitmap) SetBitmap(new CBitmap32(*other->m_bitmap));
    InitTexture();
    if (!other->m_tpe || other->m_localTPE) InitLocalTPE();
}

bool CBackground::GenerateBitmapData()
{
    // Only a background that has an entry and no bitmap yet is converted.
    if (m_bitmap || !m_tpe) return false;
    const VXTPageEntry* e = m_tpe;
    TextureSlot* slot = GR_Texture_Get(e->tp);
    bool decoded = false;
    const uint8_t* page =
        slot && slot->inUse && slot->texture ? GetCPUSideTextureData(slot->texture, &decoded) : nullptr;
    // The entry's rectangle must lie wholly inside the page, or the copy would read past its
    // pixels. A page that was decoded for this call is released on this way out too.
    if (!page || e->x < 0 || e->y < 0 || e->x + e->w > slot->texture->width || e->y + e->h > slot->texture->height) {
        if (decoded) FreePNGFile();
        return false;
    }
    // How many times smaller the image is stored on the page than it is drawn: a crop width of 256
    // stored 128 wide gives 2. It is at least 1, as it divides below.
    const int s = std::max(1, m_width > 0 ? e->cropWidth / std::max<int>(1, e->w) : 1);
    auto* b = new CBitmap32(std::max(1, e->originalWidth / s), std::max(1, e->originalHeight / s));
    const int ox = e->xOffset / s, oy = e->yOffset / s;
    // Also bounded by the bitmap, because the divisions by s round down and the offset plus the
    // stored size can pass its edge.
    for (int y = 0; y < e->h && oy + y < b->GetHeight(); ++y)
        for (int x = 0; x < e->w && ox + x < b->GetWidth(); ++x)
            std::memcpy(b->Pixels() + (size_t(oy + y) * size_t(b->GetWidth()) + size_t(ox + x)) * 4,
                        page + (size_t(e->y + y) * size_t(slot->texture->width) + size_t(e->x + x)) * 4, 4);
    if (decoded) FreePNGFile();
    SetBitmap(b);
    // Dropped so that InitLocalTPE does not take it for a game-data entry to keep and return
    // early.
    m_tpe = nullptr;
    InitTexture();
    InitLocalTPE();
    // The bitmap is s times smaller than the image is drawn, so the entry's drawn sizes are scaled
    // back up: with s = 2, a 256 wide bitmap keeps w = 256 but gets a crop width of 512.
    m_ownTPE.cropWidth = int16_t(m_ownTPE.cropWidth * s), m_ownTPE.cropHeight = int16_t(m_ownTPE.cropHeight * s);
    m_ownTPE.originalWidth = m_ownTPE.cropWidth, m_ownTPE.originalHeight = m_ownTPE.cropHeight;
    return true;
}

// In this and the other draws the page entry wins; the bare texture id serves only when there is
// none.
bool CBackground::DrawSimple(float x, float y)
{
    return m_tpe ? GR_Texture_Draw_Simple(m_tpe, x, y) : GR_Texture_Draw_Simple(m_texture, x, y);
}

bool CBackground::Draw(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    const float a = Radians(angle);
    return m_tpe ? GR_Texture_Draw(m_tpe, 0, 0, x, y, xscale, yscale, a, colour, alpha)
                 : GR_Texture_Draw(m_texture, 0, 0, x, y, xscale, yscale, a, colour, alpha);
}

bool CBackground::DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha)
{
    // Refuses empty or negative targets, and a background without a size, which would make the
    // scale a division by zero.
    if (width <= 0 || height <= 0 || m_width <= 0 || m_height <= 0) return false;
    // The size turns into a scale: a width of 200 for a 100 wide background gives 2.
    return Draw(x, y, width / float(m_width), height / float(m_height), 0, colour, alpha);
}

bool CBackground::DrawPart(float left, float top, float width, float height, float x, float y, float xscale,
                           float yscale, uint32_t colour, float alpha)
{
    return m_tpe ? GR_Texture_Draw_Part(m_tpe, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha)
                 : GR_Texture_Draw_Part(m_texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

bool CBackground::DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale,
                              float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                              float alpha)
{
    const float a = Radians(angle);
    return m_tpe ? GR_Texture_Draw_Part_Color(m_tpe, left, top, width, height, x, y, xscale, yscale, a, c1, c2, c3, c4,
                                              alpha)
                 : GR_Texture_Draw_Part_Color(m_texture, left, top, width, height, x, y, xscale, yscale, a, c1, c2, c3,
                                              c4, alpha);
}

bool CBackground::DrawTiled(float x, float y, float xscale, float yscale, bool tileAcross, bool tileDown, float left,
                            float top, float width, float height, uint32_t colour, float alpha)
{
    return m_tpe ? GR_Texture_Draw_Tiled(m_tpe, 0, 0, x, y, xscale, yscale, tileAcross, tileDown, left, top, width,
                                         height, colour, alpha)
                 : GR_Texture_Draw_Tiled(m_texture, 0, 0, x, y, xscale, yscale, tileAcross, tileDown, left, top, width,
                                         height, colour, alpha);
}
