/*
 * Draws the collision tree as outlines, walking it from the root down. A branch node outlines its
 * children's boxes in the colour of its level and goes down only into those that meet the screen.
 * A leaf, at level 0, outlines its entries in white and ends the descent. An empty tree draws
 * nothing.
 */
#include "runner/run/drawing/collision_tree_draw.h"

#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"

namespace {

// ARGB, a level's colour; the drawing takes 0xBBGGRR.
constexpr uint32_t kLevelColours[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF,
                                      0xFF000088, 0xFF008800, 0xFF880000, 0xFF888800, 0xFF008888, 0xFF880088};
constexpr int kLevels = int(sizeof kLevelColours / sizeof kLevelColours[0]);

// Swaps red and blue and drops alpha: the table's 0xFF0000FF, blue in ARGB, becomes 0xFF0000, blue
// in 0xBBGGRR.
uint32_t EngineColour(uint32_t argb) { return (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF); }

void Outline(const RTRect& r, uint32_t colour)
{
    const float x1 = float(r.minx), y1 = float(r.miny), x2 = float(r.maxx), y2 = float(r.maxy);
    GR_Draw_Line_Ext(x1, y1, x2, y1, colour, colour);
    GR_Draw_Line_Ext(x2, y1, x2, y2, colour, colour);
    GR_Draw_Line_Ext(x2, y2, x1, y2, colour, colour);
    GR_Draw_Line_Ext(x1, y2, x1, y1, colour, colour);
}

void DrawNode(const CCollisionTree::Node* node, const RTRect& screen)
{
    if (!node) return;
    const int level = node->level;
    if (level == 0) {
        for (int i = 0; i < node->count; ++i)
            if (RTOverlap(node->branch[i].rect, screen)) Outline(node->branch[i].rect, 0xFFFFFF);
        return;
    }
    // Past the colours' table a level takes the last one.
    const uint32_t colour = EngineColour(kLevelColours[level < kLevels ? level : kLevels - 1]);
    for (int i = 0; i < node->count; ++i) {
        const RTRect& r = node->branch[i].rect;
        // Widened by the level so that nested boxes sharing an edge stay apart; the overlap test
        // below uses the true box.
        Outline({r.minx - level, r.miny - level, r.maxx + level, r.maxy + level}, colour);
        if (RTOverlap(r, screen)) DrawNode(node->branch[i].child, screen);
    }
}

}  // namespace

void DrawCollisionTree(const CCollisionTree& tree) { DrawNode(tree.Root(), {0, 0, g_DeviceWidth, g_DeviceHeight}); }

void DrawCollisionTree()
{
    if (g_tree) DrawCollisionTree(*g_tree);
}
