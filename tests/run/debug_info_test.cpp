// labels: gamedata
// links: vx_gamedata_writer
#include <gtest/gtest.h>

#include <cstdio>

#include "runner/run/debugger/debug_info.h"
#include "runner/run/game_file/game_data.h"
#include "tools/gamedata/chunks.h"

namespace {
// Builds a debug file of five code mappings, three records and a few names, then checks lookups,
// refusals and the naming of the file beside a game. LoadDebugInfo keeps a pointer to the caller's
// buffer, so the buffer must outlive the lookups. The loaded state is global, and each test that
// loads ends its use of it with DebugInfo_Free.
std::vector<uint8_t> DebugFile()
{
    gamedata::GameDataWriter w;
    gamedata::DebugInfo info;
    info.codeToRecord = {1, 0, 5, -1, 2};
    info.records = {{0xAA, 0, 0, 0}, {0xBB, 0, 0, 0}, {}};
    info.instanceNames = {"inst_100001", "inst_100002"};
    info.scriptNames = {"kvl_Script_a"};
    gamedata::WriteDebugInfo(w, info);
    return w.Finish();
}
}  // namespace

TEST(DebugInfo, RecordsNamesAndOutOfRangeMappings)
{
    std::vector<uint8_t> f = DebugFile();
    ASSERT_TRUE(LoadDebugInfo(f.data(), f.size()));
    ASSERT_NE(GetDebugInfo(0), nullptr);
    // Code 0 maps to record 1 and code 1 to record 0, so a lookup that skipped the mapping would
    // return the two values swapped.
    EXPECT_EQ(*GetDebugInfo(0), 0xBB);
    EXPECT_EQ(*GetDebugInfo(1), 0xAA);
    EXPECT_EQ(GetDebugInfo(2), nullptr);  // record 5 of 3
    EXPECT_EQ(GetDebugInfo(3), nullptr);  // negative record
    EXPECT_EQ(GetDebugInfo(4), nullptr);  // record with offset 0
    EXPECT_EQ(GetDebugInfo(5), nullptr);  // past the mapping
    EXPECT_EQ(GetDebugInfo(-1), nullptr);
    EXPECT_EQ(DebugInfo_InstanceNameCount(), 2);
    EXPECT_STREQ(DebugInfo_InstanceName(1), "inst_100002");
    EXPECT_EQ(DebugInfo_InstanceName(2), nullptr);
    EXPECT_STREQ(DebugInfo_ScriptName(0), "kvl_Script_a");
    DebugInfo_Free();
}

TEST(DebugInfo, FileWithWrongSizeWordIsKeptButNotWalked)
{
    std::vector<uint8_t> f = DebugFile();
    // Flipping this bit moves the size word by four, so it no longer fits the file's length.
    f[4] ^= 4;
    EXPECT_TRUE(LoadDebugInfo(f.data(), f.size()));
    EXPECT_EQ(g_pDebugFile, f.data());
    EXPECT_EQ(GetDebugInfo(0), nullptr);
    EXPECT_EQ(DebugInfo_InstanceNameCount(), 0);
    DebugInfo_Free();
}

TEST(DebugInfo, ChunkPastTheEndAndCountsPastTheChunkAreRefused)
{
    std::vector<uint8_t> f = DebugFile();
    // The first chunk's tag is at 8, its size at 12 and its body at 16. This size is 1 MiB, far
    // more than the file holds.
    GameData_PutU32(&f[12], 0x100000);  // DBGI size
    EXPECT_FALSE(LoadDebugInfo(f.data(), f.size()));
    EXPECT_EQ(GetDebugInfo(0), nullptr);
    f = DebugFile();
    // This many four-byte entries take 2^32 bytes, which is 0 in 32-bit arithmetic.
    GameData_PutU32(&f[16], 0x40000000);  // DBGI mapping count
    EXPECT_FALSE(LoadDebugInfo(f.data(), f.size()));
    EXPECT_EQ(GetDebugInfo(0), nullptr);
    DebugInfo_Free();
}

TEST(DebugInfo, NameBesideTheGameFile)
{
    EXPECT_EQ(DebugInfo_FileName("/games/x/game.ios"), "/games/x/game.vxdebug");
    EXPECT_EQ(DebugInfo_FileName("a.b.ios"), "a.b.vxdebug");
    EXPECT_EQ(DebugInfo_FileName("/games/x.y/game"), "");  // no "." in the file's own name
    EXPECT_EQ(DebugInfo_FileName("game"), "");

    std::vector<uint8_t> f = DebugFile();
    std::string dir = ::testing::TempDir();
    std::string debugPath = dir + "/beside.vxdebug";
    FILE* out = std::fopen(debugPath.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
    // The game file itself is never created; only its path is used to find the debug file.
    EXPECT_TRUE(DebugInfo_LoadBeside(dir + "/beside.ios"));
    ASSERT_NE(GetDebugInfo(0), nullptr);
    EXPECT_EQ(*GetDebugInfo(0), 0xBB);
    DebugInfo_Free();
    EXPECT_EQ(g_pDebugFile, nullptr);
    EXPECT_TRUE(DebugInfo_LoadBeside(dir + "/absent.ios"));  // no debug file is no fault
    std::remove(debugPath.c_str());
}
