// labels: run files hostile
// The input limits a game sets in its options.ini: positive whole numbers are taken, anything
// else leaves the default.
#include <gtest/gtest.h>

#include "runner/core/input_limits.h"
#include "runner/data/ini_file.h"
#include "runner/run/process/limits_setup.h"

TEST(LimitsSetup, KeysOfTheLimitsSection)
{
    const SInputLimits saved = g_InputLimits;
    const SInputLimits defaults;
    IniFile ini;
    ini.SetText("[Limits]\nMaxFileBytes=4096\nMaxUnzipBytes=-5\nMaxUnzipRatio=12x\n");
    InputLimits_Setup(&ini);
    EXPECT_EQ(g_InputLimits.maxFileBytes, 4096);
    EXPECT_EQ(g_InputLimits.maxUnzipBytes, defaults.maxUnzipBytes);
    EXPECT_EQ(g_InputLimits.maxUnzipRatio, defaults.maxUnzipRatio);
    ini.SetText("[Limits]\nMaxUnzipBytes=1000\nMaxUnzipRatio=1000\n");
    InputLimits_Setup(&ini);
    EXPECT_EQ(g_InputLimits.maxUnzipBytes, 1000);
    EXPECT_EQ(g_InputLimits.maxUnzipRatio, 1000);
    EXPECT_EQ(g_InputLimits.maxFileBytes, 4096);
    g_InputLimits = saved;
}
