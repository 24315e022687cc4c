// labels: rooms
// links: vx_gamedata_writer
#include "tests/run/rooms_fixture.h"

#include <cstring>

namespace {

// Builds room records in memory, loads them through the game data reader, and compares the
// resulting room templates with what the records held. The record below feeds the first test,
// which also copies the template into a live room; the other tests build small records of their
// own. Tests that loop over cases call TearDown and SetUp by hand, so that each case loads into a
// reset fixture. Refusal cases look for a piece of GameData_Error(), not the whole message.
gamedata::RoomRecord Stage()
{
    gamedata::RoomRecord r;
    r.name = "rm_stage";
    r.caption = "Stage";
    r.width = 800;
    r.height = 600;
    r.speed = 60;
    r.colour = 0x112233;
    r.flags = 0x1 | 0x4;
    gamedata::RoomBackground bg;
    bg.visible = 1;
    bg.index = 3;
    bg.x = 7;
    bg.hspeed = 2;
    r.backgrounds = {bg};
    gamedata::RoomView v;
    v.visible = 1;
    v.viewW = 320;
    v.portW = 960;
    v.object = 2;
    r.views = {v};
    // Objects 0, 1, 2 sit at depths 0, -5, 5; id 14 has no object and makes no instance.
    r.instances = {{10, 10, 2, 11}, {20, 20, 0, 12}, {30, 30, 1, 13}, {40, 40, -1, 14}, {50, 50, 0, 15}};
    // The top byte is the opacity and the lower three are the blend: 0x80 is 128, so alpha becomes
    // 128/255, about 0.5, and the blend 0xFF0000.
    r.instances[1].colour = 0x80FF0000;
    r.instances[1].xscale = 2;
    r.instances[1].rotation = 45;
    gamedata::RoomTile t;
    t.id = 700;
    t.depth = 10;
    // Split in the same way as an instance colour: 0x33 is 51, so alpha is 51/255 = 0.2, and the
    // blend is 0x00FF00.
    t.colour = 0x3300FF00;
    r.tiles = {t};
    return r;
}

}  // namespace

TEST_F(RoomTest, TemplateHoldsTheRecordAndALiveCopyPlacesInstancesByDepth)
{
    gamedata::RoomRecord empty;
    empty.name = "rm_empty";
    ASSERT_TRUE(LoadRooms({Stage(), empty})) << GameData_Error();
    MakeObjects();
    ASSERT_EQ(Room_Number(), 2);
    CRoom* t = Room_Data(0);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(Room_Name(0), "rm_stage");
    EXPECT_STREQ(t->m_pCaption, "Stage");
    EXPECT_EQ(t->m_width, 800);
    EXPECT_EQ(t->m_speed, 60);
    EXPECT_EQ(t->m_colour, 0x112233u);
    EXPECT_TRUE(t->m_enableViews);
    EXPECT_FALSE(t->m_clearScreen);
    EXPECT_FALSE(t->m_clearDisplayBuffer);
    EXPECT_TRUE(t->m_Backgrounds[0].visible);
    EXPECT_EQ(t->m_Backgrounds[0].index, 3);
    EXPECT_FLOAT_EQ(t->m_Backgrounds[0].hspeed, 2.0f);
    // The record lists one background, so the slot after it keeps index -1, meaning none.
    EXPECT_EQ(t->m_Backgrounds[1].index, -1);
    EXPECT_FLOAT_EQ(t->m_Views[0].viewW, 320.0f);
    EXPECT_EQ(t->m_Views[0].portW, 960);
    EXPECT_EQ(t->m_Views[0].object, 2);
    EXPECT_EQ(t->m_instanceRecordCount, 5);
    EXPECT_EQ(t->m_Active.count, 0) << "a template holds records, not instances";
    // A room without instances keeps no list, and its record says so.
    CRoom* e = Room_Data(1);
    EXPECT_EQ(e->m_ppInstanceRecords, nullptr);
    EXPECT_EQ(GameData_U32(e->m_pRecord + 48), 0u);

    CRoom* room = Enter(0);
    // Lowest depth first: 13 at -5, then 12 and 15 at 0, then 11 at 5. Instances of equal depth
    // keep their record order.
    EXPECT_EQ(ActiveIds(room), (std::vector<int>{13, 12, 15, 11}));
    EXPECT_EQ(room->m_Active.count, 4);
    // One fewer than the five records, because id 14 names object -1. It is an ASSERT because the
    // loop below indexes the array by this count.
    ASSERT_EQ(room->m_pendingCreateCount, 4);
    std::vector<int> pending;
    for (int i = 0; i < room->m_pendingCreateCount; ++i) pending.push_back(room->m_pPendingCreate[i].id);
    EXPECT_EQ(pending, (std::vector<int>{11, 12, 13, 15})) << "record order, not depth order";
    CInstance* tinted = CInstance::Find(12);
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->i_imageblend, 0xFF0000u);
    EXPECT_NEAR(tinted->i_imagealpha, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(tinted->i_imagescalex, 2.0f);
    EXPECT_FLOAT_EQ(tinted->i_imageangle, 45.0f);
    EXPECT_EQ(CInstance::Find(14), nullptr);
    ASSERT_EQ(room->m_tileCount, 1);
    EXPECT_EQ(room->m_pTiles[0].id, 700);
    EXPECT_FLOAT_EQ(room->m_pTiles[0].depth, 10.0f);
    EXPECT_EQ(room->m_pTiles[0].blend, 0x00FF00);
    EXPECT_NEAR(room->m_pTiles[0].alpha, 0x33 / 255.0f, 1e-6);
    EXPECT_STREQ(room->m_pCaption, "Stage");
    EXPECT_NE(room->m_pCaption, t->m_pCaption) << "the copy owns its caption";
}

