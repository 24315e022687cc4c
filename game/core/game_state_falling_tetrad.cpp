// game_state_falling_tetrad(), state 7 of the game controller: the player's spin and side moves
// of the falling piece. A spin turns the four colours around the diamond and never fails; a side
// move takes every cell one row down to its lower-left or lower-right neighbour, all of them or
// none, with keyboard-style auto-repeat. Gravity (none in the relaxed mode) and the hard drop
// pull it down two rows a fall, each fall tested alone; a piece that cannot fall rests for its
// lock delay, a hard-dropped one locks at once, and the lock hands play to the block-hit state.
// A rush game ends here at its time limit, though never in the step its piece locked.
#include <algorithm>
#include <cmath>

#include "game/core/board_geometry.h"
#include "game/core/piece_steps.h"

using kvl::Value;

namespace {

constexpr int kLeft = 2, kRight = 3, kMoveLeft = 4, kMoveRight = 5, kTetradSpinRight = 7, kTetradSpinLeft = 8;
constexpr int kMoveSpeedSetting = 5, kSoundTestSetting = 12, kKeyboardDas = 14, kPadDas = 15;
constexpr int kMoveSpeeds = 6;
constexpr int kHardDrop = 6;
constexpr int kRelaxed = 3, kRush = 4, kTetradImpossible = 5;
constexpr int kBlockHit = 8, kGameEnd = 4, kAudioEnd = 4;
constexpr double kSlackFull = 12;
constexpr int kImpossibleDropFalls = 16, kFastestLevel = 16, kImpossibleSlowest = 15;
constexpr double kRushLimitMs = 120000, kDropRipple = -45, kLockRipple = 2;

// The cell each cell takes its colour from, by spin: right turns clockwise, left the other way.
constexpr int kSpinRightFrom[piece::kCells] = {2, 0, 3, 1};
constexpr int kSpinLeftFrom[piece::kCells] = {1, 3, 0, 2};

bool Pressed(int verb) { return kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::pressed, verb)); }
double HeldFor(int verb) { return kvl::Real(kvl::Get(kvl::Object(obj::input_obj), var::hold, verb)); }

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

// The piece's cells as plain numbers while its falls are tested, written back into `tetrad` once.
struct Cells {
    int x[piece::kCells], y[piece::kCells];
    void Set(int grid, const Value& v) const
    {
        for (int i = 0; i < piece::kCells; ++i) piece::SetGridAt(grid, x[i], y[i], v);
    }
};

// One fall of two rows, all cells or none: true when it went. A fall that went copies grid_copy
// into grid; since the step keeps the two equal until then, that comes down to the cells the fall
// touched, the piece's own and their targets. A refused one leaves grid_copy as its test left it.
bool Fall(Cells& cells, int grid, int copy, int width)
{
    Value colour[piece::kCells];
    for (int i = 0; i < piece::kCells; ++i) colour[i] = piece::GridAt(grid, cells.x[i], cells.y[i]);
    cells.Set(copy, Value(0));
    bool blocked = false;
    for (int i = 0; i < piece::kCells; ++i) {
        const int x = cells.x[i], ty = cells.y[i] - 2;
        if (x >= 0 && x < width && ty >= 0 && kvl::Equal(piece::GridAt(copy, x, ty), Value(0)))
            piece::SetGridAt(copy, x, ty, colour[i]);
        else blocked = true;
    }
    if (blocked) return false;
    for (int i = 0; i < piece::kCells; ++i) {
        const int x = cells.x[i], y = cells.y[i];
        piece::SetGridAt(grid, x, y, piece::GridAt(copy, x, y));
        piece::SetGridAt(grid, x, y - 2, piece::GridAt(copy, x, y - 2));
    }
    for (int i = 0; i < piece::kCells; ++i) cells.y[i] -= 2;
    return true;
}

void Lock(CInstance* self, CInstance* other, int grid, int copy, int mode, const Cells& cells)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::dropping, kvl::Bool(false));
    kvl::Set(me, var::slack, kvl::Bool(false));
    kvl::Set(me, var::slack_t, Value(kSlackFull));
    kvl::Set(me, var::drop_timer, Value(1));
    kvl::Set(me, var::slack_count, Value(mode == kTetradImpossible ? 4 : 10));
    cells.Set(piece::BoardGrid(var::automata_grid), Value(kLockRipple));
    kvl::Call(self, other, fn::ds_grid_clear, {Value(piece::BoardGrid(var::future_grid)), Value(0)});
    piece::CopyGrid(self, other, copy, grid);
    kvl::Script(self, other, scr::play_drop_audio);
    kvl::Set(me, var::state, Value(kBlockHit));
}

