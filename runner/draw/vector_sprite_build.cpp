// A vector sprite made from its data: the dictionary and timeline read, textures and masks made,
// and the sprite's size, box, origin and frame count taken from the timeline.
#include <algorithm>
#include <cmath>

#include "runner/core/little_endian.h"
#include "runner/draw/sprite.h"
#include "runner/draw/vector_sprite.h"

namespace {

// Masks of width x height bytes, made only for a sprite that tests them.
void SetupSWFCollisionMasks(CSprite* s, const SVectorDataBlocks& blocks, int width, int height)
{
    // Runs before the early return, so masks of earlier data are not kept when the new data brings
    // none.
    s->FreeMask();
    if (blocks.masks.empty() || !s->m_preciseCollision) return;
    for (size_t i = 0; i < blocks.masks.size(); ++i) {
        CMask m;
        m.m_mask = VectorData_UnpackMask(blocks.masks[i], blocks.maskBytes[i], width, height);
        m.m_size = int32_t(m.m_mask.size());
        s->m_masks.push_back(std::move(m));
    }
    s->m_masksBuilt = true;
}

}  // namespace

bool CSprite::BuildSWFData(const uint8_t* data, const uint8_t* end, int xorigin, int yorigin)
{
    if (!data) return false;
    auto* built = new SVectorData();
    // Points into the caller's bytes, so textures and masks must be made before this method
    // returns: LoadFromVXSFile frees its buffer right after.
    SVectorDataBlocks blocks;
    if (!VectorData_Read(data, end, built, &blocks)) {
        delete built;
        return false;
    }
    // Reached only after a good read, so a failed one leaves the sprite's present vector data in
    // place.
    ClearSWFData();
    m_vectorData = built;
    VectorData_MakeTextures(built, blocks);

    const SWF_Timeline& t = built->timeline;
    const bool masks = !blocks.masks.empty();
    if (masks) {
        m_width = t.maskWidth;
        m_height = t.maskHeight;
    } else {
        // The reader has already scaled the bounds to pixels, in the order left, right, top,
        // bottom; the casts drop fractions.
        m_width = int32_t(t.bounds[1]);
        m_height = int32_t(t.bounds[3]);
    }
    m_numb = int32_t(t.frames.size());
    m_transparent = true;
    if (!m_vectorInGameData) {
        m_preciseCollision = masks;
        m_bboxMode = BBOX_MODE_AUTOMATIC;
        m_preload = true;
    }
    // A sprite record without precise collision keeps the box and origin it already has.
    if (!m_vectorInGameData || m_preciseCollision) {
        m_bbox = {int32_t(t.bounds[0]), int32_t(t.bounds[2]), int32_t(t.bounds[1]), int32_t(t.bounds[3])};
        m_xorigin = xorigin;
        m_yorigin = yorigin;
    }
    // Has to follow the setting of m_preciseCollision above, which decides whether masks are made.
    SetupSWFCollisionMasks(this, blocks, t.maskWidth, t.maskHeight);

    // Distance from the origin to the farthest box corner: a box of 0..30 by 0..40 with its origin
    // at (0, 0) gives 50.
    float radius = 0;
    for (int32_t cx : {m_bbox.left, m_bbox.right})
        for (int32_t cy : {m_bbox.top, m_bbox.bottom}) {
            const float dx = float(cx - m_xorigin), dy = float(cy - m_yorigin);
            radius = std::max(radius, std::sqrt(dx * dx + dy * dy));
        }
    m_cullRadius = int32_t(radius);
    return true;
}

bool CSprite::LoadVectorRecord(const uint8_t* at, const uint8_t* base, const uint8_t* end)
{
    m_frames.clear();
    if (!at || end - at < 4) return false;
    const int32_t version = LE_I32(at);
    at += 4;
    std::vector<VXTPageEntry*> entries;
    if (version >= 8) {
        if (end - at < 4) return false;
        const int32_t n = LE_I32(at);
        at += 4;
        if (n < 0 || size_t(n) > size_t(end - at) / 4) return false;
        for (int32_t i = 0; i < n; ++i, at += 4) {
            const uint32_t off = LE_U32(at);
            // A zero offset still takes a place, so the indices of later entries stay right; Entry
            // then answers null for it.
            if (off == 0) {
                entries.push_back(nullptr);
                continue;
            }
            if (off > size_t(end - base) || size_t(end - base) - off < sizeof(VXTPageEntry)) return false;
            // Points into the game data, which must outlive this sprite's vector data.
            entries.push_back(reinterpret_cast<VXTPageEntry*>(const_cast<uint8_t*>(base + off)));
        }
    }
    // Set before the build, which reads it to choose the fields it may overwrite.
    m_vectorInGameData = true;
    if (!BuildSWFData(at, end, m_xorigin, m_yorigin)) return false;
    // Attached last because the build replaces m_vectorData.
    m_vectorData->entries = std::move(entries);
    return true;
}

void CSprite::ClearSWFData()
{
    if (!m_vectorData) return;
    // Open shape masks hold a pointer to this data and would be drawn through it later, so they go
    // before the delete.
    VectorData_ForgetShapeMasks(m_vectorData);
    VectorData_FreeTextures(m_vectorData);
    delete m_vectorData;
    m_vectorData = nullptr;
}
