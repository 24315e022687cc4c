// labels: rooms
// links: vx_gamedata_writer
// Tiles found and removed by a point at a depth, and the dump of the active list.
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "tests/run/rooms_fixture.h"

namespace {

RTile Tile(float x, float y, int w, int h, float depth, float xscale = 1, float yscale = 1)
{
    RTile t;
    t.x = x;
    t.y = y;
    t.width = w;
    t.height = h;
    t.depth = depth;
    t.xscale = xscale;
    t.yscale = yscale;
    return t;
}

std::string g_console;
void Capture(const char* text, bool) { g_console += text; }

}  // namespace

class RoomTilesTest : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        live = new CRoom();
        Run_Room_Set(live);
        // 0: 0..32 x 0..32; 1: 16..48 x 16..48; 2: flipped, 0..-32 becomes -32..0; 3: other depth.
        live->AddTile(Tile(0, 0, 32, 32, 10));
        live->AddTile(Tile(16, 16, 32, 32, 10));
        live->AddTile(Tile(0, 0, 16, 16, 10, -2, -2));
        live->AddTile(Tile(0, 0, 64, 64, 20));
    }
};

TEST_F(RoomTilesTest, FindTileAtDepthTakesTheNearestCentreOfTilesHoldingThePoint)
{
    struct Case {
        float depth, x, y;
        int index;
    };
    const Case cases[] = {
        {10, 5, 5, 0},  // only tile 0 holds it
        {10, 20, 20, 0},  // both hold it; centre (16,16) is nearer than (32,32)
        {10, 30, 30, 1},  // both hold it; (32,32) is nearer
        {10, 24, 24, 0},  // equally near both centres: the first
        {10, 0, 0, 0},  // left and top edges are inside
        {10, 48, 20, -1},  // the right edge is outside
        {10, -10, -10, 2},  // inside the tile flipped by its negative scale
        {10, -32, -1, 2},  {10, 0, -1, -1},  // the flipped tile's right edge, at its position, is outside
        {20, 60, 60, 3},   {30, 5, 5, -1},  // no tile of that depth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.x << "," << c.y);
        EXPECT_EQ(live->FindTileAtDepth(c.depth, c.x, c.y), c.index);
    }
}

TEST_F(RoomTilesTest, DeleteTilesAtDepthRemovesEveryTileHoldingThePointAndKeepsTheOrder)
{
    const int second = live->m_pTiles[1].id, flipped = live->m_pTiles[2].id, other = live->m_pTiles[3].id;
    live->DeleteTilesAtDepth(10, 20, 20);
    ASSERT_EQ(live->m_tileCount, 2);
    EXPECT_EQ(live->m_pTiles[0].id, flipped);
    EXPECT_EQ(live->m_pTiles[1].id, other) << "a tile of another depth under the point stays";
    live->DeleteTilesAtDepth(10, 100, 100);
    EXPECT_EQ(live->m_tileCount, 2);
    EXPECT_EQ(live->FindTile(second), -1);
}

TEST_F(RoomTilesTest, DebugDumpsTheActiveListInOrderAndStopsAtAThousandLines)
{
    MakeObjects();
    room_maxid = 100;
    tagIConsole* savedConsole = dbg_csol;
    ConsoleSinkFn savedSink = g_pConsoleSink;
    const bool savedInhibit = g_fInhibitDefaultOutput;
    g_pConsoleSink = Capture;
    g_fInhibitDefaultOutput = true;
    struct Case {
        int instances;
        int lines;
    };
    for (const Case& c : {Case{2, 3}, Case{1200, 1001}}) {
        SCOPED_TRACE(c.instances);
        live->ClearInstances();
        for (int i = 0; i < c.instances; ++i) live->AddInstance(0, 0, i == 0 ? 2 : 1);
        g_console.clear();
        live->Debug();
        EXPECT_EQ(g_console.rfind("Dump active list\n", 0), 0u) << g_console.substr(0, 80);
        int lines = 0;
        for (char ch : g_console) lines += ch == '\n';
        EXPECT_EQ(lines, c.lines);
        if (c.instances == 2) {
            // Object 1 (depth -5) sorts before object 2 (depth 5).
            const size_t first = g_console.find("\t-5.000000\tobj1\n"), second = g_console.find("\t5.000000\tobj2\n");
            EXPECT_NE(first, std::string::npos) << g_console;
            EXPECT_NE(second, std::string::npos) << g_console;
            EXPECT_LT(first, second);
        }
    }
    g_pConsoleSink = savedSink;
    g_fInhibitDefaultOutput = savedInhibit;
    dbg_csol = savedConsole;
}

// The depth operations touch the tiles of that depth only.
TEST_F(RoomTilesTest, DepthOperationsTouchOnlyThatDepth)
{
    live->HideTilesDepth(10);
    EXPECT_FALSE(live->m_pTiles[0].visible);
    EXPECT_FALSE(live->m_pTiles[2].visible);
    EXPECT_TRUE(live->m_pTiles[3].visible);
    live->ShowTilesDepth(10);
    EXPECT_TRUE(live->m_pTiles[1].visible);
    live->ShiftTilesDepth(10, 4, -2);
    EXPECT_FLOAT_EQ(live->m_pTiles[1].x, 20.0f);
    EXPECT_FLOAT_EQ(live->m_pTiles[1].y, 14.0f);
    EXPECT_FLOAT_EQ(live->m_pTiles[3].x, 0.0f);
    live->ChangeTilesDepth(10, 20);
    EXPECT_EQ(live->FindTileAtDepth(10, 5, 5), -1);
    EXPECT_EQ(live->FindTileAtDepth(20, 5, 5), 0) << "moved tiles are found at their new depth, nearest first";
}

TEST_F(RoomTilesTest, BackgroundSlotsScrollByTheirSpeedsWithoutWrapping)
{
    live->m_width = 100;
    live->m_Backgrounds[0].hspeed = 60;
    live->m_Backgrounds[0].vspeed = -1.5f;
    live->m_Backgrounds[7].x = 5;
    for (int i = 0; i < 3; ++i) live->ScrollBackground();
    EXPECT_FLOAT_EQ(live->m_Backgrounds[0].x, 180.0f);
    EXPECT_FLOAT_EQ(live->m_Backgrounds[0].y, -4.5f);
    EXPECT_FLOAT_EQ(live->m_Backgrounds[7].x, 5.0f);
}

// The sequence and effect-layer id lists: removal moves the last id into the hole; effect
// layers are listed once.
TEST_F(RoomTilesTest, IdListsGrowAndFillHolesWithTheLastId)
{
    for (int id : {1, 2, 3, 4}) live->AddSeqInstance(id);
    live->RemoveSeqInstance(2);
    live->RemoveSeqInstance(9);
    ASSERT_EQ(live->m_seqInstanceCount, 3);
    EXPECT_EQ(std::vector<int>(live->m_pSeqInstances, live->m_pSeqInstances + 3), (std::vector<int>{1, 4, 3}));
    for (int id : {7, 8, 7}) live->AddEffectLayerID(id);
    ASSERT_EQ(live->m_effectLayerCount, 2);
    live->RemoveEffectLayerID(7);
    EXPECT_EQ(live->m_effectLayerCount, 1);
    EXPECT_EQ(live->m_pEffectLayers[0], 8);
    live->ClearEffectLayerIDs();
    EXPECT_EQ(live->m_effectLayerCount, 0);
}
