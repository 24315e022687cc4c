// board_obj (object 5): the playing field. It owns the board's grids, its place on the screen,
// the shake offsets that decay every step and the background ripple: a damped two-buffer wave over
// the cells that landings, drops and clears disturb. It draws the field, the next piece and the
// score panel, the captions and the sound test's overlay, in that order, and nothing while paused.
#include "game/core/board_drawing.h"
#include "game/core/board_geometry.h"
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kWidth = 8, kHeight = 29;
constexpr int kGridType = 5;  // ds_exists' kind of a grid
constexpr double kShakeDecay = 0.916;
constexpr double kGenerationsPerSecond = 16;
constexpr double kRippleDamping = 0.75;

// Every grid of the board, in the order they are made.
constexpr int kGrids[] = {var::grid,        var::grid_copy,     var::cleared_grid,      var::moved_grid,
                          var::future_grid, var::automata_grid, var::automata_grid_copy};

// Where the next piece is shown, by the next-piece-location setting.
constexpr int kFuturePositionX[] = {-48, 48, -48, 48};
constexpr int kFuturePositionY[] = {50, 50, 138, 138};

template <int N>
Value Array(CInstance* self, CInstance* other, const int (&values)[N])
{
    Value a = kvl::Call(self, other, fn::NewKVLArray);
    for (int i = 0; i < N; ++i) kvl::SetSlot(a, i, Value(values[i]), self);
    return a;
}

// Division truncating toward zero, as the script language's div does.
double Div(double a, double b) { return double(static_cast<long long>(a / b)); }

double Cell(int grid, int x, int y)
{
    Value v;
    VXKVL_ds_grid_get(v, grid, x, y);
    return KIND_RValue(&v) == VALUE_REAL ? v.val : kvl::Real(v);
}

// One generation: every cell of `prev` becomes half the sum of its four diagonal neighbours in
// `cur` less its own old value, damped; cells outside the two tapers are held at 0 (column 7 of
// the even rows is walled in the board's grid but not here, so it keeps rippling).
void RippleGeneration(CInstance* self, int cur, int prev, int width, int height)
{
    const kvl::Target me = kvl::Self(self);
    for (int r = 0; r < height; ++r) {
        kvl::Set(me, var::right_wall, Value(board::UpperRight(r, height)));
        for (int c = 0; c < width; ++c) {
            const int lx = board::NeighborX(c, r, -1), rx = board::NeighborX(c, r, 1);
            double n = 0;
            if (lx >= 0) {
                if (r > 0) n += Cell(cur, lx, r - 1);
                if (r < height - 1) n += Cell(cur, lx, r + 1);
            }
            if (rx < width) {
                if (r > 0) n += Cell(cur, rx, r - 1);
                if (r < height - 1) n += Cell(cur, rx, r + 1);
            }
            double v = (n / 2 - Cell(prev, c, r)) * kRippleDamping;
            if (!board::InsideLowerTaper(c, r) || !board::InsideUpperTaper(c, r, height)) v = 0;
            VXKVL_ds_grid_set(prev, c, r, Value(v));
        }
    }
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(board_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

// The board is centred on the logical screen whatever position it was created at.
KVL_EVENT(board_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::board_width, Value(kWidth));
    kvl::Set(me, var::board_height, Value(kHeight));
    for (int grid : kGrids)
        kvl::Set(me, grid, kvl::Call(self, other, fn::ds_grid_create, {Value(kWidth), Value(kHeight)}));
    kvl::Set(me, var::automata_tick, Value(0));
    kvl::Set(me, var::paused, kvl::Bool(false));
    kvl::Set(me, var::board_offset_x, Value(0));
    kvl::Set(me, var::board_offset_y, Value(0));
    kvl::Set(me, var::future_position_x, Array(self, other, kFuturePositionX));
    kvl::Set(me, var::future_position_y, Array(self, other, kFuturePositionY));

    const kvl::Target game = kvl::Object(obj::game_obj);
    const double w = kvl::Real(kvl::Get(game, var::width)), h = kvl::Real(kvl::Get(game, var::height));
    kvl::Set(me, var::x, Value(Div(w - 4 * kWidth, 2)));
    kvl::Set(me, var::y, Value(h + Div(h - 8 * kHeight, 2)));

    for (int grid : {var::grid, var::cleared_grid, var::automata_grid})
        kvl::Call(self, other, fn::ds_grid_clear, {kvl::Get(me, grid), Value(0)});
    kvl::Call(self, other, fn::ds_grid_clear, {kvl::Get(me, var::moved_grid), kvl::Bool(false)});
    kvl::Script(self, other, scr::format_board);
    kvl::Call(self, other, fn::ds_grid_copy, {kvl::Get(me, var::grid_copy), kvl::Get(me, var::grid)});
}

// The shake decays every step; the ripple runs one generation every 1/16 s, at most one a step.
KVL_EVENT(board_obj, Step, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    if (kvl::Truthy(kvl::Get(me, var::paused))) return;
    const double dt = kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::delta_t));
    kvl::Set(me, var::board_offset_x, Value(kvl::Real(kvl::Get(me, var::board_offset_x)) * kShakeDecay));
    kvl::Set(me, var::board_offset_y, Value(kvl::Real(kvl::Get(me, var::board_offset_y)) * kShakeDecay));
    const double tick = kvl::Real(kvl::Get(me, var::automata_tick)) - kGenerationsPerSecond * dt;
    if (kvl::Greater(Value(tick), Value(0))) {
        kvl::Set(me, var::automata_tick, Value(tick));
        return;
    }
    // The overshoot is dropped: a long frame still runs only one generation.
    kvl::Set(me, var::automata_tick, Value(1));
    const Value cur = kvl::Get(me, var::automata_grid), prev = kvl::Get(me, var::automata_grid_copy);
    RippleGeneration(self, kvl::Int(cur), kvl::Int(prev), kvl::Int(kvl::Get(me, var::board_width)),
                     kvl::Int(kvl::Get(me, var::board_height)));
    kvl::Set(me, var::automata_grid, prev);
    kvl::Set(me, var::automata_grid_copy, cur);
}

// Paused, nothing is drawn and the draw state is left as it stands; otherwise each stage sets what
// it draws with, and the event ends in white at full alpha.
KVL_EVENT(board_obj, Draw, 0)
{
    KVL_FRAME();
    if (kvl::Truthy(kvl::Get(kvl::Self(self), var::paused))) return;
    const board_draw::Look look = board_draw::LookOf(self, other);
    board_draw::DrawPlayfield(look);
    board_draw::DrawCaptionsAndOverlay(look, board_draw::DrawPanel(look));
}

// Whatever removes the board (its tear-down, a restart, the game's end) releases its grids;
// nothing reads them once the board is gone.
KVL_EVENT(board_obj, CleanUp, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    for (int grid : kGrids) {
        const Value handle = kvl::Get(me, grid);
        if (kvl::Truthy(kvl::Call(self, other, fn::ds_exists, {handle, Value(kGridType)})))
            kvl::Call(self, other, fn::ds_grid_destroy, {handle});
    }
}
