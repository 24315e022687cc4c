// A sprite from its record in the game data. Records are read in place: the frame table points at
// page entries of the game data and the packed masks stay there until first used. Every word is
// checked against the end of the data, so a record cut short or pointing outside is refused.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/draw/nine_slice.h"
#include "runner/draw/sprite.h"

namespace {

struct RecordReader {
    const uint8_t* base;
    const uint8_t* end;
    const uint8_t* at;
    bool ok = true;

    int32_t Word()
    {
        if (!ok || at < base || end - at < 4) {
            ok = false;
            return 0;
        }
        int32_t v;
        std::memcpy(&v, at, 4);
        at += 4;
        return v;
    }
    float Real()
    {
        int32_t w = Word();
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    }
    // A file offset with room for n bytes behind it; null for 0 or an offset outside.
    const uint8_t* Offset(uint32_t off, size_t n)
    {
        if (off == 0) return nullptr;
        if (off > size_t(end - base) || size_t(end - base) - off < n) {
            ok = false;
            return nullptr;
        }
        return base + off;
    }
};

size_t PackedMaskBytes(int width, int height) { return size_t((width + 7) / 8) * size_t(height > 0 ? height : 0); }

}  // namespace

void CSprite::ComputeCullRadius()
{
    const float dx[2] = {float(m_xorigin), float(m_width - m_xorigin)};
    const float dy[2] = {float(m_yorigin), float(m_height - m_yorigin)};
    int r = 0;
    for (float x : dx)
        for (float y : dy) r = std::max(r, int(std::ceil(std::sqrt(x * x + y * y))));
    m_cullRadius = r;
}

bool CSprite::LoadFromChunk(const uint8_t* record, const uint8_t* base, const uint8_t* end, bool newGeneration)
{
    Clear();
    RecordReader r{base, end, record};
    r.Word();  // the name: the sprite list reads it
    m_width = r.Word();
    m_height = r.Word();
    m_bbox.left = r.Word();
    m_bbox.right = r.Word();
    m_bbox.bottom = r.Word();
    m_bbox.top = r.Word();
    m_transparent = r.Word() != 0;
    m_smooth = r.Word() != 0;
    m_preload = r.Word() != 0;
    m_bboxMode = r.Word();
    const int32_t collision = r.Word();
    m_preciseCollision = collision == 1;
    m_rotatedRect = collision == 2;
    m_xorigin = r.Word();
    m_yorigin = r.Word();
    int32_t frames = r.Word();
    if (!r.ok) return false;
    if (m_width < 0 || m_height < 0) return false;

    uint32_t sequenceAt = 0, nineSliceAt = 0;
    bool frameData = true;
    if (frames == -1) {
        const int32_t version = r.Word();
        m_kind = r.Word();
        frames = 0;
        if (newGeneration) {
            m_playbackSpeed = r.Real();
            m_playbackSpeedType = r.Word();
            if (version >= 2) sequenceAt = uint32_t(r.Word());
            if (version >= 3) nineSliceAt = uint32_t(r.Word());
        }
        if (m_kind == SPRITE_KIND_BITMAP) {
            if (newGeneration) frames = r.Word();
        } else if (m_kind == SPRITE_KIND_VECTOR) {
            frameData = false;
            if (!r.ok || !LoadVectorRecord(r.at, base, end)) return false;
        } else {
            // A skeleton sprite's block takes the place of frames; a kind we do not know keeps
            // no frames and draws nothing.
            frameData = false;
            if (m_kind == SPRITE_KIND_SKELETON && !LoadSkeletonBlock(r.at, end)) return false;
        }
    } else {
        m_kind = SPRITE_KIND_BITMAP;
        if (newGeneration && frames == 0) frames = r.Word();
    }
    if (!r.ok) return false;

    if (frameData) {
        if (frames < 0 || size_t(frames) > size_t(end - r.at) / 4) return false;
        m_numb = frames;
        m_frames.assign(size_t(frames), nullptr);
        for (int i = 0; i < frames; ++i) {
            uint32_t off = uint32_t(r.Word());
            m_frames[size_t(i)] = reinterpret_cast<VXTPageEntry*>(const_cast<uint8_t*>(r.Offset(off, 22)));
        }
        const int32_t masks = r.Word();
        if (!r.ok || masks < 0) return false;
        const size_t each = PackedMaskBytes(m_width, m_height);
        if (masks > 0) {
            // Even masks of no bytes must be counted by the data: each one is a mask to unpack.
            if (size_t(masks) > size_t(end - r.at) / std::max<size_t>(each, 1)) return false;
            m_packedMasks = r.at;
            m_packedMasksEnd = r.at + each * size_t(masks);
            r.at = m_packedMasksEnd;
        } else {
            m_packedMasks = m_packedMasksEnd = nullptr;
        }
        m_packedMaskCount = masks;
        m_separateMasks = masks == frames;
        ComputeCullRadius();
    }

    if (newGeneration && sequenceAt) {
        // The sequence reader arrives with sequence-driven sprites; the record is remembered so
        // that drawing already knows the sprite is driven by one.
        m_sequence = r.Offset(sequenceAt, 4);
        if (!r.ok) return false;
    }
    if (newGeneration && nineSliceAt) {
        RecordReader n{base, end, r.Offset(nineSliceAt, 40)};
        if (!r.ok) return false;
        auto* nine = new CNineSliceData();
        nine->m_left = n.Word();
        nine->m_top = n.Word();
        nine->m_right = n.Word();
        nine->m_bottom = n.Word();
        nine->m_enabled = n.Word() != 0;
        for (int32_t& mode : nine->m_tileMode) mode = n.Word();
        nine->m_dirty = true;
        Set_NineSliceData(nine);
    }
    return true;
}
