// Bounding boxes and collision masks: one byte per frame pixel, so every precise test is one
// array read per pixel; game-data masks are expanded from their 1-bit rows once, on first use.
#include <algorithm>
#include <climits>
#include <cstring>

#include "runner/draw/sprite.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/image_readers.h"

int g_ColMasksDBG = 0;

namespace {

bool Solid(const CBitmap32* b, int x, int y, uint32_t tolerance)
{
    // Alpha is moved to the top byte, so the tolerance is compared on the full 32-bit scale. Alpha
    // 1 becomes 16777216, hence a tolerance of 0 accepts every pixel that is not fully
    // transparent.
    return (uint32_t(b->Alpha(x, y)) << 24) > tolerance;
}

}  // namespace

void CSprite::FreeMask()
{
    m_masks.clear();
    // Resetting the flag lets UnpackWADMask expand the packed masks again when they are next
    // needed.
    m_masksBuilt = false;
}

void CSprite::SetBoundingBox(const SSpriteRect& rect)
{
    // In the other modes the box is computed, so a box set by hand is ignored.
    if (m_bboxMode == BBOX_MODE_MANUAL) m_bbox = rect;
}

void CSprite::SetBoundingBoxMode(int mode)
{
    if (mode < BBOX_MODE_AUTOMATIC || mode > BBOX_MODE_MANUAL || mode == m_bboxMode) return;
    m_bboxMode = mode;
    ComputeBoundingBox();
}

void CSprite::ComputeBoundingBox()
{
    // Done before the early returns, so it happens in every mode, manual included.
    ComputeCullRadius();
    if (m_bboxMode == BBOX_MODE_MANUAL) return;
    // Box edges are inclusive: a 64x32 frame gives 0, 0, 63, 31. An opaque sprite needs no pixel
    // scan, as it fills its frame.
    if (m_bboxMode == BBOX_MODE_FULL || !m_transparent) {
        m_bbox = {0, 0, m_width - 1, m_height - 1};
        return;
    }
    if (m_numb <= 0) {
        m_bbox = {0, 0, 0, 0};
        return;
    }
    if (m_kind == SPRITE_KIND_VECTOR) return;
    if (m_bboxMode != BBOX_MODE_AUTOMATIC) return;
    // Frames that exist only on texture pages are decoded first. If no bitmap comes of it, the
    // previous box stays.
    if (m_bitmaps.empty()) GenerateBitmapData();
    if (m_bitmaps.empty()) return;
    // Starts inside out, so the first frame's box takes over through min and max. The result
    // covers the visible pixels of all frames.
    SSpriteRect b = {m_width - 1, m_height - 1, 0, 0};
    for (const CBitmap32* bm : m_bitmaps) {
        if (!bm) continue;
        int32_t r[4];
        bm->BoundingBox(r);
        b.left = std::min(b.left, r[0]);
        b.top = std::min(b.top, r[1]);
        b.right = std::max(b.right, r[2]);
        b.bottom = std::max(b.bottom, r[3]);
    }
    m_bbox = b;
}

void CSprite::SetCollisionChecking(bool precise)
{
    if (precise == m_preciseCollision) return;
    m_preciseCollision = precise;
    if (m_kind == SPRITE_KIND_BITMAP) CreateMask();
}

void CSprite::CreateMask()
{
    FreeMask();
    // An opaque sprite gets no mask, since each of its pixels would be solid. m_masksBuilt then
    // stays false.
    if (!m_preciseCollision || !m_transparent || m_numb <= 0 || m_kind != SPRITE_KIND_BITMAP) return;
    // Masks of game-data frames come from UnpackWADMask instead.
    if (FramesInGameData() || m_bitmaps.empty()) return;
    const size_t size = size_t(m_width) * size_t(m_height);
    m_masks.resize(m_bitmaps.size());
    for (size_t i = 0; i < m_bitmaps.size(); ++i) {
        CMask& m = m_masks[i];
        m.m_size = int32_t(size);
        m.m_mask.assign(size, 0);
        const CBitmap32* b = m_bitmaps[i];
        // A bitmap may be smaller than the frame. The pixels it does not cover keep the 0 set
        // above, and rows are still spaced by m_width.
        const int w = std::min(m_width, b->GetWidth()), h = std::min(m_height, b->GetHeight());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) m.m_mask[size_t(y) * size_t(m_width) + size_t(x)] = b->Alpha(x, y) != 0;
    }
    m_masksBuilt = true;
}

