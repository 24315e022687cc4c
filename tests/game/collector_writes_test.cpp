// labels: game gc
// links: vx_game
// Values written into the real game's instances from outside script code (the harness's own
// writes, arrays that built-ins answer and C++ keeps), with collections forced between frames:
// what is written stays alive as long as an instance holds it, across instance destroy and create
// cycles and the shut-down collection. A fault here is a sanitizer report, not a failed check.
#include <gtest/gtest.h>

#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"

namespace {

using game_harness::Harness;
using kvl::Value;

Harness*& s_game = game_harness::OneGame::game;
const bool s_environment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

Value Call(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }

// An array of n rows, each an array of its index and a text, made by built-ins.
Value Rows(int n, int tag)
{
    Value rows = Call("array_create", {Value(n), Value(0)});
    for (int i = 0; i < n; ++i) {
        Value row = Call("array_create", {Value(2), Value(tag + i)});
        kvl::SetSlot(row, 1, Value("row"), nullptr);
        kvl::SetSlot(rows, i, row, nullptr);
    }
    return rows;
}

void ExpectRows(const Value& rows, int n, int tag)
{
    ASSERT_EQ(kvl::Length(rows), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(kvl::Int(kvl::Slot(kvl::Slot(rows, i), 0)), tag + i);
}

void Collect()
{
    Call("gc_collect", {});
}

TEST(CollectorWrites, ArraysReplacedFromOutsideScriptsSurviveCollectionsOfEveryGeneration)
{
    for (int round = 0; round < 40; ++round) {
        const int tag = round * 100;
        kvl::Set(kvl::Object(obj::input_obj), var::stat, Rows(8, tag));
        if (round % 3 == 0) Collect();
        ASSERT_TRUE(s_game->Step(1 + round % 2)) << s_game->Console();
        ExpectRows(kvl::Get(kvl::Object(obj::input_obj), var::stat), 8, tag);
    }
    Collect();
    ExpectRows(kvl::Get(kvl::Object(obj::input_obj), var::stat), 8, 3900);
}

TEST(CollectorWrites, ArraysKeptByCppAcrossFramesAndInstanceCyclesStayWhole)
{
    for (int round = 0; round < 30; ++round) {
        Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::stats_obj))});
        const Value rows = Rows(6, round);
        kvl::Set(kvl::Object(obj::stats_obj), var::stat, rows);
        kvl::Set(kvl::Object(obj::input_obj), var::stat, rows);
        ASSERT_TRUE(s_game->Step(1)) << s_game->Console();
        if (round % 4 == 1) Collect();
        Call("instance_destroy", {Value(int(obj::stats_obj))});
        ASSERT_TRUE(s_game->Step(1)) << s_game->Console();
        ExpectRows(kvl::Get(kvl::Object(obj::input_obj), var::stat), 6, round);
    }
    Collect();
}

}  // namespace