TEST_F(RoomTest, PhysicsWordsAreReadFromFormatVersionSix)
{
    struct Case {
        int version;
        bool physics;
        int gravityY;
    };
    // Versions 5 and 6 stand on either side of the boundary; 15 is the fixture's default.
    for (const Case& c : {Case{5, false, 0}, Case{6, true, 9}, Case{15, true, 9}}) {
        SCOPED_TRACE(c.version);
        TearDown();
        SetUp();
        gamedata::RoomRecord r;
        r.name = "rm";
        r.physics = 1;
        r.gravityX = -2.5f;
        r.gravityY = 9.8f;
        r.pixelsToMetres = 0.25f;
        gamedata::HeaderInfo h = RoomHeader(c.version);
        // The two older versions are given an order that names room 0; version 15 keeps the header
        // as RoomHeader made it.
        if (c.version < 14) h.roomOrder = {0};
        ASSERT_TRUE(LoadRooms({r}, h)) << GameData_Error();
        CRoom* t = Room_Data(0);
        EXPECT_EQ(t->m_physicsWorld, c.physics);
        EXPECT_EQ(t->m_physicsGravityY, c.gravityY);
        // Gravity is cut toward zero, not rounded or floored: -2.5 gives -2, and 9.8 gives 9
        // above.
        EXPECT_EQ(t->m_physicsGravityX, c.physics ? -2 : 0);
    }
}