namespace {

// Writes one mask of the sprite's frame size from the box or the bitmap, then unites it with
// `previous` when given.
void TMaskCreate(const CMask* previous, CMask* target, const CBitmap32* bitmap, int width, int height,
                 const SSpriteRect& box, int kind, uint32_t tolerance)
{
    std::vector<uint8_t>& m = target->m_mask;
    // The caller must already have sized the mask to width * height; this only resets its
    // contents.
    std::fill(m.begin(), m.end(), 0);
    auto at = [&](int x, int y) -> uint8_t& { return m[size_t(y) * size_t(width) + size_t(x)]; };
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    if (kind == MASK_KIND_PRECISE) {
        if (bitmap) {
            const int w = std::min(width, bitmap->GetWidth()), h = std::min(height, bitmap->GetHeight());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) at(x, y) = Solid(bitmap, x, y, tolerance);
        }
    } else if (kind == MASK_KIND_RECTANGLE) {
        if (box.right >= box.left && box.bottom >= box.top)
            for (int y = box.top; y <= box.bottom; ++y)
                for (int x = box.left; x <= box.right; ++x)
                    if (inside(x, y)) at(x, y) = 1;
    } else if (kind == MASK_KIND_ELLIPSE || kind == MASK_KIND_DIAMOND) {
        // The half pixel added to each radius keeps the edge pixels in. For a box from 0 to 8 the
        // centre is 4 and the radius 4.5, so column 0 on the centre row has u = -0.89 and is
        // solid, while the corner sums to about 1.58 as an ellipse and is not.
        const int cy = (box.top + box.bottom) / 2, cx = (box.left + box.right) / 2;
        const double ry = cy - box.top + 0.5, rx = cx - box.left + 0.5;
        if (rx > 0 && ry > 0)
            for (int y = box.top; y <= box.bottom; ++y)
                for (int x = box.left; x <= box.right; ++x) {
                    if (!inside(x, y)) continue;
                    const double u = (x - cx) / rx, v = (y - cy) / ry;
                    const bool solid =
                        kind == MASK_KIND_ELLIPSE ? u * u + v * v < 1.0 : std::abs(u) + std::abs(v) < 1.0;
                    if (solid) at(x, y) = 1;
                }
    }
    // Only solid pixels are carried over, so uniting can add to the mask but never clears
    // anything.
    if (previous)
        for (size_t i = 0; i < m.size() && i < previous->m_mask.size(); ++i)
            if (previous->m_mask[i]) m[i] = 1;
}

// Trims a local page entry to the frame's visible pixels, so drawing skips the empty margin.
void TrimEntry(VXTPageEntry* e, const CBitmap32* b)
{
    int minx = INT_MAX, miny = INT_MAX, maxx = INT_MIN, maxy = INT_MIN;
    for (int y = 0; y < b->GetHeight(); ++y)
        for (int x = 0; x < b->GetWidth(); ++x)
            if (b->Alpha(x, y) != 0) {
                minx = std::min(minx, x), miny = std::min(miny, y);
                maxx = std::max(maxx, x), maxy = std::max(maxy, y);
            }
    // A frame with nothing visible gets a crop of one pixel, as there are no bounds to take.
    if (minx == INT_MAX) {
        e->xOffset = e->yOffset = 0;
        e->cropWidth = e->cropHeight = 1;
        return;
    }
    // Page position and offset inside the frame are the same here. Visible columns 10 to 19 give x
    // and xOffset 10 and a width of 10.
    e->x = int16_t(minx), e->y = int16_t(miny);
    e->xOffset = int16_t(minx), e->yOffset = int16_t(miny);
    e->w = e->cropWidth = int16_t(maxx - minx + 1);
    e->h = e->cropHeight = int16_t(maxy - miny + 1);
}

}  // namespace

// Works in two passes, first the box from `mode`, then one mask per frame from `kind`, because the
// shaped kinds are drawn inside the finished box.
void CSprite::ComputeMask(bool separate, int mode, const SSpriteRect& rect, int kind, uint32_t tolerance)
{
    if (m_kind != SPRITE_KIND_BITMAP) return;
    FreeMask();
    // Game-data sprites stop here with their expanded masks released and box and mode unchanged.
    if (FramesInGameData()) return;
    const size_t size = size_t(m_width) * size_t(m_height);
    m_masks.resize(size_t(std::max(m_numb, 0)));
    for (CMask& m : m_masks) {
        m.m_size = int32_t(size);
        m.m_mask.assign(size, 0);
    }
    m_bboxMode = mode;
    if (mode == BBOX_MODE_FULL) {
        m_bbox = {0, 0, m_width - 1, m_height - 1};
    } else if (mode == BBOX_MODE_MANUAL) {
        // Forces each edge into the frame: at width 32, -3 becomes 0 and 40 becomes 31.
        auto clamp = [](int v, int size) { return v < 0 ? 0 : v >= size ? size - 1 : v; };
        m_bbox = {clamp(rect.left, m_width), clamp(rect.top, m_height), clamp(rect.right, m_width),
                  clamp(rect.bottom, m_height)};
    } else if (mode == BBOX_MODE_AUTOMATIC) {
        SSpriteRect b = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (size_t i = 0; i < m_bitmaps.size(); ++i) {
            const CBitmap32* bm = m_bitmaps[i];
            for (int y = 0; y < bm->GetHeight(); ++y)
                for (int x = 0; x < bm->GetWidth(); ++x)
                    if (Solid(bm, x, y, tolerance)) {
                        b.left = std::min(b.left, x), b.top = std::min(b.top, y);
                        b.right = std::max(b.right, x), b.bottom = std::max(b.bottom, y);
                    }
            // Trimming happens only in this mode, and goes by any alpha above 0, whatever the
            // tolerance.
            if (m_localEntries && i < m_localTPE.size()) TrimEntry(&m_localTPE[i], bm);
        }
        // If no pixel passes the tolerance, the extreme start values must not reach m_bbox.
        m_bbox = b.left == INT_MAX ? SSpriteRect{0, 0, 0, 0} : b;
    }
    for (size_t i = 0; i < m_masks.size(); ++i) {
        const CBitmap32* bm = i < m_bitmaps.size() ? m_bitmaps[i] : nullptr;
        // Without separate masks, each frame after the first also takes in the solid pixels of
        // mask 0, so that mask has to be made first.
        const CMask* previous = separate || i == 0 ? nullptr : &m_masks[0];
        TMaskCreate(previous, &m_masks[i], bm, m_width, m_height, m_bbox, kind, tolerance);
    }
    m_masksBuilt = true;
}

