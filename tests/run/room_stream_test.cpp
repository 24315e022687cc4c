// labels: rooms
// links: vx_gamedata_writer
// The older stream form of a room.
#include "runner/core/stream.h"
#include "tests/run/room_stream_writer.h"
#include "tests/run/rooms_fixture.h"

namespace {

// Background 3 is 100 x 80 pixels; no other background exists.
bool BackgroundSize(int index, int* w, int* h)
{
    if (index != 3) return false;
    *w = 100;
    *h = 80;
    return true;
}

gamedata::RoomRecord Described()
{
    gamedata::RoomRecord r;
    r.caption = "Old";
    r.width = 640;
    r.height = 400;
    r.speed = 45;
    r.persistent = 1;
    r.colour = 0x445566;
    r.showColour = 0;
    r.flags = 1;
    gamedata::RoomBackground stretched;
    stretched.visible = 1;
    stretched.index = 3;
    stretched.x = 4;
    stretched.vspeed = -2;
    stretched.tileH = 0;
    stretched.stretch = 1;
    gamedata::RoomBackground missing;
    missing.index = 9;
    missing.stretch = 1;
    r.backgrounds = {stretched, missing};
    gamedata::RoomView v;
    v.visible = 1;
    v.viewX = 8;
    v.viewH = 240;
    v.portY = 5;
    v.borderX = 12;
    v.speedY = 3;
    v.object = 1;
    r.views = {v};
    // Objects 0, 1, 2 at depths 0, -5, 5; object -1 places nothing.
    r.instances = {{1, 2, 2, 201}, {3, 4, 0, 202}, {5, 6, -1, 203}, {7, 8, 1, 204}};
    gamedata::RoomTile t;
    t.x = 10;
    t.y = 11;
    t.index = 2;
    t.sourceX = 3;
    t.width = 20;
    t.height = 24;
    t.depth = 1000;
    t.id = 10000007;
    t.xscale = 5;  // not in the stream form
    r.tiles = {t};
    return r;
}

}  // namespace

class RoomStreamTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        MakeObjects();
        live = new CRoom();
        Run_Room_Set(live);
        g_pfnBackgroundSize = BackgroundSize;
    }
    void TearDown() override
    {
        g_pfnBackgroundSize = nullptr;
        RoomTest::TearDown();
    }
};

TEST_F(RoomStreamTest, Version541IsReadWithInstancesInDepthOrderAndNoCode)
{
    CStream s;
    WriteRoomStream(s, Described(), "room code");
    const int written = s.GetPosition();
    s.SetPosition(0);
    ASSERT_TRUE(live->LoadFromStream(&s));
    EXPECT_STREQ(live->m_pCaption, "Old");
    EXPECT_EQ(live->m_width, 640);
    EXPECT_EQ(live->m_speed, 45);
    EXPECT_TRUE(live->m_persistent);
    EXPECT_EQ(live->m_colour, 0x445566u);
    EXPECT_FALSE(live->m_showColour);
    EXPECT_STREQ(live->m_pCodeMarker, "room code");
    EXPECT_EQ(live->m_pCode, nullptr);
    EXPECT_TRUE(live->m_enableViews);

    const CBackKV& b = live->m_Backgrounds[0];
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(b.index, 3);
    EXPECT_FLOAT_EQ(b.x, 4.0f);
    EXPECT_FALSE(b.tileH);
    EXPECT_TRUE(b.tileV);
    EXPECT_FLOAT_EQ(b.vspeed, -2.0f);
    EXPECT_FLOAT_EQ(b.xscale, 6.4f);
    EXPECT_FLOAT_EQ(b.yscale, 5.0f);
    EXPECT_FLOAT_EQ(live->m_Backgrounds[1].xscale, 1.0f) << "a background that does not exist is not stretched";
    EXPECT_EQ(live->m_Backgrounds[2].index, -1);

    const CViewKV& v = live->m_Views[0];
    EXPECT_TRUE(v.visible);
    EXPECT_FLOAT_EQ(v.viewX, 8.0f);
    EXPECT_FLOAT_EQ(v.viewH, 240.0f);
    EXPECT_EQ(v.portY, 5);
    EXPECT_EQ(v.borderX, 12);
    EXPECT_EQ(v.speedY, 3);
    EXPECT_EQ(v.object, 1);
    EXPECT_FALSE(live->m_Views[1].visible);

    EXPECT_EQ(ActiveIds(live), (std::vector<int>{204, 202, 201}));
    EXPECT_EQ(live->m_pendingCreateCount, 0) << "stream instances carry no code to run";
    EXPECT_NE(CInstance::Find(202), nullptr);
    EXPECT_EQ(CInstance::Find(203), nullptr);

    ASSERT_EQ(live->m_tileCount, 1);
    const RTile& t = live->m_pTiles[0];
    EXPECT_FLOAT_EQ(t.x, 10.0f);
    EXPECT_EQ(t.index, 2);
    EXPECT_EQ(t.sourceX, 3);
    EXPECT_EQ(t.height, 24);
    EXPECT_FLOAT_EQ(t.depth, 1000.0f);
    EXPECT_EQ(t.id, 10000007);
    EXPECT_FLOAT_EQ(t.xscale, 1.0f);
    EXPECT_EQ(t.blend, 0xFFFFFF);
    EXPECT_FLOAT_EQ(t.alpha, 1.0f);
    EXPECT_TRUE(t.visible);
    EXPECT_EQ(s.GetPosition(), written) << "every field written was read, and no more";
}

TEST_F(RoomStreamTest, OtherVersionsReadNothingMore)
{
    for (int version : {540, 542, 0}) {
        SCOPED_TRACE(version);
        live->m_speed = 12;
        CStream s;
        WriteRoomStream(s, Described(), "", version);
        s.SetPosition(0);
        EXPECT_FALSE(live->LoadFromStream(&s));
        EXPECT_EQ(s.GetPosition(), 4);
        EXPECT_EQ(live->m_speed, 12) << "the room is left as it was";
    }
}

// A count the stream cannot hold ends its list at the end of the stream rather than placing
// billions of instances read as zeros.
TEST_F(RoomStreamTest, CountsPastTheStreamsEndStopAtItsEnd)
{
    CStream s;
    gamedata::RoomRecord r = Described();
    r.instances.clear();
    r.tiles.clear();
    WriteRoomStream(s, r);
    // The last two words are the instance and tile counts: a huge instance count, and the
    // stream ends after it.
    const int written = s.GetPosition();
    s.SetPosition(written - 8);
    s.WriteInteger(0x7FFFFFFF);
    CStream cut;
    cut.Write(s.GetMemory(), written - 4);
    cut.SetPosition(0);
    ASSERT_TRUE(live->LoadFromStream(&cut));
    EXPECT_EQ(live->m_Active.count, 0);
    EXPECT_EQ(live->m_tileCount, 0);
}
