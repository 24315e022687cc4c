// Live legacy tiles found by depth and by a point inside them.
#include "runner/run/rooms/room.h"

namespace {

// The tile's rectangle; a negative scale flips it to the other side of its position.
void Bounds(const RTile& t, float* left, float* top, float* right, float* bottom)
{
    const float x2 = t.x + float(t.width) * t.xscale;
    const float y2 = t.y + float(t.height) * t.yscale;
    *left = t.x < x2 ? t.x : x2;
    *right = t.x < x2 ? x2 : t.x;
    *top = t.y < y2 ? t.y : y2;
    *bottom = t.y < y2 ? y2 : t.y;
}

// Left and top edges count as inside, right and bottom as outside.
bool Contains(const RTile& t, float x, float y)
{
    float l, tp, r, b;
    Bounds(t, &l, &tp, &r, &b);
    return x >= l && x < r && y >= tp && y < b;
}

}  // namespace

int CRoom::FindTileAtDepth(float depth, float x, float y)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < m_tileCount; ++i) {
        const RTile& t = m_pTiles[i];
        if (t.depth != depth || !Contains(t, x, y)) continue;
        float l, tp, r, b;
        Bounds(t, &l, &tp, &r, &b);
        const float dx = (l + r) * 0.5f - x;
        const float dy = (tp + b) * 0.5f - y;
        const float distance = dx * dx + dy * dy;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void CRoom::DeleteTilesAtDepth(float depth, float x, float y)
{
    for (int i = m_tileCount - 1; i >= 0; --i)
        if (m_pTiles[i].depth == depth && Contains(m_pTiles[i], x, y)) DeleteTile(i);
}
