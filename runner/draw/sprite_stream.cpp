// The sprite's stream form, versions 542 and 800. Streams may come from files a player can edit,
// so nothing in them is trusted: bitmaps must hold the pixels they claim, frame counts must fit
// what is left of the stream, and a mask must cover its frame, since precise tests read it at
// frame coordinates.
#include <memory>

#include "runner/core/stream.h"
#include "runner/draw/sprite.h"
#include "runner/gfx/bitmap32.h"

namespace {

constexpr int kMaskVersion = 800;

}  // namespace

bool CSprite::LoadMaskFromStream(int index, CStream* stream)
{
    // Another version leaves the slot as it was; the stream goes on after the word.
    if (stream->ReadInteger() != kMaskVersion) return true;
    const int w = stream->ReadInteger(), h = stream->ReadInteger();
    for (int i = 0; i < 4; ++i) stream->ReadInteger();
    if (index < 0 || index >= int(m_masks.size())) return false;
    if (w != m_width || h != m_height || w <= 0 || h <= 0) return false;
    const size_t n = size_t(w) * size_t(h);
    if (uint64_t(stream->Remaining()) < uint64_t(n) * 4) return false;
    CMask& m = m_masks[size_t(index)];
    m.m_size = int32_t(n);
    m.m_mask.resize(n);
    for (size_t i = 0; i < n; ++i) m.m_mask[i] = stream->ReadBoolean() ? 1 : 0;
    m_masksBuilt = true;
    return true;
}

bool CSprite::LoadFromStream(CStream* stream)
{
    Clear();
    const int version = stream->ReadInteger();
    auto readFrames = [&](int count) {
        // A bitmap takes at least its four header words: a count beyond that cannot be real.
        if (count < 0 || uint64_t(count) * 16 > uint64_t(stream->Remaining())) return false;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<CBitmap32> b(new CBitmap32(stream));
            if (!b->IsValid()) return false;
            m_bitmaps.push_back(b.release());
        }
        return true;
    };
    if (version == 542) {
        m_width = stream->ReadInteger();
        m_height = stream->ReadInteger();
        m_bbox.left = stream->ReadInteger();
        m_bbox.right = stream->ReadInteger();
        m_bbox.bottom = stream->ReadInteger();
        m_bbox.top = stream->ReadInteger();
        m_transparent = stream->ReadBoolean();
        m_smooth = stream->ReadBoolean();
        m_preload = stream->ReadBoolean();
        m_bboxMode = stream->ReadInteger();
        m_preciseCollision = stream->ReadBoolean();
        m_xorigin = stream->ReadInteger();
        m_yorigin = stream->ReadInteger();
        const int count = stream->ReadInteger();
        if (!readFrames(count)) {
            Clear();
            return false;
        }
        m_numb = count;
        InitTexture();
        InitLocalTPE();
        CreateMask();
        return true;
    }
    if (version != 800) return false;
    m_xorigin = stream->ReadInteger();
    m_yorigin = stream->ReadInteger();
    const int count = stream->ReadInteger();
    if (!readFrames(count)) {
        Clear();
        return false;
    }
    m_numb = count;
    for (const CBitmap32* b : m_bitmaps) {
        m_width = b->GetWidth();
        m_height = b->GetHeight();
    }
    m_separateMasks = stream->ReadBoolean();
    if (count > 0) {
        const int masks = m_separateMasks ? count : 1;
        m_masks.assign(size_t(masks), CMask{});
        for (int i = 0; i < masks; ++i)
            if (!LoadMaskFromStream(i, stream)) {
                Clear();
                return false;
            }
    }
    InitTexture();
    InitLocalTPE();
    ComputeBoundingBox();
    return true;
}
