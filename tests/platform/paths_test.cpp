// labels: shell
// Paths and the device identity: the save folder under the XDG data folder, the prefixes of the
// game file, absolute paths by the letters alone, and a stable identifier.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "runner/platform/paths.h"

namespace {

namespace fs = std::filesystem;

TEST(Paths, SaveFolderFollowsXdgAndIsMade)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string keep = oldXdg ? oldXdg : "";
    fs::path root = fs::path(::testing::TempDir()) / "vx_xdg";
    fs::remove_all(root);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    std::string dir = pathForDataFile();
    EXPECT_EQ(fs::path(dir).parent_path(), root);
    EXPECT_EQ(fs::path(dir).filename(), fs::path(GetExeName()).filename());
    EXPECT_TRUE(fs::is_directory(dir));
    // A relative XDG_DATA_HOME is ignored: the home folder's share folder is used.
    setenv("XDG_DATA_HOME", "relative/place", 1);
    EXPECT_EQ(pathForDataFile().find("relative"), std::string::npos);
    if (oldXdg) setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    fs::remove_all(root);
}

TEST(Paths, FilePrefixIsTheGameFolder)
{
    struct Row {
        const char *game, *prefix;
    };
    // A name without a folder lies in the current folder; with no name at all there is none.
    const std::string here = fs::current_path().string() + "/";
    const Row rows[] = {{"/games/blocks/game.ios", "/games/blocks/"},
                        {"game.ios", here.c_str()},
                        {"/game.ios", "/"},
                        {"", "/"},
                        {"c:\\g\\game.ios", "c:\\g/"}};
    for (const Row& r : rows) {
        g_InitFilePathBuffer = false;
        EXPECT_STREQ(sysGetFilePrePend(r.game), r.prefix) << r.game;
    }
    // Cached until whoever changes the game clears the flag.
    EXPECT_STREQ(sysGetFilePrePend("/elsewhere/x.ios"), "c:\\g/");
    std::string save = sysGetSavePrePend("/elsewhere/x.ios");
    EXPECT_EQ(save.back(), '/');
    g_InitFilePathBuffer = false;
}

TEST(Paths, FullPathsResolveByLetters)
{
    struct Row {
        const char *path, *working, *prefix, *out;
    } rows[] = {
        {"sub/../save.ini", "/work/game", "/games/", "/work/game/save.ini"},
        {"save.ini", "", "/games/blocks/", "/games/blocks/save.ini"},
        {"/abs//a/./b/../c", "/w", "/p/", "/abs/a/c"},
        {"../../../../x", "/a", "", "/x"},
        {"a/b/..", "/w", "", "/w/a"},
    };
    for (const Row& r : rows) EXPECT_EQ(GetFullPathName(r.path, r.working, r.prefix), r.out) << r.path;
}

TEST(Paths, DigestAndDeviceIdentity)
{
    EXPECT_EQ(sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(GetUDID(), GetUDID());
    EXPECT_EQ(GetUDID().size(), 40u);
    EXPECT_NE(GetUDID("salt"), GetUDID());
    EXPECT_EQ(Paths_HardwareAddress("no-such-interface"), "");
    EXPECT_EQ(Paths_HardwareAddress("../../etc"), "");
    std::string mac = Paths_HardwareAddress();
    if (!mac.empty()) {
        EXPECT_EQ(mac.size(), 17u);
        EXPECT_EQ(mac, Paths_HardwareAddress());
    }
}

}  // namespace
