// labels: rooms
// links: vx_gamedata_writer
#include "tests/run/rooms_fixture.h"

#include <cstring>

#include "runner/core/ref_string.h"
#include "runner/gfx/app_surface.h"
#include "runner/layer/draw_room_state.h"
#include "runner/run/game_file/header.h"

TEST_F(RoomTest, OrderIsReadWhereTheFormatVersionKeepsIt)
{
    for (int version : {7, 9, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        gamedata::HeaderInfo h = RoomHeader(version);
        h.roomOrder = {2, 0, 1};
        std::vector<gamedata::RoomRecord> rooms(3);
        for (int i = 0; i < 3; ++i) rooms[i].name = "rm" + std::to_string(i);
        ASSERT_TRUE(LoadRooms(rooms, h)) << GameData_Error();
        EXPECT_EQ(g_RoomOrder, (std::vector<int>{2, 0, 1}));
        EXPECT_EQ(Room_First(), 2);
        EXPECT_EQ(Room_Last(), 1);
    }
}

TEST_F(RoomTest, NeighboursInTheOrder)
{
    struct Case {
        std::vector<int> order;
        int room, next, previous;
    };
    const Case cases[] = {
        {{0}, 0, -1, -1},
        {{0, 1, 2}, 1, 2, 0},
        // The first room has no previous one; the callers test the ends before they ask.
        {{0, 1, 2}, 0, 1, 1},
        // A room listed twice: next counts the later listing, previous the earlier one.
        {{0, 1, 0, 2}, 0, 2, 1},
    };
    for (const Case& c : cases) {
        g_RoomOrder = c.order;
        EXPECT_EQ(Room_Next(c.room), c.next);
        EXPECT_EQ(Room_Previous(c.room), c.previous);
    }
}

TEST_F(RoomTest, TableLookupsAddAndDuplicate)
{
    std::vector<gamedata::RoomRecord> rooms(3);
    rooms[0].name = "rm_a";
    rooms[1].present = false;
    rooms[2].name = "rm_c";
    rooms[2].instances = {{0, 0, 0, 5}};
    rooms[2].tiles = {{}};
    ASSERT_TRUE(LoadRooms(rooms)) << GameData_Error();
    EXPECT_EQ(CountRooms(), 2);
    EXPECT_FALSE(Room_Exists(1));
    EXPECT_STREQ(Room_Name(1), "<undefined>");
    EXPECT_STREQ(Room_Name(-1), "<undefined>");
    EXPECT_EQ(Room_Find("rm_c"), 2);
    EXPECT_EQ(Room_Find("RM_C"), -1);
    EXPECT_EQ(Room_Find(Room_Data(2)), 2);
    EXPECT_EQ(Room_Duplicate(-1), -1);
    EXPECT_EQ(Room_Number(), 3);
    EXPECT_EQ(Room_Add(), 3);
    EXPECT_STREQ(Room_Name(3), "__newroom3");
    int copy = Room_Duplicate(2);
    EXPECT_EQ(copy, 4);
    EXPECT_STREQ(Room_Name(4), "__newroom4");
    CRoom* d = Room_Data(copy);
    ASSERT_EQ(d->m_instanceRecordCount, 1);
    EXPECT_NE(d->m_ppInstanceRecords[0], Room_Data(2)->m_ppInstanceRecords[0]) << "private copies";
    EXPECT_EQ(d->m_ppInstanceRecords[0]->id, 5);
    EXPECT_EQ(d->m_tileCount, 1);
    EXPECT_EQ(d->m_Active.count, 0);
    EXPECT_FALSE(Room_Assign(1, 0));
    MakeObjects();
    EXPECT_TRUE(Room_Assign(0, 2));
    EXPECT_EQ(Room_Data(0)->m_Active.count, 1) << "assigning makes the source's instances";
}

TEST_F(RoomTest, RunGlobalsStartAtTheirDefaults)
{
    Score = 9;
    Lives = 3;
    Health = 1;
    INITIALIZE_Run_Global();
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Lives, -1);
    EXPECT_DOUBLE_EQ(Health, 100.0);
    EXPECT_EQ(Score_Caption, nullptr);
    EXPECT_EQ(Lives_Caption, nullptr);
    ASSERT_NE(Health_Caption, nullptr);
    EXPECT_STREQ(Health_Caption->get(), "Health: ");
    EXPECT_TRUE(Score_ShowCaption);
    EXPECT_EQ(Cursor_Sprite, -1);
    FINALIZE_Run_Global();
    EXPECT_EQ(Health_Caption, nullptr);
}

// Whatever a previous game left in the display, GUI and application surface state is undone:
// the first by Room_Init, the second at the start and at the end of a game.
TEST_F(RoomTest, RoomInitAndTheRunGlobalsResetDisplayGuiAndApplicationSurface)
{
    auto dirty = [] {
        g_DisplayScaleX = g_DisplayScaleY = 3;
        g_DisplayOffsetX = g_DisplayOffsetY = 7;
        g_GUI_Width = g_GUI_Height = 800;
        g_GUI_Maximise = g_InGUI_Zone = true;
        g_GUI_Xoffset = g_GUI_Yoffset = 5;
        g_GUI_X_Scale = g_GUI_Y_Scale = 2;
        g_ApplicationSurface = 4;
        g_ApplicationWidth = g_ApplicationHeight = g_NewApplicationWidth = g_NewApplicationHeight = 320;
        g_Application_Surface_Autodraw = false;
        g_NewApplicationSize = true;
        g_pCurrentViewSurfaceTexture = &g_MouseTimer;
        g_MouseTimer = 12;
    };
    auto surfaceIsReset = [] {
        EXPECT_EQ(uint32_t(g_ApplicationSurface), 0xFEEEDEADu);
        EXPECT_EQ(g_ApplicationWidth, -1);
        EXPECT_EQ(g_ApplicationHeight, -1);
        EXPECT_TRUE(g_Application_Surface_Autodraw);
        EXPECT_FALSE(g_NewApplicationSize);
        EXPECT_EQ(g_NewApplicationWidth, -1);
        EXPECT_EQ(g_NewApplicationHeight, -1);
        EXPECT_EQ(g_pCurrentViewSurfaceTexture, nullptr);
        EXPECT_EQ(g_MouseTimer, -1);
    };
    dirty();
    Room_Init();
    EXPECT_FLOAT_EQ(g_DisplayScaleX, 1);
    EXPECT_FLOAT_EQ(g_DisplayScaleY, 1);
    EXPECT_EQ(g_DisplayOffsetX, 0);
    EXPECT_EQ(g_DisplayOffsetY, 0);
    EXPECT_EQ(g_GUI_Width, -1);
    EXPECT_EQ(g_GUI_Height, -1);
    EXPECT_FALSE(g_GUI_Maximise);
    EXPECT_FALSE(g_InGUI_Zone);
    uint32_t bits = 0;
    std::memcpy(&bits, &g_GUI_Xoffset, 4);
    EXPECT_EQ(bits, 0x4F000000u);
    EXPECT_EQ(g_GUI_Yoffset, g_GUI_Xoffset);
    EXPECT_FLOAT_EQ(g_GUI_X_Scale, 1);
    EXPECT_FLOAT_EQ(g_GUI_Y_Scale, 1);
    EXPECT_EQ(g_ApplicationSurface, 4) << "the application surface is the run-time globals' to reset";

    INITIALIZE_Run_Global();
    surfaceIsReset();
    dirty();
    FINALIZE_Run_Global();
    surfaceIsReset();
}
