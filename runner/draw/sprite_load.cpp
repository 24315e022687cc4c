// Sprites made at run time: from image files and bytes, from pixels and bitmaps, and the edits of
// local frames. Every one of these owns its frames.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/image_readers.h"

void CSprite::LoadStrip(const uint8_t* rgba, int width, int height, bool transparent, bool smooth, int frames,
                        bool keepAlpha)
{
    // Cuts a horizontal strip into equal frames: 200 pixels with 4 frames give 50 each. Columns
    // left over by the division are dropped, so a width of 10 with 3 frames uses only the first 9.
    Clear();
    m_transparent = transparent;
    m_smooth = smooth;
    // At least one frame, which also keeps the division below from dividing by zero.
    m_numb = frames < 1 ? 1 : frames;
    if (!rgba || width <= 0 || height <= 0) {
        dbg_csol->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        m_numb = 0;
        return;
    }
    m_width = width / m_numb;
    m_height = height;
    // Keeping the alpha switches off both the transparency and the smoothing of the pixels, though
    // the sprite's own flags still record what was asked for.
    CBitmap32 full(rgba, width, height, !keepAlpha && transparent, !keepAlpha && smooth, keepAlpha);
    for (int i = 0; i < m_numb; ++i) m_bitmaps.push_back(new CBitmap32(full, i * m_width, 0, m_width, m_height));
}

bool CSprite::LoadFromData(const uint8_t* rgba, int width, int height, int frames, bool precise, bool transparent,
                           bool smooth, int xorigin, int yorigin, bool keepAlpha)
{
    // Plain pixels hold one image, never an animation: they always make a strip.
    LoadStrip(rgba, width, height, transparent, smooth, frames, keepAlpha);
    // A strip wider than its frame count leaves frames of no width: nothing to make of them.
    for (CBitmap32* b : m_bitmaps)
        if (!b->IsValid()) {
            // For example, 5 pixels shared by 8 frames give a frame width of 0. Clearing leaves no
            // half-made sprite behind.
            Clear();
            return false;
        }
    m_bboxMode = BBOX_MODE_AUTOMATIC;
    m_preload = true;
    m_preciseCollision = precise;
    m_xorigin = xorigin;
    m_yorigin = yorigin;
    // Runs last, once the frames, box mode, precision and origin are all set.
    FinishFrames();
    return true;
}

