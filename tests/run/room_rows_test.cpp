// labels: runner rooms
// The room's global rows once installed in the built-in variable table: what they read with a
// running room and without one, what their setters change, and the room row's room change.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "runner/builtins/builtin_variables.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/value.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/rooms/room.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_rows.h"
#include "runner/run/rooms/room_table.h"

namespace {

class RoomRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        INITIALIZE_Variable_BuiltIn();
        RoomRows_Install();
        Room_Free();
        Room_Add();
        Room_Add();
        g_RoomOrder = {1, 0};
        room.m_width = 320;
        room.m_height = 200;
        room.m_speed = 45;
        Run_Room = &room;
        Current_Room = 1;
        New_Room = -1;
    }
    void TearDown() override
    {
        Run_Room = nullptr;
        Current_Room = -1;
        New_Room = -1;
        g_RoomOrder.clear();
        Room_Free();
    }

    RVariableRoutine& Row(const char* name)
    {
        RVariableRoutine* row = Variable_BuiltIn_Row(Variable_BuiltIn_Find(name));
        EXPECT_NE(row, nullptr) << name;
        return *row;
    }
    double Get(const char* name, int index = 0)
    {
        RValue r = MakeUndefined();
        EXPECT_TRUE(Row(name).f_get_routine(nullptr, index, &r)) << name;
        const double d = REAL_RValue_Ex(&r);
        FREE_RValue(&r);
        return d;
    }
    bool Set(const char* name, double value, int index = 0)
    {
        RValue v = MakeReal(value);
        EXPECT_NE(Row(name).f_set_routine, nullptr) << name;
        return Row(name).f_set_routine(nullptr, index, &v);
    }

    CRoom room;
};

TEST_F(RoomRows, ReadTheRunningRoomAndTheRoomOrder)
{
    struct Case {
        const char* row;
        double withRoom, withoutRoom;
    };
    const Case cases[] = {
        {"room", 1, 1},           {"room_first", 1, 1},   {"room_last", 0, 0},    {"room_width", 320, -1},
        {"room_height", 200, -1}, {"room_speed", 45, -1}, {"view_camera", -1, 0}, {"background_visible", 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Get(c.row), c.withRoom) << c.row;
    Run_Room = nullptr;
    for (const Case& c : cases) EXPECT_EQ(Get(c.row), c.withoutRoom) << c.row << " without a room";
}

TEST_F(RoomRows, SettersChangeTheRoomAndIndexOutsideTheRecordsMeansTheFirst)
{
    EXPECT_TRUE(Set("room_width", 50.5));  // ties go to even
    EXPECT_EQ(room.m_width, 50);
    EXPECT_TRUE(Set("room_speed", 12.9));
    EXPECT_EQ(room.m_speed, 12);
    EXPECT_TRUE(Set("view_xview", 10, 8));
    EXPECT_EQ(room.m_Views[0].viewX, 10.0f);
    EXPECT_TRUE(Set("background_alpha", 0.25, 3));
    EXPECT_EQ(room.m_Backgrounds[3].alpha, 0.25f);
    EXPECT_EQ(Get("background_alpha", -2), Get("background_alpha", 0));

    Run_Room = nullptr;
    EXPECT_TRUE(Set("room_width", 99));  // no room: nothing to change
    EXPECT_EQ(room.m_width, 50);
}

TEST_F(RoomRows, RoomSpeedBelowOneIsRefused)
{
    EXPECT_THROW(Set("room_speed", 0.4), VXKVLException);
    EXPECT_EQ(room.m_speed, 45);
}

TEST_F(RoomRows, SettingTheRoomAsksForARoomChange)
{
    EXPECT_TRUE(Set("room", 0));
    EXPECT_EQ(New_Room, 0);
    EXPECT_EQ(Current_Room, 1);  // the main loop changes rooms after the step

    // An unknown room is an error, and the game ends even when a script catches it.
    New_Room = -1;
    EXPECT_THROW(Set("room", 7), VXKVLException);
    EXPECT_EQ(New_Room, -400);

    // While the game ends, no room change is taken.
    New_Room = -100;
    EXPECT_TRUE(Set("room", 0));
    EXPECT_EQ(New_Room, -100);
}

TEST_F(RoomRows, FpsIsTheMainLoopsFrameCount)
{
    Fps = 27;
    EXPECT_EQ(Get("fps"), 27);
    Fps = 0;
}

}  // namespace
