// labels: gamedata
// links: vx_gamedata_writer
#include <cstring>

#include "runner/builtins/builtin_variables.h"
#include "runner/core/conversions.h"
#include "runner/core/variable_table.h"
#include "runner/run/game_file/room_order.h"
#include "runner/run/rooms/room_rows.h"
#include "tools/gamedata/manifest.h"
#include "tests/run/gamedata_fixture.h"

using gamedata::Tag;

namespace {
gamedata::HeaderInfo Rich(int version)
{
    // The values differ from what the loader leaves when it does not take a field, so a skipped
    // field shows at once. The mask uses its upper 32 bits to catch a shortened read, and the room
    // order is not ascending, so sorted or invented orders are noticed.
    gamedata::HeaderInfo h;
    h.version = version;
    h.projectName = "proj";
    h.configName = "Release";
    h.displayName = "Shown";
    h.gameId = 77;
    h.maxInstanceId = 100123;
    h.maxTileId = 10000456;
    h.width = 800;
    h.height = 600;
    h.flags = 0x400 | 0x1;  // IDE version 2, full screen
    h.classificationMask = 0x1234567800000001ull;
    h.steamAppId = 4242;
    h.debuggerPort = 7000;
    h.generation = 2;
    h.roomOrder = {2, 0, 1};
    h.gameSpeed = 30;
    h.guid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    return h;
}
}  // namespace

