// labels: runner
// The tokenizer and the option table of the command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/timing.h"
#include "runner/core/gc.h"
#include "runner/run/game_file/command_line.h"
#include "runner/run/rooms/main_loop.h"

namespace {

struct TokenCase {
    const char* text;
    std::vector<std::string> tokens;
};

class Tokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, CutsTheTextIntoTheArgumentVector)
{
    ProcessCommandLine(GetParam().text);
    EXPECT_EQ(g_pArgV, GetParam().tokens);
    EXPECT_EQ(g_nArgC, static_cast<int>(GetParam().tokens.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, Tokens,
                         ::testing::Values(TokenCase{"", {}}, TokenCase{"   \t\n ", {}},
                                           TokenCase{"-game a.ios -headless", {"-game", "a.ios", "-headless"}},
                                           TokenCase{"  -trace\t\t-ext  ", {"-trace", "-ext"}},
                                           // Quotes group and are dropped, also in the middle of a token.
                                           TokenCase{"-game \"my game/x.ios\" x\"y z\"w",
                                                     {"-game", "my game/x.ios", "xy zw"}},
                                           // Bytes from 0x80 up separate tokens outside quotes and stay inside them.
                                           TokenCase{"-game /h\xC3\xA9/g.ios", {"-game", "/h", "/g.ios"}},
                                           TokenCase{"-game \"/h\xC3\xA9/g.ios\"", {"-game", "/h\xC3\xA9/g.ios"}},
                                           // An unclosed quote runs to the end of the text.
                                           TokenCase{"-game \"a b", {"-game", "a b"}}));

TEST(CommandLine, NullTextOnlyResetsTheOptions)
{
    ProcessCommandLine("-noaudio -ext");
    ASSERT_FALSE(g_bAudioOn);
    ProcessCommandLine(nullptr);
    EXPECT_TRUE(g_bAudioOn);
    EXPECT_TRUE(g_bExtensionsEnabled);
}

TEST(CommandLine, OptionsAndTheirArguments)
{
    ProcessCommandLine(
        "-debug -game first.ios -game second.ios -sleepmargin 25 -profiledump p.txt 7 -headless -audiodebug");
    EXPECT_TRUE(g_DebugMode);
    EXPECT_EQ(g_PerfDisplayFlags, 2 | 0x10);
    EXPECT_EQ(g_pGameName, "second.ios");
    EXPECT_EQ(g_SleepMargin, 25);
    EXPECT_EQ(g_pProfileDumpFile, "p.txt");
    EXPECT_EQ(g_ProfileDumpInterval, 7);
    EXPECT_TRUE(g_bHeadless);
    EXPECT_FALSE(g_bAutoGC);

    // -debug after -game has no effect; a margin that is no number is 0.
    ProcessCommandLine("-game g.ios -debug -sleepmargin x12");
    EXPECT_FALSE(g_DebugMode);
    EXPECT_EQ(g_SleepMargin, 0);
    g_SleepMargin = 10;
}

TEST(CommandLine, LongTokensAndManyTokensDoNotOverflow)
{
    std::string text = "-game " + std::string(20000, 'g');
    for (int i = 0; i < 1000; ++i) text += " -trace";
    ProcessCommandLine(text.c_str());
    EXPECT_EQ(g_pGameName.size(), 20000u);
    EXPECT_EQ(g_nArgC, 1002);
    EXPECT_EQ(g_pArgV.back(), "-trace");
}

}  // namespace

namespace {

// Process arguments come back as the same tokens, whatever separators they hold.
TEST(CommandLine, ProcessArgumentsSurviveTheTextRoundTrip)
{
    const std::vector<std::vector<std::string>> cases = {
        {"-game", "/a dir/with space/g.ios", "-headless"},
        {"-game", "/h\xC3\xA9/g.ios"},
        {"-output", "log file.txt", "-debugoutput", "plain.txt"},
        {"-dir", ""},
    };
    for (const auto& args : cases) {
        std::vector<char*> argv{const_cast<char*>("runner")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        CommandLine_Free();
        // Output files named by an earlier case would be appended to the text.
        g_pOutputFile.clear();
        g_pDebugOutputFile.clear();
        const bool packaged = g_bPackaged;
        g_bPackaged = false;
        BuildCommandLine(static_cast<int>(argv.size()), argv.data());
        g_bPackaged = packaged;
        ProcessCommandLine(g_pCommandLine->c_str());
        EXPECT_EQ(g_pArgV, args) << *g_pCommandLine;
    }
    CommandLine_Free();
    g_pOutputFile.clear();
    g_pDebugOutputFile.clear();
}

TEST(CommandLine, HeadlessStopsTheStepCollectionsAndUnpacedTheWaits)
{
    ProcessCommandLine("-headless -unpaced");
    EXPECT_FALSE(g_fDoGC);
    EXPECT_FALSE(g_bRoomSpeedSync);
    g_fDoGC = true;
    g_bRoomSpeedSync = true;
}

// A file option followed by another option has lost its file name: refused with the usage line,
// as any value that starts with "-"; other options' values and a name of its own pass.
TEST(CommandLine, RecordAndOutputRefuseAValueThatStartsWithADash)
{
    const struct {
        std::vector<std::string> args;
        const char* refused;  // the option named in the message, null when none is refused
    } cases[] = {
        {{"-record", "-headless"}, "-record"},
        {{"-game", "g.ios", "-output", "-headless"}, "-output"},
        {{"-output", "-"}, "-output"},
        {{"-record", "in.rec", "-output", "out.txt", "-headless"}, nullptr},
        {{"-output", "a-b.txt"}, nullptr},
        {{"-game", "-odd.ios", "-headless"}, nullptr},
        {{"-output"}, nullptr},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("runner")};
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        char* text = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&text, &size);
        const bool refused = CommandLine_RefusesValues(static_cast<int>(argv.size()), argv.data(), out);
        std::fclose(out);
        const std::string said = text ? text : "";
        std::free(text);
        EXPECT_EQ(refused, c.refused != nullptr) << c.args[0] << " " << said;
        if (c.refused) {
            EXPECT_NE(said.find(std::string(c.refused) + " takes a file name"), std::string::npos) << said;
            EXPECT_NE(said.find("usage: runner [options]\n"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

}  // namespace
