// The bounding polygons of a posed skeleton and the collision tests against them. Every test
// poses the skeleton with its own values first, raising no instance events.
#include <algorithm>
#include <cmath>

#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"

// World transforms come first because the bounds are built from them. The pose itself stays as it
// is: no animation time passes, and callers must have checked m_skeleton.
void CSkeletonInstance::UpdateBounds()
{
    m_skeleton->UpdateWorldTransform();
    m_bounds.Update(*m_skeleton, true);
}

bool CSkeletonInstance::ComputeBoundingBox(SSpriteRect* rect, float frame, float x, float y, float xscale, float yscale,
                                           float angle)
{
    // The polygons tested here are those of the last bounds update; on false, rect is left
    // unwritten.
    if (!m_skeleton || m_bounds.polygons.empty()) return false;
    // Passing ms_drawInstance lets the animation update hook run when one is set, unlike the
    // collision tests below, which pass null.
    SetAnimationTransform(frame, x, y, xscale, yscale, angle, CSkeletonSprite::ms_drawInstance, nullptr);
    // Adding a half before the cast rounds positive edges to the nearest pixel: 12.6 becomes 13
    // and 12.4 stays 12.
    rect->left = int32_t(m_bounds.minX + 0.5f);
    rect->top = int32_t(m_bounds.minY + 0.5f);
    rect->right = int32_t(m_bounds.maxX + 0.5f);
    rect->bottom = int32_t(m_bounds.maxY + 0.5f);
    return true;
}

bool CSkeletonInstance::GetBoundingBox(float* minX, float* minY, float* maxX, float* maxY)
{
    if (!m_skeleton || m_bounds.polygons.empty()) return false;
    UpdateBounds();
    *minX = m_bounds.minX, *minY = m_bounds.minY, *maxX = m_bounds.maxX, *maxY = m_bounds.maxY;
    return true;
}

int CSkeletonInstance::GetNumBoundingBoxAttachments()
{
    if (!m_skeleton) return 0;
    // Rebuilds the bounds from the world transforms as they stand; the count is the upper limit
    // for the index of GetBoundingBoxAttachment.
    m_bounds.Update(*m_skeleton, true);
    return int(m_bounds.polygons.size());
}

bool CSkeletonInstance::GetBoundingBoxAttachment(int index, std::string* name, int* pointCount,
                                                 std::vector<float>* points)
{
    if (!m_skeleton || index < 0 || size_t(index) >= m_bounds.polygons.size()) return false;
    *name = m_bounds.boxes[size_t(index)]->name;
    // Rebuilding can change the list, so the index is checked again before the polygon is read.
    UpdateBounds();
    if (size_t(index) >= m_bounds.polygons.size()) return false;
    const std::vector<float>& p = m_bounds.polygons[size_t(index)];
    *pointCount = int(p.size() / 2);
    // Two floats make a point, so eight floats give a count of 4; points may be null when only the
    // name and count are wanted.
    if (points) *points = p;
    return true;
}

bool CSkeletonInstance::PointCollision(float frame, float x, float y, float xscale, float yscale, float angle, float px,
                                       float py)
{
    if (!m_skeleton) return false;
    SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    // ContainsPoint gives a polygon's index or -1, so index 0 is a hit as well.
    return m_bounds.ContainsPoint(px, py) >= 0;
}

bool CSkeletonInstance::LineCollision(float frame, float x, float y, float xscale, float yscale, float angle, float x1,
                                      float y1, float x2, float y2)
{
    if (!m_skeleton) return false;
    // The new pose stays on the instance after the test, so the next step in time is counted from
    // this frame.
    SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    return m_bounds.IntersectsSegment(x1, y1, x2, y2) >= 0;
}

bool CSkeletonInstance::RectangleCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                                           float x1, float y1, float x2, float y2)
{
    if (!m_skeleton) return false;
    SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    // The diagonal, then the four sides: a polygon inside the rectangle that none of them meets
    // does not collide.
    const float lines[5][4] = {
        {x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& l : lines)
        if (m_bounds.IntersectsSegment(l[0], l[1], l[2], l[3]) >= 0) return true;
    return false;
}

bool CSkeletonInstance::SkeletonCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                                          CSkeletonInstance* other, float otherFrame, float otherX, float otherY,
                                          float otherXscale, float otherYscale, float otherAngle)
{
    if (!m_skeleton || !other || !other->m_skeleton) return false;
    // Each instance is posed with its own values before the polygons are read, and the poses
    // remain afterwards.
    SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    other->SetAnimationTransform(otherFrame, otherX, otherY, otherXscale, otherYscale, otherAngle, nullptr, nullptr);
    for (const std::vector<float>& p : other->m_bounds.polygons) {
        const size_t n = p.size() / 2;
        if (p.size() <= 1) continue;
        for (size_t k = 0; k < n; ++k) {
            // The modulo closes the outline: with four points the edges run 0-1, 1-2, 2-3 and 3-0.
            const size_t j = (k + 1) % n;
            if (m_bounds.IntersectsSegment(p[k * 2], p[k * 2 + 1], p[j * 2], p[j * 2 + 1]) >= 0) return true;
        }
    }
    return false;
}

