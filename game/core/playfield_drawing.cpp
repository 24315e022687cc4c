// The board's first drawing stage: the backdrop, every open cell (empty ones shimmering with the
// ripple), the landing preview and the blocks, shaken together by the offsets times the shake
// setting. In the hardest mode at its last level the settled blocks are hidden while play goes
// on, and only the falling piece is drawn over the field.
#include <algorithm>

#include "game/core/board_drawing.h"
#include "game/core/board_geometry.h"

namespace {

using board_draw::Look;
using kvl::Value;

constexpr int kPreviewOpacitySetting = 1, kShakeSetting = 2, kRippleSetting = 7;
constexpr double kImpossibleMode = 5, kHiddenLevel = 14, kGameplayEndState = 4;
constexpr double kBackdropAlpha = 0.75;
constexpr double kEmptyAlpha = 0.25, kShimmerAlpha = 0.75;
// The preview leans by a degree, which sets it apart from a block in the same place.
constexpr double kPreviewAngle = 1;
constexpr int kCells = 4;

double GridCell(int grid, int x, int y)
{
    Value v;
    VXKVL_ds_grid_get(v, grid, x, y);
    return KIND_RValue(&v) == VALUE_REAL ? v.val : kvl::Real(v);
}

double Num(const kvl::Target& t, int v) { return kvl::Real(kvl::Get(t, v)); }

}  // namespace

namespace board_draw {

void DrawPlayfield(const Look& look)
{
    const kvl::Target me = kvl::Self(look.self);
    const double shake = kvl::Real(Setting(look, kShakeSetting));
    const double ox = Num(me, var::board_offset_x) * shake, oy = Num(me, var::board_offset_y) * shake;
    const double bx = Num(me, var::x), by = Num(me, var::y);
    Sprite(look, spr::board_spr, 0, bx + ox, by + oy, 0, look.color[1], kBackdropAlpha);

    const bool hidden = Num(look.game, var::game_mode) == kImpossibleMode &&
                        Num(look.game, var::level) == kHiddenLevel && Num(look.game, var::state) != kGameplayEndState;
    const bool ripple = kvl::Truthy(Setting(look, kRippleSetting));
    const double previewAlpha = kvl::Real(Setting(look, kPreviewOpacitySetting));
    const int grid = kvl::Int(kvl::Get(me, var::grid)), future = kvl::Int(kvl::Get(me, var::future_grid));
    const int automata = kvl::Int(kvl::Get(me, var::automata_grid));
    const int width = kvl::Int(kvl::Get(me, var::board_width)), height = kvl::Int(kvl::Get(me, var::board_height));
    auto px = [&](int c, int r) { return bx + 8 * c - 4 * (r % 2) - 8 + ox; };
    auto py = [&](int r) { return by - 4 * r - 8 + oy; };

    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const double code = GridCell(grid, c, r);
            if (code == board::kWall) continue;
            const double preview = GridCell(future, c, r);
            if (code == 0) {
                const double shimmer = ripple ? std::clamp(GridCell(automata, c, r), -1.0, 1.0) : 0;
                Sprite(look, spr::block_spr, 0, px(c, r), py(r), 0, look.color[1],
                       kEmptyAlpha + kShimmerAlpha * shimmer);
            }
            if (preview != 0)
                Sprite(look, spr::block_spr, preview, px(c, r), py(r), kPreviewAngle, CodeColour(look, preview),
                       previewAlpha);
            if (!hidden && code != 0) Sprite(look, spr::block_spr, code, px(c, r), py(r), 0, CodeColour(look, code), 1);
        }

    if (!hidden) return;
    const Value tetrad = kvl::Get(look.game, var::tetrad);
    for (int i = 0; i < kCells; ++i) {
        const Value cell = kvl::Slot(tetrad, i);
        const int c = kvl::Int(kvl::Slot(cell, 0)), r = kvl::Int(kvl::Slot(cell, 1));
        const double code = GridCell(grid, c, r);
        Sprite(look, spr::block_spr, code, px(c, r), py(r), 0, CodeColour(look, code), 1);
    }
}

}  // namespace board_draw