// Loading refuses what would later index outside a list, instead of trusting it.
TEST_F(RoomTest, BadRoomChunksAreRefusedWithAMessage)
{
    // The order goes into the header, the speed into the first room, and secondId into the only
    // instance of the second room.
    struct Case {
        const char* what;
        std::vector<uint32_t> order;
        int speed;
        int secondId;
        const char* message;
    };
    // Each row breaks one thing and keeps the rest valid, so the message can only come from that
    // fault. With two rooms the valid indices are 0 and 1, hence room 4 is missing.
    const Case cases[] = {
        {"empty order", {}, 30, 2, "room order is empty"},
        {"order names a missing room", {0, 4}, 30, 2, "names room 4"},
        {"speed 0", {0}, 0, 2, "has speed 0"},
        {"negative speed", {0}, -3, 2, "has speed -3"},
        {"duplicate instance id", {0}, 30, 1, "instance id 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        gamedata::RoomRecord a;
        a.name = "rm_a";
        a.speed = c.speed;
        a.instances = {{0, 0, 0, 1}};
        gamedata::RoomRecord b;
        b.name = "rm_b";
        // The first room already uses id 1, so the duplicate row repeats it across rooms: ids must
        // be unique in the whole game, not just within one room.
        b.instances = {{0, 0, 0, c.secondId}};
        gamedata::HeaderInfo h = RoomHeader();
        h.roomOrder = c.order;
        EXPECT_FALSE(LoadRooms({a, b}, h));
        EXPECT_NE(GameData_Error().find(c.message), std::string::npos) << GameData_Error();
    }
}

TEST_F(RoomTest, RecordVersionGatesTheLayerAndSequenceWords)
{
    // A record below version 2 ends at word 21; its loader must not read past it, which the
    // file end placed right after the record would catch.
    gamedata::RoomRecord r;
    r.name = "rm";
    // Shifted down 16 bits these are 0, 2 and 3: one record version below the gate at 2 and two
    // that reach it.
    for (uint32_t flags : {0x0u, 0x20000u, 0x30000u}) {
        SCOPED_TRACE(flags);
        TearDown();
        SetUp();
        r.flags = flags;
        ASSERT_TRUE(LoadRooms({r})) << GameData_Error();
        EXPECT_NE(Room_Data(0), nullptr);
    }
}

// Run-time ids count up from the header's highest: a placed id above it would be handed out
// again to a new instance or tile.
TEST_F(RoomTest, PlacedIdsAboveTheHeadersHighestAreRefused)
{
    // A null message marks the case that must load.
    struct Case {
        int instanceId, tileId;
        const char* message;
    };
    // Both limits are inclusive: 50 and 900 pass, while 51 or 901 is one too many. Only one id is
    // over its limit in each refused row.
    const Case cases[] = {
        {50, 900, nullptr},
        {51, 900, "instance id 51, above the highest instance id 50"},
        {50, 901, "tile id 901, above the highest tile id 900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instanceId);
        TearDown();
        SetUp();
        gamedata::RoomRecord r;
        r.name = "rm";
        r.instances = {{0, 0, 0, c.instanceId}};
        gamedata::RoomTile t;
        t.id = c.tileId;
        r.tiles = {t};
        gamedata::HeaderInfo h = RoomHeader();
        h.maxInstanceId = 50;
        h.maxTileId = 900;
        if (!c.message) {
            EXPECT_TRUE(LoadRooms({r}, h)) << GameData_Error();
            continue;
        }
        EXPECT_FALSE(LoadRooms({r}, h));
        EXPECT_NE(GameData_Error().find(c.message), std::string::npos) << GameData_Error();
    }
}

// A stretched background covers the room, and only when its background exists.
TEST_F(RoomTest, StretchedBackgroundsScaleToTheRoom)
{
    // Stands in for the background table: index 0 exists and is 100 wide and 0 high, and every
    // other index is reported as missing.
    g_pfnBackgroundSize = [](int index, int* w, int* h) {
        if (index != 0) return false;
        *w = 100;
        *h = 0;
        return true;
    };
    gamedata::RoomRecord r;
    r.name = "rm";
    r.width = 640;
    gamedata::RoomBackground stretched;
    stretched.index = 0;
    stretched.stretch = 1;
    gamedata::RoomBackground missing = stretched;
    missing.index = 5;
    gamedata::RoomBackground plain;
    plain.index = 0;
    r.backgrounds = {stretched, missing, plain};
    const bool loaded = LoadRooms({r});
    // Cleared before the ASSERT, which returns from the test on failure and would otherwise leave
    // the hook set for later tests.
    g_pfnBackgroundSize = nullptr;
    ASSERT_TRUE(loaded) << GameData_Error();
    const CRoom* t = Room_Data(0);
    // The room is 640 wide and the background 100, so the scale is 640 / 100 = 6.4.
    EXPECT_FLOAT_EQ(t->m_Backgrounds[0].xscale, 6.4f);
    EXPECT_FLOAT_EQ(t->m_Backgrounds[0].yscale, 1.0f) << "a height of 0 leaves the y scale";
    EXPECT_FLOAT_EQ(t->m_Backgrounds[1].xscale, 1.0f);
    // This background exists but does not ask to be stretched, so its scale stays 1.
    EXPECT_FLOAT_EQ(t->m_Backgrounds[2].xscale, 1.0f);
}