bool CSkeletonInstance::SpriteCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                                        CSprite* sprite, const SSpriteRect& rect, int spriteFrame, float spriteX,
                                        float spriteY, float spriteXscale, float spriteYscale, float spriteAngle)
{
    if (!sprite || sprite->m_numb <= 0 || !m_skeleton) return false;
    SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    sprite->UnpackWADMask();
    // Stays null for a sprite with no masks; every pixel inside its width and height then counts
    // as solid.
    const CMask* mask = nullptr;
    if (const int count = sprite->MaskCount(); count > 0) {
        int m = spriteFrame % count;
        // The remainder of a negative frame is negative: frame -1 of 4 masks gives -1, moved up to
        // 3.
        if (m < 0) m += count;
        mask = sprite->Mask(m);
    }
    // Only pixels in the overlap of the skeleton's box and the sprite's rectangle are visited; an
    // empty overlap ends the test here.
    const int left = int(std::max(m_bounds.minX, float(rect.left)));
    const int right = int(std::min(m_bounds.maxX, float(rect.right)));
    const int top = int(std::max(m_bounds.minY, float(rect.top)));
    const int bottom = int(std::min(m_bounds.maxY, float(rect.bottom)));
    if (left > right || top > bottom) return false;
    // Undoes the sprite's rotation. At spriteAngle 90, c is about 0 and s is -1, so a pixel 10
    // above the sprite's position (dy = -10) lands 10 to the right of its origin at scale 1.
    const float t = -spriteAngle * 0.017453292f;
    const float c = std::cos(t), s = std::sin(t);
    for (int px = left; px <= right; ++px)
        for (int py = top; py <= bottom; ++py) {
            const float dx = float(px) - spriteX, dy = float(py) - spriteY;
            const int u = int(float(sprite->m_xorigin) + (c * dx + s * dy) / spriteXscale);
            const int v = int(float(sprite->m_yorigin) + (c * dy - s * dx) / spriteYscale);
            if (u < 0 || u >= sprite->m_width || v < 0 || v >= sprite->m_height) continue;
            if (mask) {
                // Masks hold one entry a pixel, row by row: u 3, v 2 in a sprite 16 wide is entry
                // 35. An entry past the mask's end counts as empty.
                const size_t at = size_t(u) + size_t(v) * size_t(sprite->m_width);
                if (at >= mask->m_mask.size() || !mask->m_mask[at]) continue;
            }
            if (m_bounds.ContainsPoint(float(px), float(py)) >= 0) return true;
        }
    return false;
}

bool CSkeletonInstance::EllipseCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                                         const SSpriteRect& rect)
{
    if (!m_skeleton) return false;
    SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    // Whole-number halves: a rect from 10 to 21 has its centre at 15 and a radius of 5.
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const int rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
    const float minX = m_bounds.minX, minY = m_bounds.minY;
    const float dx0 = x - minX, dy0 = y - minY;
    const float w = m_bounds.maxX - minX, h = m_bounds.maxY - minY;
    // Without scale or rotation the box offset is a plain subtraction; otherwise the pixel is
    // turned back by the angle and divided by the scale first.
    const bool plain = xscale == 1 && yscale == 1 && std::fabs(angle) < 0.0001f;
    const float t = -angle * 3.14159265f / 180.0f;
    const float c = std::cos(t), s = std::sin(t);
    const int x0 = int(std::max(minX, float(rect.left))), x1 = int(std::min(m_bounds.maxX, float(rect.right)));
    const int y0 = int(std::max(minY, float(rect.top))), y1 = int(std::min(m_bounds.maxY, float(rect.bottom)));
    for (int px = x0; px <= x1; ++px)
        for (int py = y0; py <= y1; ++py) {
            // A zero radius makes the quotient infinite (or undefined at the centre): never inside.
            const float ex = float(px - cx) / float(rx), ey = float(py - cy) / float(ry);
            if (!(ex * ex + ey * ey <= 1)) continue;
            float lx, ly;
            if (plain) {
                // x - dx0 is minX again: for minX 20 the truncated 19.5 is 19, so pixel 20 gives
                // lx 1.
                lx = float(px) - std::trunc(x - dx0 - 0.5f);
                ly = float(py) - std::trunc(y - dy0 - 0.5f);
            } else {
                lx = std::floor((s * (float(py) - y) + c * (float(px) - x)) / xscale + dx0);
                ly = std::floor((c * (float(py) - y) - s * (float(px) - x)) / yscale + dy0);
            }
            if (lx < 0 || lx >= w || ly < 0 || ly >= h) continue;
            if (m_bounds.ContainsPoint(float(px), float(py)) >= 0) return true;
        }
    return false;
}
