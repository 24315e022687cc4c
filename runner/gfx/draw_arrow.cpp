// An arrow: a one-pixel shaft and a filled head at the second point, the head as long as `size`
// (or the whole arrow when that is shorter) and a third of its length wide on each side.
#include <cmath>

#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"

namespace {
// A hundredth of a pixel, as the other shapes, so points on pixel edges light the pixel after.
constexpr float kOffset = 0.01f;
}  // namespace

void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size)
{
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) return;
    const float s = std::fmin(length, size);
    const float hx = dx * s / length, hy = dy * s / length;
    const float bx = x2 - hx, by = y2 - hy;

    auto* shaft = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_LineList, nullptr, kLayoutColour, 2));
    if (!shaft) return;
    shaft[0] = {x1 + kOffset, y1 + kOffset, GR_Depth, Draw_Color};
    shaft[1] = {x2 + kOffset, y2 + kOffset, GR_Depth, Draw_Color};

    auto* head = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutTexture, 3));
    if (!head) return;
    head[0] = {bx - hy / 3 + kOffset, by + hx / 3 + kOffset, GR_Depth, Draw_Color, 0.0f, 0.0f};
    head[1] = {x2 + kOffset, y2 + kOffset, GR_Depth, Draw_Color, 0.0f, 0.0f};
    head[2] = {bx + hy / 3 + kOffset, by - hx / 3 + kOffset, GR_Depth, Draw_Color, 0.0f, 0.0f};
}