void CSprite::UnpackWADMask()
{
    if (m_masksBuilt || m_packedMaskCount <= 0 || !m_packedMasks) return;
    // One mask per frame means separate masks; any other count means the frames do not have one
    // each.
    m_separateMasks = m_packedMaskCount == m_numb;
    // Packed rows are padded to whole bytes, so a width of 10 takes 2 bytes a row.
    const size_t row = size_t((m_width + 7) / 8), size = size_t(m_width) * size_t(m_height);
    m_masks.assign(size_t(m_packedMaskCount), CMask{});
    const uint8_t* p = m_packedMasks;
    for (CMask& m : m_masks) {
        m.m_size = int32_t(size);
        m.m_mask.assign(size, 0);
        // `p` runs on from one mask to the next, as they lie back to back. The leftmost pixel is
        // the highest bit: x = 10 reads byte 1, bit 5.
        for (int y = 0; y < m_height; ++y, p += row)
            for (int x = 0; x < m_width; ++x)
                m.m_mask[size_t(y) * size_t(m_width) + size_t(x)] = (p[x >> 3] >> (7 - (x & 7))) & 1;
    }
    m_masksBuilt = true;
    ++g_ColMasksDBG;
}

bool CSprite::GenerateBitmapData()
{
    if (m_kind != SPRITE_KIND_BITMAP) return false;
    // The bitmaps are rebuilt from nothing, since the loop below only appends.
    FreeBitmaps();
    bool ok = true;
    for (int i = 0; i < m_numb; ++i) {
        const VXTPageEntry* e = i < int(m_frames.size()) ? m_frames[size_t(i)] : nullptr;
        TextureSlot* slot = e ? GR_Texture_Get(e->tp) : nullptr;
        bool decoded = false;
        // `decoded` reports that the page was unpacked just for this call. It then has to be
        // released with FreePNGFile on both ways out of the pass, and only after the pixels are
        // copied.
        const uint8_t* page =
            slot && slot->inUse && slot->texture ? GetCPUSideTextureData(slot->texture, &decoded) : nullptr;
        // The frame's rectangle must lie wholly on the page, otherwise the copy below would read
        // outside its pixels.
        if (!page || e->x < 0 || e->y < 0 || e->x + e->w > slot->texture->width ||
            e->y + e->h > slot->texture->height) {
            if (decoded) FreePNGFile();
            ok = false;
            break;
        }
        // A page may hold the frame at reduced size. With a crop width of 100 stored in 50 pixels
        // the factor is 2, so an original width of 128 makes a bitmap 64 wide and an offset of 12
        // becomes 6.
        const int s = std::max(1, e->w > 0 ? e->cropWidth / e->w : 1);
        auto* b = new CBitmap32(std::max(1, e->originalWidth / s), std::max(1, e->originalHeight / s));
        const int ox = e->xOffset / s, oy = e->yOffset / s;
        // The loops also stop at the bitmap's edge, because the rounded divisions could otherwise
        // let the last row or column fall outside.
        for (int y = 0; y < e->h && oy + y < b->GetHeight(); ++y)
            for (int x = 0; x < e->w && ox + x < b->GetWidth(); ++x)
                std::memcpy(b->Pixels() + (size_t(oy + y) * size_t(b->GetWidth()) + size_t(ox + x)) * 4,
                            page + (size_t(e->y + y) * size_t(slot->texture->width) + size_t(e->x + x)) * 4, 4);
        if (decoded) FreePNGFile();
        m_bitmaps.push_back(b);
    }
    // A sprite without frames counts as a failure, so callers can rely on having bitmaps after
    // true.
    return ok && m_numb > 0;
}
