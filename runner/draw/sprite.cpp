/*
 * Keeps the storage behind a sprite's frames consistent while it is built, looked up, copied and
 * released. Non-empty m_frames is in one of two states, told apart by m_localEntries: pointers
 * into the game data, or pointers into the sprite's own m_localTPE. Local frames are built in a
 * chain, bitmaps to textures to page entries, and the three lists share one index. Clear brings
 * back the empty state, and the constructor, the destructor and Assign all go through it.
 */
#include "runner/draw/sprite.h"

#include <cmath>

#include "runner/draw/nine_slice.h"
#include "runner/core/gc.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/texture_value.h"

SSpriteHooks g_SpriteHooks = {};
bool CSprite::ms_ignoreCull = false;

// False while the hook is unset, so the hook table can stay empty.
bool Sprite_NewGeneration() { return g_SpriteHooks.newGeneration && g_SpriteHooks.newGeneration(); }

double Sprite_MathEpsilon() { return g_SpriteHooks.mathEpsilon ? g_SpriteHooks.mathEpsilon() : 0.00001; }

double fwrap(double value, double range)
{
    // fmod keeps the sign of its first argument, so the range is added and the remainder taken
    // again: -30 in 360 gives -30, then 330, while 370 gives 10, then 370, then 10.
    if (range <= 0.0) return value;
    return std::fmod(std::fmod(value, range) + range, range);
}

CSprite::CSprite() { Clear(); }

CSprite::~CSprite() { Clear(); }

// Replaces the held object. With collection on, the old object is not freed here and one proxy
// serves successive objects until null detaches it; with collection off, the old object is freed
// at once.
void CSprite::Set_NineSliceData(CNineSliceData* object)
{
    if (g_fGarbageCollection) {
        // The collector owns the object; the proxy keeps it reachable while the sprite holds it.
        m_nineSlice = object;
        if (object) {
            if (!m_gcProxy) m_gcProxy = new Sprite_GCProxy(this);
            DeterminePotentialRoot(m_gcProxy, object);
        } else if (m_gcProxy) {
            m_gcProxy->Detach();
            m_gcProxy = nullptr;
        }
        return;
    }
    // Setting the object already held must not free it, or the sprite would keep a dangling
    // pointer.
    if (m_nineSlice && m_nineSlice != object) m_nineSlice->Free(false);
    m_nineSlice = object;
}

void CSprite::FreeBitmaps()
{
    for (CBitmap32* b : m_bitmaps) delete b;
    m_bitmaps.clear();
}

void CSprite::FreeLocalEntries()
{
    // Local m_frames point into m_localTPE, so they go before it does; a game-data table is left
    // alone. Entries are unregistered by address, which must happen while the vector still holds
    // them.
    if (m_localEntries) m_frames.clear();
    for (VXTPageEntry& e : m_localTPE) GR_TPE_Unregister(&e);
    m_localTPE.clear();
    m_localEntries = false;
}

void CSprite::Clear()
{
    ClearSWFData();
    // A game-data frame table is only forgotten: its entries belong to the game data.
    FreeLocalEntries();
    FreeBitmaps();
    FreeSkeleton();
    m_sequence = nullptr;
    m_frameSequence = nullptr;
    Set_NineSliceData(nullptr);
    // Textures are released while their ids are still listed; clearing the vector first would lose
    // them.
    FreeTexture();
    m_textures.clear();
    m_frames.clear();
    m_numb = 0;
    m_width = m_height = 1;
    m_xorigin = m_yorigin = 0;
    m_bbox = {0, 0, 0, 0};
    m_bboxMode = BBOX_MODE_AUTOMATIC;
    m_preciseCollision = true;
    m_transparent = true;
    m_smooth = false;
    m_preload = true;
    m_vectorInGameData = false;
    FreeMask();
    m_name = nullptr;
    m_index = 0;
    m_kind = SPRITE_KIND_BITMAP;
}

bool CSprite::NineSliceEnabled() const { return m_nineSlice && m_nineSlice->m_enabled; }

int CSprite::WrapFrame(int frame) const
{
    if (m_numb <= 0) return 0;
    // The remainder takes the sign of the frame: with 4 frames, -1 stays -1 and becomes 3, and 5
    // becomes 1.
    int f = frame % m_numb;
    return f < 0 ? f + m_numb : f;
}

// Freed slots are kept and marked -1, so a second call does not free the same id twice.
void CSprite::FreeTexture()
{
    for (int& t : m_textures)
        if (t != -1) {
            GR_Texture_Free(t);
            t = -1;
        }
}

void CSprite::InitTexture()
{
    FreeTexture();
    m_textures.clear();
    if (FramesInGameData()) return;
    for (CBitmap32* b : m_bitmaps) {
        int id = GR_Texture_Create_And_Fill(b->GetWidth(), b->GetHeight(), b->Pixels(), b->ByteLength());
        if (m_preload) {
            TextureSlot* slot = GR_Texture_Get(id);
            if (slot && slot->texture) Graphics::PrefetchTexture(slot->texture);
        }
        m_textures.push_back(id);
    }
}

