// game_state_new_tetrad(), state 6 of the game controller: the next piece at the top tip of the
// board, its four colours from the queue (refilled with a fresh shuffle of the deck when it runs
// low), and play on to the falling state. A spawn onto any occupied cell ends the game, or in
// the relaxed mode wipes the board for a fresh spawn on the next step; its colours are written
// all the same, so the final board shows the piece that had no room.
#include <algorithm>
#include <cstdlib>

#include "game/core/piece_steps.h"

using kvl::Value;

namespace {

constexpr int kRefillBelow = 8;
constexpr int kEndless = 1, kRelaxed = 3, kImpossible = 5;
constexpr int kFalling = 7, kGameEnd = 4, kAudioLose = 3;
constexpr int kImpossibleLevels = 15;

void Raise(CInstance* self, CInstance* other, std::initializer_list<Value> args)
{
    kvl::Script(self, other, scr::notify, args);
}

void EndGame(CInstance* self, CInstance* other, int mode)
{
    const kvl::Target me = kvl::Self(self);
    const Value played = kvl::Get(me, var::game_stats, 0);
    if (mode == kEndless) {
        Value name("longest_");
        name += kvl::Script(self, other, scr::get_game_mode_name);
        kvl::Script(self, other, scr::update_stat, {name, played});
        Raise(self, other, {Value("endless_end"), played, kvl::Get(me, var::game_stats, 2)});
    }
    Raise(self, other, {Value("game_end")});
    Raise(self, other, {Value("board_full"), kvl::Get(me, var::game_stats, 1)});
    kvl::Script(self, other, scr::record_game_score);
    piece::ShowBanner(self, other);
    kvl::Set(me, var::state, Value(kGameEnd));
    kvl::Set(kvl::Object(obj::audio_obj), var::state, Value(kAudioLose));
}

}  // namespace

KVL_SCRIPT(game_state_new_tetrad)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    const kvl::Target board = kvl::Object(obj::board_obj);
    const int width = kvl::Int(kvl::Get(board, var::board_width));
    const int height = kvl::Int(kvl::Get(board, var::board_height));
    const int x0 = width / 2 - 1, y0 = height - 3;
    Value tetrad = kvl::Get(me, var::tetrad);
    const int spawn[piece::kCells][2] = {{x0, y0}, {x0, y0 + 1}, {x0 + 1, y0 + 1}, {x0, y0 + 2}};
    for (int i = 0; i < piece::kCells; ++i) piece::SetCell(tetrad, i, spawn[i][0], spawn[i][1], self);
    kvl::Set(me, var::tetrad, tetrad);

    const Value queue = kvl::Get(me, var::block_queue);
    if (kvl::Int(kvl::Call(self, other, fn::ds_list_size, {queue})) < kRefillBelow) {
        const Value deck = kvl::Get(me, var::block_deck);
        kvl::Call(self, other, fn::ds_list_shuffle, {deck});
        const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {deck}));
        for (int i = 0; i < n; ++i)
            kvl::Call(self, other, fn::ds_list_add,
                      {queue, kvl::Call(self, other, fn::ds_list_find_value, {deck, Value(i)})});
    }
    const int grid = piece::BoardGrid(var::grid);
    bool canSpawn = true;
    for (int i = 0; i < piece::kCells; ++i) {
        if (!kvl::Equal(piece::GridAt(grid, spawn[i][0], spawn[i][1]), Value(0))) canSpawn = false;
        piece::SetGridAt(grid, spawn[i][0], spawn[i][1],
                         kvl::Call(self, other, fn::ds_list_find_value, {queue, Value(0)}));
        kvl::Call(self, other, fn::ds_list_delete, {queue, Value(0)});
    }
    piece::CopyGrid(self, other, piece::BoardGrid(var::grid_copy), grid);
    kvl::Script(self, other, scr::update_future_grid);

    const int mode = kvl::Int(kvl::Get(me, var::game_mode));
    if (mode == kImpossible) {
        const int level = std::abs(kvl::Int(kvl::Get(me, var::level)));
        kvl::Set(me, var::drop_timer, kvl::Get(me, var::impossible_drop_timer, std::min(kImpossibleLevels, level)));
    } else {
        kvl::Set(me, var::drop_timer, Value(1));
    }
    kvl::Set(me, var::slack_count, Value(mode == kImpossible ? 4 : 10));

    if (canSpawn) {
        kvl::Set(me, var::state, Value(kFalling));
    } else if (mode != kRelaxed) {
        EndGame(self, other, mode);
    } else {
        Raise(self, other, {Value("board_full"), kvl::Get(me, var::game_stats, 1)});
        kvl::Call(self, other, fn::ds_grid_clear, {Value(grid), Value(0)});
        for (kvl::With w(self, other, obj::board_obj); w.Next();) kvl::Script(self, other, scr::format_board);
    }
    kvl::Script(self, other, scr::update_timer);
    piece::PauseTest(self, other);
    return result;
}

KVL_GLOBAL_SCRIPT(game_state_new_tetrad)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::game_state_new_tetrad, kvl::Method(&kvl_Script_game_state_new_tetrad, self));
    return result;
}
