// What the pieces' tests share: the input controller's verbs written for the step a test runs
// next, the colour queue, and the fixture that gives each test a fresh walled board, no banner, a
// test player, the endless mode at level 0 and the verbs released.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "runner/core/timing.h"
#include "tests/game/core/board_fixture.h"

namespace board_fixture {

constexpr int kVerbs = 14;

// The input controller's verbs for the step the test runs next.
inline void Verbs(std::map<int, bool> pressed = {}, std::map<int, double> held = {})
{
    for (int v = 0; v < kVerbs; ++v) {
        kvl::Set(Input(), var::pressed, kvl::Bool(pressed.count(v) && pressed[v]), v);
        kvl::Set(Input(), var::hold, Value(held.count(v) ? held[v] : 0.0), v);
    }
}

inline std::vector<double> List(int v)
{
    std::vector<double> out;
    const Value list = kvl::Get(Game(), v);
    for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i)
        out.push_back(Num(Harness::Call("ds_list_find_value", {list, Value(i)})));
    return out;
}
inline void SetQueue(const std::vector<double>& entries)
{
    const Value list = kvl::Get(Game(), var::block_queue);
    Harness::Call("ds_list_clear", {list});
    for (double e : entries) Harness::Call("ds_list_add", {list, Value(e)});
}

// Each test: a fresh walled board, no banner, the endless mode at level 0, the verbs released.
class Pieces : public ::testing::Test {
protected:
    void SetUp() override
    {
        AsGame(scr::destroy_board);
        for (int i = Count(obj::gameover_obj); i > 0; --i)
            Harness::Call("instance_destroy", {Value(int(obj::gameover_obj))});
        MakeBoard();
        // A test player, whose statistics the play timer and the end of play write.
        static const Value s_data = Harness::Call("ds_map_create", {});
        kvl::Set(Game(), var::player_data, s_data);
        kvl::Set(Game(), var::current_player, Value("Rook"));
        kvl::Set(Game(), var::game_mode, Value(1));
        kvl::Set(Game(), var::level, Value(0));
        kvl::Set(Game(), var::slack, kvl::Bool(false));
        kvl::Set(Game(), var::slack_t, Value(12));
        kvl::Set(Game(), var::dropping, kvl::Bool(false));
        kvl::Set(Game(), var::drop_timer, Value(1));
        kvl::Set(Game(), var::game_stats, Value(0), 0);
        kvl::Set(Game(), var::slack_count, Value(10));
        kvl::Set(Game(), var::user_settings, Value(0), 5);
        kvl::Set(Game(), var::user_settings, Value(10), 14);
        kvl::Set(Game(), var::state, Value(6));
        kvl::Set(Input(), var::mode, Value(0));
        Verbs();
    }
    void TearDown() override
    {
        Verbs();
        kvl::Set(Game(), var::state, Value(1));
        // The end music needs a song loaded, which no game of these tests started.
        kvl::Set(kvl::Object(obj::audio_obj), var::state, Value(0));
        AsGame(scr::destroy_board);
        Timing_SetFixedFrame(game_harness::kFrameMicroseconds);
    }
};

}  // namespace board_fixture