bool CSprite::LoadFromPNGData(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                              int xorigin, int yorigin, bool keepAlpha)
{
    int w = 0, h = 0;
    uint8_t* p = ReadPNGFile(bytes, length, &w, &h, false);
    if (!p) return false;
    bool ok = LoadFromData(p, w, h, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    // The pixels belong to the PNG reader and are given back through its own call, after
    // LoadFromData has finished with them. The JPEG and GIF buffers go through MemoryManager
    // instead.
    FreePNGFile();
    return ok;
}

bool CSprite::LoadFromJPEGData(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                               int xorigin, int yorigin, bool keepAlpha)
{
    int w = 0, h = 0;
    uint8_t* p = ReadJPEGFile(bytes, length, &w, &h, false);
    if (!p) return false;
    bool ok = LoadFromData(p, w, h, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    MemoryManager::Free(p);
    return ok;
}

bool CSprite::LoadFromGIFData(const void* bytes, int length, int frames, bool precise, bool transparent, bool smooth,
                              int xorigin, int yorigin, bool keepAlpha)
{
    int w = 0, h = 0;
    uint8_t* p = ReadGIFFile(bytes, length, &w, &h, false);
    if (!p) return false;
    bool ok = LoadFromData(p, w, h, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    MemoryManager::Free(p);
    return ok;
}

bool CSprite::LoadFromFile(const char* path, int frames, bool precise, bool transparent, bool smooth, bool, int xorigin,
                           int yorigin, bool keepAlpha)
{
    // The skeleton loader gets the first try, and its success ends the load before Clear could
    // wipe the result.
    if (LoadSkeletonFromFile(path)) return true;
    Clear();
    if (!path || !g_SpriteHooks.readFile) return false;
    int length = 0;
    // The hook's buffer is released with std::free below, so it has to come from malloc.
    uint8_t* bytes = g_SpriteHooks.readFile(path, &length);
    if (!bytes) return false;
    const auto* b = bytes;
    bool ok = false;
    // The length is tested before the bytes are looked at, so very short files are not read past
    // their end.
    if (length >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        ok = LoadFromJPEGData(bytes, length, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    if (!ok && length >= 4 && std::memcmp(b, "GIF8", 4) == 0)
        ok = LoadFromGIFData(bytes, length, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    // PNG is the fallback, both for data with no known start and for a JPEG or GIF that failed to
    // decode.
    if (!ok) ok = LoadFromPNGData(bytes, length, frames, precise, transparent, smooth, xorigin, yorigin, keepAlpha);
    std::free(bytes);
    return ok;
}

void CSprite::CreateFromBitmap(const CBitmap32* bitmap, bool precise, bool transparent, bool smooth, bool preload,
                               int xorigin, int yorigin, bool keepAlpha)
{
    // Name and index say where the sprite sits in the list, so they are carried across Clear.
    const char* name = m_name;
    const int index = m_index;
    Clear();
    m_name = name;
    m_index = index;
    // Without a valid bitmap the sprite stays cleared, with no frames.
    if (!bitmap || !bitmap->IsValid()) return;
    m_numb = 1;
    m_width = bitmap->GetWidth();
    m_height = bitmap->GetHeight();
    m_bboxMode = BBOX_MODE_AUTOMATIC;
    m_preciseCollision = precise;
    m_transparent = transparent;
    m_smooth = smooth;
    m_preload = preload;
    m_xorigin = xorigin;
    m_yorigin = yorigin;
    m_bitmaps.push_back(
        new CBitmap32(bitmap->Pixels(), m_width, m_height, !keepAlpha && transparent, !keepAlpha && smooth, keepAlpha));
    FinishFrames();
}

namespace {

// Frame edits only work on frames the sprite owns.
bool OwnsFrames(const CSprite* s) { return !s->m_bitmaps.empty() && !s->FramesInGameData(); }

}  // namespace

void CSprite::AddFromBitmap(const CBitmap32* bitmap, bool transparent, bool smooth, bool keepAlpha)
{
    if (!bitmap || !bitmap->IsValid()) return;
    // The first frame fixes the sprite's size. Later ones are stretched to it, so a 32x32 bitmap
    // added to a 64x64 sprite becomes 64x64.
    if (m_numb <= 0) {
        m_width = bitmap->GetWidth();
        m_height = bitmap->GetHeight();
    }
    auto* frame = new CBitmap32(bitmap->Pixels(), bitmap->GetWidth(), bitmap->GetHeight(), !keepAlpha && transparent,
                                !keepAlpha && smooth, keepAlpha);
    frame->Stretch(m_width, m_height);
    m_bitmaps.push_back(frame);
    m_numb = int(m_bitmaps.size());
    // The old page entries and frame pointers describe the previous set of frames. They are
    // dropped so that FinishFrames starts from the new one.
    FreeLocalEntries();
    m_frames.clear();
    FinishFrames();
}

void CSprite::AddFromSprite(const CSprite* other)
{
    // A sprite with no frames at all is accepted as the destination and takes the source's size
    // below. One whose frames belong to the game data is refused.
    if (!OwnsFrames(this) && m_numb > 0) {
        VXError("sprite_merge() requires the destination sprite to have been duplicated");
        return;
    }
    if (!other || !OwnsFrames(other)) {
        VXError("sprite_merge() requires the source sprite to have been duplicated");
        return;
    }
    if (m_numb <= 0) {
        m_width = other->m_width;
        m_height = other->m_height;
    }
    for (const CBitmap32* b : other->m_bitmaps) {
        // Frames are copied, so neither sprite depends on the other's bitmaps afterwards.
        auto* copy = new CBitmap32(*b);
        copy->Stretch(m_width, m_height);
        m_bitmaps.push_back(copy);
    }
    m_numb = int(m_bitmaps.size());
    FinishFrames();
}

void CSprite::SetAlphaFromSprite(const CSprite* other)
{
    // Also guards the modulo below, together with the source's ownership test: the source has at
    // least one bitmap by then.
    if (!other || other->m_numb <= 0) return;
    if (!OwnsFrames(this)) {
        VXError("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
        return;
    }
    if (!OwnsFrames(other)) {
        VXError("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
        return;
    }
    // A shorter source repeats: 5 frames taking alpha from 2 use source frames 0, 1, 0, 1, 0.
    for (size_t i = 0; i < m_bitmaps.size(); ++i)
        m_bitmaps[i]->SetAlphaFromBitmap(other->m_bitmaps[i % other->m_bitmaps.size()]);
    // The textures and their entries are made again, since the bitmaps behind them have changed.
    InitTexture();
    InitLocalTPE();
}
