// labels: run files
// links: vx_gamedata_writer
// The options chunk in both layouts, read through the loader's chunk dispatch.
#include "gamedata_fixture.h"

#include "runner/core/constants.h"
#include "runner/core/error.h"
#include "runner/core/timing.h"
#include "runner/data/sandbox.h"
#include "runner/run/game_file/options.h"
#include "tools/gamedata/optn_writer.h"

namespace {

// Builds a game file in memory from a header and an options chunk, loads it, and checks the global
// option variables that result. A test fills an OptionsRecord, then LoadWith or the test's own
// writer code turns it into bytes for the fixture's Load. The options outlive a test, so teardown
// puts them back.
class Options : public GameDataTest {
protected:
    void TearDown() override
    {
        // Without this reset, a scale of 150 loaded by one test could still stand when another
        // expects the default of 100.
        Option_Init();
        GameDataTest::TearDown();
    }
    bool LoadWith(const gamedata::OptionsRecord& o)
    {
        gamedata::GameDataWriter w;
        gamedata::WriteHeader(w, Header());
        gamedata::WriteOptions(w, o);
        return Load(w.Finish());
    }
};

}  // namespace

TEST_F(Options, CurrentLayoutFlagsFieldsAndConstants)
{
    gamedata::OptionsRecord o;
    o.flags = (1ull << 1) | (1ull << 21) | (1ull << 22) | (1ull << 28);  // show cursor (bit 4) off
    o.scale = 150;
    o.windowColour = 0x123456;
    o.vsync = 1;
    // Load alpha is kept as a yes or no: 7 goes in here and 1 comes out, as does 200 in the older
    // layout.
    o.loadAlpha = 7;
    o.constants = {{"@@SleepMargin", "12"},
                   {"Speed", "3"},
                   {"@@DrawColour", "0xFF00FF"},
                   {"VersionMajor", "4"},
                   {"VersionMinor", "11"}};
    ASSERT_TRUE(LoadWith(o)) << GameData_Error();
    EXPECT_TRUE(option_interpolate);
    EXPECT_FALSE(option_showcursor);
    EXPECT_TRUE(option_aborterrors);
    EXPECT_TRUE(option_variableerrors);
    EXPECT_TRUE(option_disablesandbox);
    EXPECT_FALSE(option_screenkey);
    EXPECT_EQ(option_scale, 150);
    EXPECT_EQ(option_windowcolor, 0x123456);
    EXPECT_EQ(option_sync_vertex, 1);
    EXPECT_EQ(option_loadalpha, 1);
    EXPECT_EQ(g_SleepMargin, 12);
    EXPECT_EQ(g_DrawColour, 0xFF00FFu);
    EXPECT_EQ(g_InitialDrawColour, 0xFF00FFu);
    // The two special constants are taken out of the list.
    ASSERT_EQ(option_const_numb, 3);
    EXPECT_STREQ(option_const_name[0], "Speed");
    EXPECT_STREQ(option_const_val[0], "3");
    EXPECT_STREQ(option_const_name[2], "VersionMinor");
    // The version constants set these numbers and also stay in the list: five constants go in, the
    // two @@ ones leave, three remain.
    EXPECT_EQ(g_GameVersionMajor, 4);
    EXPECT_EQ(g_GameVersionMinor, 11);
}

TEST_F(Options, OlderLayoutWords)
{
    gamedata::OptionsRecord o;
    o.older = true;
    // Words not set below stay zero, so the help key and front touch options must read as false.
    o.words.assign(35, 0);
    o.words[1] = 1;  // interpolate
    o.words[4] = 0;  // show cursor off
    o.words[5] = 80;  // scale
    o.words[8] = 0x00FF00;  // window colour
    o.words[15] = 5;  // screen key: any non-zero is true
    o.words[28] = 200;  // load alpha
    o.words[32] = 1;  // abort on errors
    o.constants = {{"Lives", "3"}};
    ASSERT_TRUE(LoadWith(o)) << GameData_Error();
    EXPECT_TRUE(option_interpolate);
    EXPECT_FALSE(option_showcursor);
    EXPECT_EQ(option_scale, 80);
    EXPECT_EQ(option_windowcolor, 0x00FF00);
    EXPECT_TRUE(option_screenkey);
    EXPECT_FALSE(option_helpkey);
    EXPECT_EQ(option_loadalpha, 1);
    EXPECT_TRUE(option_aborterrors);
    EXPECT_FALSE(option_use_front_touch);
    EXPECT_FALSE(option_disablesandbox);
    ASSERT_EQ(option_const_numb, 1);
    EXPECT_STREQ(option_const_name[0], "Lives");
}

TEST_F(Options, UnknownLayoutVersionKeepsTheDefaults)
{
    gamedata::OptionsRecord o;
    o.layoutVersion = 3;
    // Bit 28 would disable the sandbox and the clear bit 4 would hide the cursor, so the checks
    // below show whether these flags were read at all.
    o.flags = 1ull << 28;
    o.scale = 1;
    Load([&] {
        gamedata::GameDataWriter w;
        gamedata::WriteHeader(w, Header());
        gamedata::WriteOptions(w, o);
        return w.Finish();
    }());
    EXPECT_FALSE(option_disablesandbox);
    EXPECT_EQ(option_scale, 100);
    EXPECT_TRUE(option_showcursor);
}

TEST_F(Options, ConstantCountBeyondTheChunkIsRefused)
{
    gamedata::OptionsRecord o;
    o.constants = {{"A", "1"}};
    // LoadWith cannot be used here, because the count has to be overwritten between writing the
    // chunk and Finish.
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteOptions(w, o);
    // Claim a million constants in a chunk that holds one.
    w.Find(gamedata::Tag("OPTN"))->PutU32(60, 1000000);
    Load(w.Finish());
    // The one real constant is not kept either.
    EXPECT_EQ(option_const_numb, 0);
}