// Gravity's falls or the hard drop's, as many as the step is long, each tested alone; the piece
// that moved is a new copy.
void Falls(CInstance* self, CInstance* other, int grid, int copy, int mode, double dt)
{
    const kvl::Target me = kvl::Self(self);
    const bool dropping = kvl::Truthy(kvl::Get(me, var::dropping));
    const int n = mode == kTetradImpossible && dropping ? kImpossibleDropFalls : std::max(1, int(std::floor(dt * 60)));
    const int level = kvl::Int(kvl::Get(me, var::level));
    const int speed = mode == kTetradImpossible ? std::clamp(level, kImpossibleSlowest, kFastestLevel)
                                                : std::clamp(level, 0, kFastestLevel);
    const int width = kvl::Int(kvl::Get(kvl::Object(obj::board_obj), var::board_width));
    const Value tetrad = kvl::Get(me, var::tetrad);
    Cells cells;
    for (int i = 0; i < piece::kCells; ++i) cells.x[i] = piece::CellX(tetrad, i), cells.y[i] = piece::CellY(tetrad, i);
    const int startY = cells.y[0];
    bool lock = false;
    for (int r = 0; r < n && !lock; ++r) {
        if (dropping) {
            cells.Set(piece::BoardGrid(var::automata_grid), Value(kDropRipple * dt));
            Value scored = kvl::Get(me, var::turn_scored);
            scored += Value(1);
            kvl::Set(me, var::turn_scored, scored);
        } else {
            kvl::Set(me, var::drop_timer, kvl::Get(me, var::fall_spd, speed));
        }
        if (Fall(cells, grid, copy, width)) continue;
        if (dropping || kvl::Real(kvl::Get(me, var::slack_t)) <= 0 || kvl::Real(kvl::Get(me, var::slack_count)) <= 0) {
            lock = true;
            break;
        }
        kvl::Set(me, var::slack, kvl::Bool(true));
        Value slack = kvl::Get(me, var::slack_t);
        slack -= Value(dt * 60);
        kvl::Set(me, var::slack_t, slack);
        kvl::Set(me, var::drop_timer, Value(0));
    }
    if (cells.y[0] != startY) {
        Value moved = kvl::Script(self, other, scr::copy_2d_array, {tetrad});
        for (int i = 0; i < piece::kCells; ++i) piece::SetCell(moved, i, cells.x[i], cells.y[i], self);
        kvl::Set(me, var::tetrad, moved);
    }
    if (lock) Lock(self, other, grid, copy, mode, cells);
}

void RushLimit(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Script(self, other, scr::notify, {Value("game_end")});
    kvl::Script(self, other, scr::notify, {Value("rush_end"), kvl::Get(me, var::game_stats, 2)});
    kvl::Script(self, other, scr::record_game_score);
    piece::ShowBanner(self, other);
    kvl::Set(kvl::Object(obj::audio_obj), var::state, Value(kAudioEnd));
    kvl::Set(me, var::state, Value(kGameEnd));
}

}  // namespace

KVL_SCRIPT(game_state_falling_tetrad)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const int grid = piece::BoardGrid(var::grid), copy = piece::BoardGrid(var::grid_copy);
    piece::CopyGrid(self, other, copy, grid);

    if (Pressed(kTetradSpinRight)) Spin(self, other, kSpinRightFrom, grid, copy);
    else if (Pressed(kTetradSpinLeft)) Spin(self, other, kSpinLeftFrom, grid, copy);

    const bool keyboard = kvl::Int(kvl::Get(kvl::Object(obj::input_obj), var::mode)) == 0;
    const double das = kvl::Real(kvl::Get(me, var::user_settings, keyboard ? kKeyboardDas : kPadDas)) / 60;
    int dir = int(Pressed(kMoveRight)) - int(Pressed(kMoveLeft));
    const double repeat = kvl::Real(kvl::Get(me, var::move_spd, MoveSpeed(me)));
    if (HeldFor(kMoveRight) + HeldFor(kMoveLeft) > repeat + das) {
        dir = int(HeldFor(kMoveRight) > 0) - int(HeldFor(kMoveLeft) > 0);
        // Held back to the delay, so the next repeat comes one interval later.
        if (dir > 0) kvl::Set(kvl::Object(obj::input_obj), var::hold, Value(das), kMoveRight);
        if (dir < 0) kvl::Set(kvl::Object(obj::input_obj), var::hold, Value(das), kMoveLeft);
    }
    if (dir != 0) SideMove(self, other, dir, grid, copy);

    const int mode = kvl::Int(kvl::Get(me, var::game_mode));
    const double dt = kvl::Real(kvl::Get(me, var::delta_t));
    Value timer = kvl::Get(me, var::drop_timer);
    if (mode != kRelaxed) timer -= Value(dt);
    if (Pressed(kHardDrop) && !kvl::Truthy(kvl::Get(me, var::dropping))) {
        kvl::Script(self, other, scr::play_move_audio);
        timer -= Value(dt * 60);
        const kvl::Target board = kvl::Object(obj::board_obj);
        kvl::Set(board, var::board_offset_y, Value(std::min(kvl::Real(kvl::Get(board, var::board_offset_y)) + 1, 1.0)));
        kvl::Set(me, var::dropping, kvl::Bool(true));
    }
    kvl::Set(me, var::drop_timer, timer);
    if (kvl::Real(timer) <= 0 || kvl::Truthy(kvl::Get(me, var::dropping))) Falls(self, other, grid, copy, mode, dt);

    kvl::Script(self, other, scr::update_timer);
    if (mode == kRush && kvl::Real(kvl::Get(me, var::game_stats, 0)) >= kRushLimitMs &&
        kvl::Int(kvl::Get(me, var::state)) != kBlockHit)
        RushLimit(self, other);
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