// Which header fields each format version takes.
TEST_F(GameDataTest, HeaderFieldsByVersion)
{
    struct Row {
        int version;
        const char* display;
        uint64_t mask;
        int steam, port, width;
        float speed;
    };
    // Read downwards, each step shows a field coming in: width is taken at 9, the display name at
    // 10, the mask at 12, the Steam id at 13, and the debugger port and game speed at 14. Version
    // 13, for example, gives Steam id 4242 while the port stays at the default 6502, although the
    // header asks for 7000.
    const Row rows[] = {
        {7, "Made with Korvane: Ormuth", ~0ull, 0, 6502, 0, 0},
        {9, "Made with Korvane: Ormuth", ~0ull, 0, 6502, 800, 0},
        {10, "Shown", ~0ull, 0, 6502, 800, 0},
        {12, "Shown", 0x1234567800000001ull, 0, 6502, 800, 0},
        {13, "Shown", 0x1234567800000001ull, 4242, 6502, 800, 0},
        {14, "Shown", 0x1234567800000001ull, 4242, 7000, 800, 30},
        {15, "Shown", 0x1234567800000001ull, 4242, 7000, 800, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        // The test framework runs SetUp once per test, but this loop loads a new game for each
        // row, so it is called again by hand.
        SetUp();
        gamedata::GameDataWriter w;
        gamedata::HeaderInfo h = Rich(r.version);
        // Below 14 the room order lies over fields that version does not read.
        if (r.version < 14) h.roomOrder = {};
        gamedata::WriteHeader(w, h);
        ASSERT_TRUE(Load(w.Finish())) << GameData_Error();
        EXPECT_EQ(g_GameFormatVersion, r.version);
        EXPECT_STREQ(g_pDisplayName, r.display);
        EXPECT_EQ(g_FunctionClassificationMask, r.mask);
        EXPECT_EQ(g_SteamAppID, r.steam);
        EXPECT_EQ(g_DebuggerServerPort, r.port);
        EXPECT_EQ(g_InitialWidth, r.width);
        // One header field feeds both widths, the window's first size and the application's, so
        // they must agree in every version.
        EXPECT_EQ(g_ApplicationWidth, r.width);
        EXPECT_FLOAT_EQ(g_HeaderGameSpeed, r.speed);
        EXPECT_STREQ(g_pConfigName, "Release");
        EXPECT_STREQ(g_pProjectName, "proj");
        EXPECT_EQ(g_GameID, 77);
        EXPECT_EQ(g_GameGUID[15], 16);
        EXPECT_EQ(room_maxid, 100123);
        EXPECT_EQ(room_maxtileid, 10000456);
        EXPECT_EQ(g_FileVersion, 800);
        EXPECT_EQ(g_isPelk, r.version > 7);  // up to 7 the room count stands in the generation word
        // The order was emptied above for versions below 14, so there is nothing to compare in
        // those rows.
        if (r.version >= 14) {
            EXPECT_EQ(g_RoomOrder, (std::vector<int>{2, 0, 1}));
        }
    }
}

TEST_F(GameDataTest, OlderHeaderTagsGiveFileVersion700)
{
    for (const char* tag : {"GEN7", "GENL", "GEN8"}) {
        SCOPED_TRACE(tag);
        SetUp();
        gamedata::GameDataWriter w;
        gamedata::HeaderInfo h = Header();
        h.tag = gamedata::TagFromText(tag);
        gamedata::WriteHeader(w, h);
        ASSERT_TRUE(Load(w.Finish())) << GameData_Error();
        EXPECT_EQ(g_FileVersion, std::string(tag) == "GEN8" ? 800 : 700);
    }
}

TEST_F(GameDataTest, HeaderFlagsGiveIDEVersionAndModes)
{
    struct Row {
        uint32_t flags;
        int ide;
        bool workshop, js;
    };
    // The IDE version comes from the bits 0x200, 0x400 and 0x800, and is not their plain number:
    // 0x600 gives 4, while 0 and 0x800 both give 3. The last two rows keep 0x400 set to show that
    // the workshop and JS bits leave the IDE version at 2.
    const Row rows[] = {
        {0, 3, false, false},
        {0x200, 1, false, false},
        {0x400, 2, false, false},
        {0x600, 4, false, false},
        {0x800, 3, false, false},
        {0x1000 | 0x400, 2, true, false},
        {0x8000 | 0x400, 2, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        SetUp();
        gamedata::GameDataWriter w;
        gamedata::HeaderInfo h = Header();
        h.flags = r.flags;
        gamedata::WriteHeader(w, h);
        ASSERT_TRUE(Load(w.Finish())) << GameData_Error();
        EXPECT_EQ(g_IDEVersion, r.ide);
        EXPECT_EQ(g_SteamWorkshop, r.workshop);
        EXPECT_EQ(g_fIsJSProject, r.js);
    }
}

TEST_F(GameDataTest, RequestedWindowClearsFullScreenAndGenerationOneIsNotNew)
{
    gamedata::GameDataWriter w;
    gamedata::HeaderInfo h = Header();
    h.flags = 0x401;
    h.generation = 1;
    gamedata::WriteHeader(w, h);
    // The bytes are kept so that the same file can be loaded twice, with g_bWindowRequested as the
    // one thing that differs.
    std::vector<uint8_t> f = w.Finish();
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(g_InitialScreenFlags & 1, 1u);
    EXPECT_FALSE(g_isPelk);
    EXPECT_FLOAT_EQ(g_HeaderGameSpeed, 0);  // the settings block is only read in the new generation

    SetUp();
    g_bWindowRequested = true;
    bool ok = Load(f);
    // Cleared before the result is checked, because a failing ASSERT leaves the test at once and
    // would hand the request on to later tests.
    g_bWindowRequested = false;
    ASSERT_TRUE(ok);
    EXPECT_EQ(g_InitialScreenFlags & 1, 0u);
}

TEST_F(GameDataTest, HeaderRoomOrderPastTheChunkIsRefused)
{
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    std::vector<uint8_t> f = w.Finish();
    // Word 32 of the header body: claim a million rooms.
    uint32_t n = 1000000;
    // The body starts at byte 16, so word 32 is at 16 + 32 * 4 = 144. The file stays as short as
    // the writer made it; the loader has to compare the count with the end of the chunk before it
    // reads any rooms.
    std::memcpy(&f[16 + 32 * 4], &n, 4);
    EXPECT_FALSE(Load(f));
    EXPECT_NE(GameData_Error().find("room order"), std::string::npos) << GameData_Error();
}

// Data made for debugging reads debug_mode true, which a game may take as leave to reset its test
// state; only the manifest's release key makes it false.
TEST_F(GameDataTest, OnlyAReleaseHeaderReadsDebugModeFalse)
{
    // The built-in table has to stand before the room rows are installed and debug_mode can be
    // looked up.
    INITIALIZE_Variable_BuiltIn();
    RoomRows_Install();
    const auto debugMode = [] {
        RVariableRoutine* row = Variable_BuiltIn_Row(Variable_BuiltIn_Find("debug_mode"));
        RValue r = MakeUndefined();
        // -1 stands for a missing row or a getter that failed. It equals neither 0 nor 1, so
        // either case fails the comparison instead of passing for false.
        if (!row || !row->f_get_routine(nullptr, 0, &r)) return -1.0;
        const double d = REAL_RValue_Ex(&r);
        FREE_RValue(&r);
        return d;
    };
    struct Case {
        const char* header;
        double debugMode;
    } cases[] = {
        {R"({"tag":"GEN8"})", 1},
        {R"({"tag":"GEN8","release_header":0})", 1},
        {R"({"tag":"GEN8","release_header":1})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        SetUp();
        gamedata::Manifest m;
        std::string error;
        // The header's JSON is wrapped as the single chunk of a manifest and goes through the
        // parser, the builder and the loader, so a release key lost on the way would show here. A
        // missing key and a key of 0 must both read as 1.
        ASSERT_TRUE(gamedata::ParseManifest(std::string(R"({"chunks":[)") + c.header + "]}", ".", m, error)) << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(gamedata::BuildGameData(m, bytes, error)) << error;
        ASSERT_TRUE(Load(bytes)) << GameData_Error();
        EXPECT_EQ(debugMode(), c.debugMode);
    }
}
