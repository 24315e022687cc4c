// game_state_falling_tetrad(), state 7 of the game controller: the player's spin and side moves
// of the falling piece. A spin turns the four colours around the diamond and never fails; a side
// move takes every cell one row down to its lower-left or lower-right neighbour, all of them or
// none, with keyboard-style auto-repeat. Gravity, the hard drop and the lock are not built yet:
// until they are, the piece goes down only by side moves.
#include <algorithm>

#include "game/core/board_geometry.h"
#include "game/core/piece_steps.h"

using kvl::Value;

namespace {

constexpr int kLeft = 2, kRight = 3, kMoveLeft = 4, kMoveRight = 5, kSpinRight = 7, kSpinLeft = 8;
constexpr int kMoveSpeedSetting = 5, kSoundTestSetting = 12, kKeyboardDas = 14, kPadDas = 15;
constexpr int kMoveSpeeds = 6;
constexpr double kSlackFull = 12;

// The cell each cell takes its colour from, by spin: right turns clockwise, left the other way.
constexpr int kSpinRightFrom[piece::kCells] = {2, 0, 3, 1};
constexpr int kSpinLeftFrom[piece::kCells] = {1, 3, 0, 2};

bool Pressed(int verb) { return kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::pressed, verb)); }
double Held(int verb) { return kvl::Real(kvl::Get(kvl::Object(obj::input_obj), var::hold, verb)); }

void Spin(CInstance* self, CInstance* other, const int* from, int grid, int copy)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Script(self, other, scr::play_move_audio);
    const Value tetrad = kvl::Get(me, var::tetrad);
    for (int i = 0; i < piece::kCells; ++i) {
        const Value colour = piece::GridAt(grid, piece::CellX(tetrad, from[i]), piece::CellY(tetrad, from[i]));
        piece::SetGridAt(copy, piece::CellX(tetrad, i), piece::CellY(tetrad, i), colour);
    }
    piece::CopyGrid(self, other, grid, copy);
    kvl::Script(self, other, scr::update_future_grid);
    if (kvl::Truthy(kvl::Get(me, var::slack))) {
        kvl::Set(me, var::slack_t, Value(kSlackFull));
        Value count = kvl::Get(me, var::slack_count);
        count -= Value(1);
        kvl::Set(me, var::slack_count, count);
    }
    kvl::Script(self, other, scr::movement_particle_burst);
}

// The move speed comes from a settings file the player may edit: it is held to the table.
int MoveSpeed(const kvl::Target& me)
{
    const double setting = kvl::Real(kvl::Get(me, var::user_settings, kMoveSpeedSetting));
    return int(std::clamp(setting, 0.0, double(kMoveSpeeds - 1)));
}

void SideMove(CInstance* self, CInstance* other, int dir, int grid, int copy)
{
    const kvl::Target me = kvl::Self(self);
    const kvl::Target board = kvl::Object(obj::board_obj);
    kvl::Set(me, var::last_fall_left, kvl::Bool(dir < 0));
    const Value tetrad = kvl::Get(me, var::tetrad);
    Value moved = kvl::Script(self, other, scr::copy_2d_array, {tetrad});
    for (int i = 0; i < piece::kCells; ++i)
        piece::SetGridAt(copy, piece::CellX(tetrad, i), piece::CellY(tetrad, i), Value(0));
    const int width = kvl::Int(kvl::Get(board, var::board_width));
    bool blocked = false;
    for (int i = 0; i < piece::kCells; ++i) {
        const int x = piece::CellX(tetrad, i), y = piece::CellY(tetrad, i);
        const int tx = board::NeighborX(x, y, dir), ty = y - 1;
        if (tx >= 0 && tx < width && ty >= 0 && kvl::Equal(piece::GridAt(copy, tx, ty), Value(0)))
            piece::SetGridAt(copy, tx, ty, piece::GridAt(grid, x, y));
        else blocked = true;
        piece::SetCell(moved, i, tx, ty, self);
    }
    if (!blocked) {
        kvl::Script(self, other, scr::play_move_audio);
        kvl::Set(me, var::tetrad, moved);
        piece::CopyGrid(self, other, grid, copy);
        kvl::Script(self, other, scr::update_future_grid);
    } else {
        piece::CopyGrid(self, other, copy, grid);
    }
    // The board jolts towards a press of the plain side verbs, whether or not the piece went.
    Value offset = kvl::Get(board, var::board_offset_x);
    if (Pressed(kLeft)) offset -= Value(1);
    if (Pressed(kRight)) offset += Value(1);
    kvl::Set(board, var::board_offset_x, offset);
    kvl::Script(self, other, scr::movement_particle_burst);
}

}  // namespace

KVL_SCRIPT(game_state_falling_tetrad)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const int grid = piece::BoardGrid(var::grid), copy = piece::BoardGrid(var::grid_copy);
    piece::CopyGrid(self, other, copy, grid);

    if (Pressed(kSpinRight)) Spin(self, other, kSpinRightFrom, grid, copy);
    else if (Pressed(kSpinLeft)) Spin(self, other, kSpinLeftFrom, grid, copy);

    const bool keyboard = kvl::Int(kvl::Get(kvl::Object(obj::input_obj), var::mode)) == 0;
    const double das = kvl::Real(kvl::Get(me, var::user_settings, keyboard ? kKeyboardDas : kPadDas)) / 60;
    int dir = int(Pressed(kMoveRight)) - int(Pressed(kMoveLeft));
    const double repeat = kvl::Real(kvl::Get(me, var::move_spd, MoveSpeed(me)));
    if (Held(kMoveRight) + Held(kMoveLeft) > repeat + das) {
        dir = int(Held(kMoveRight) > 0) - int(Held(kMoveLeft) > 0);
        // Held back to the delay, so the next repeat comes one interval later.
        if (dir > 0) kvl::Set(kvl::Object(obj::input_obj), var::hold, Value(das), kMoveRight);
        if (dir < 0) kvl::Set(kvl::Object(obj::input_obj), var::hold, Value(das), kMoveLeft);
    }
    if (dir != 0) SideMove(self, other, dir, grid, copy);

    kvl::Script(self, other, scr::update_timer);
    piece::PauseTest(self, other);
    if (kvl::Truthy(kvl::Get(me, var::user_settings, kSoundTestSetting)))
        kvl::Script(self, other, scr::perform_soundtest);
    return result;
}

KVL_GLOBAL_SCRIPT(game_state_falling_tetrad)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::game_state_falling_tetrad, kvl::Method(&kvl_Script_game_state_falling_tetrad, self));
    return result;
}