void CSprite::InitLocalTPE()
{
    if (FramesInGameData()) return;
    FreeLocalEntries();
    // Both vectors get their full size before any address is taken, since later growth could move
    // the entries that m_frames and the registry point to.
    m_localTPE.resize(m_bitmaps.size());
    m_frames.resize(m_bitmaps.size());
    for (size_t i = 0; i < m_bitmaps.size(); ++i) {
        VXTPageEntry& e = m_localTPE[i];
        const int16_t w = int16_t(m_bitmaps[i]->GetWidth()), h = int16_t(m_bitmaps[i]->GetHeight());
        // The entry covers the whole bitmap at offset 0 and copies the texture id, or -1 without
        // one, so InitTexture has to run first.
        e = VXTPageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(i < m_textures.size() ? m_textures[i] : -1)};
        m_frames[i] = &e;
        // Handed to scripts as the frame's texture, so the resolver must know it as an entry.
        GR_TPE_Register(&e);
    }
    m_localEntries = true;
}

void CSprite::FinishFrames()
{
    InitTexture();
    InitLocalTPE();
    ComputeBoundingBox();
    CreateMask();
}

VXTPageEntry* CSprite::GetTPE(int frame) const
{
    if (m_kind != SPRITE_KIND_BITMAP || m_numb <= 0 || m_frames.empty()) return nullptr;
    int f = WrapFrame(frame);
    return f < int(m_frames.size()) ? m_frames[size_t(f)] : nullptr;
}

int CSprite::GetTextureID(int frame) const
{
    if (m_kind != SPRITE_KIND_BITMAP || m_numb <= 0) return -1;
    int f = WrapFrame(frame);
    return f < int(m_textures.size()) ? m_textures[size_t(f)] : -1;
}

// Unlike GetTPE and GetTextureID, an index outside the frames is not wrapped but gives null.
const CBitmap32* CSprite::GetBitmap32(int frame) const
{
    if (frame < 0 || frame >= m_numb || m_bitmaps.empty() || m_kind != SPRITE_KIND_BITMAP) return nullptr;
    return frame < int(m_bitmaps.size()) ? m_bitmaps[size_t(frame)] : nullptr;
}

IBitmap* CSprite::GetBitmap24(int frame) const
{
    const CBitmap32* b = GetBitmap32(frame);
    return b && g_SpriteHooks.createBitmap24 ? g_SpriteHooks.createBitmap24(b) : nullptr;
}

SSpriteRect CSprite::GetBoundingBoxImg(int frame) const
{
    if (frame < 0 || frame >= m_numb) return {0, 0, 0, 0};
    if (frame < int(m_frames.size()) && m_frames[size_t(frame)]) {
        const VXTPageEntry* e = m_frames[size_t(frame)];
        // Right and bottom lie one past the last pixel: an x offset of 3 and a width of 10 give
        // left 3, right 13.
        return {e->xOffset, e->yOffset, e->xOffset + e->w, e->yOffset + e->h};
    }
    int32_t r[4] = {0, 0, 0, 0};
    if (frame < int(m_bitmaps.size())) m_bitmaps[size_t(frame)]->BoundingBox(r);
    return {r[0], r[1], r[2], r[3]};
}

// For null, itself or a source that is not a bitmap sprite, this sprite stays untouched. Otherwise
// the name, index and sequence end up as Clear leaves them, not taken from the source.
void CSprite::Assign(const CSprite* other)
{
    if (!other || other == this || other->m_kind != SPRITE_KIND_BITMAP) return;
    Clear();
    m_width = other->m_width;
    m_height = other->m_height;
    m_bbox = other->m_bbox;
    m_transparent = other->m_transparent;
    m_smooth = other->m_smooth;
    m_preload = other->m_preload;
    m_bboxMode = other->m_bboxMode;
    m_preciseCollision = other->m_preciseCollision;
    m_xorigin = other->m_xorigin;
    m_yorigin = other->m_yorigin;
    m_numb = other->m_numb;
    m_cullRadius = other->m_cullRadius;
    // Game-data entries are shared by pointer. This comes before InitTexture, which sees the
    // filled table and creates no textures; local frames instead get their own bitmap copies,
    // textures and entries.
    if (other->FramesInGameData()) m_frames = other->m_frames;
    for (const CBitmap32* b : other->m_bitmaps) m_bitmaps.push_back(new CBitmap32(*b));
    InitTexture();
    if (!other->FramesInGameData()) InitLocalTPE();
    CreateMask();
    if (other->m_nineSlice) {
        // A separate object, because without collection each sprite frees the one it holds.
        auto* copy = new CNineSliceData();
        copy->CopySettings(*other->m_nineSlice);
        Set_NineSliceData(copy);
    }
}
