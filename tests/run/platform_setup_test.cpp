// labels: run files
// The platform keys of options.ini and their boolean forms.
#include <gtest/gtest.h>

#include "runner/data/ini_file.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/game_file/platform_setup.h"

TEST(PlatformSetup, KeysOfTheMacSection)
{
    IniFile ini;
    ini.SetText(
        "[Mac]\nDisplayName=Blocks\nCopyright=(c) us\nMajorVersion=2\nBuildVersion=7x\n"
        "OrientLandscape=True\nOrientPortrait=False\nOrientLandscapeFlipped=3\nOrientPortraitFlipped=no\n"
        "Debug=1\nTrace=0\n");
    // Both flags start opposite to what Trace=0 and Debug=1 ask for, so the checks below pass only
    // if the setup wrote them.
    g_bTrace = true;
    g_DebugMode = false;
    Platform_Setup(&ini);
    EXPECT_EQ(g_AppDisplayName, "Blocks");
    EXPECT_EQ(g_AppCopyright, "(c) us");
    EXPECT_EQ(g_AppMajorVersion, 2);
    // The value 7x reads as 7: the number ends at the first character that is not a digit.
    EXPECT_EQ(g_AppBuildVersion, 7);
    EXPECT_TRUE(g_AllowedOrientations[0]);
    EXPECT_FALSE(g_AllowedOrientations[1]);
    // A number other than 1 also counts as true, here 3, while the word no counts as false.
    EXPECT_TRUE(g_AllowedOrientations[2]);
    EXPECT_FALSE(g_AllowedOrientations[3]);
    EXPECT_TRUE(g_DebugMode);
    EXPECT_EQ(g_PerfDisplayFlags, 2);
    EXPECT_FALSE(g_bTrace);
    // Missing keys leave every setting alone.
    IniFile empty;
    empty.SetText("[Other]\nDebug=0\n");
    Platform_Setup(&empty);
    EXPECT_TRUE(g_DebugMode);
    EXPECT_TRUE(g_AllowedOrientations[0]);
    EXPECT_EQ(g_AppDisplayName, "Blocks");
    g_DebugMode = false;
}
