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
#include "runner/run/game_file/header.h"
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

namespace {

std::string HelpText()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    CommandLine_PrintHelp(out);
    std::fclose(out);
    std::string said = text ? text : "";
    std::free(text);
    return said;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The help is made from the parser's own table: every option the parser knows has one line, under
// its group, and says in it what it does; the groups come in their order, each once.
TEST(CommandLine, HelpListsEveryOptionOnceUnderItsGroup)
{
    const std::string help = HelpText();
    ASSERT_EQ(help.rfind("usage: runner [options]\n", 0), 0u) << help;
    std::vector<size_t> groupAt;
    for (int g = 0; g < kOptionGroups; ++g) {
        const std::string header = std::string("\n") + CommandLine_GroupName(ECommandLineGroup(g)) + ":\n";
        ASSERT_EQ(Count(help, header), 1u) << header << help;
        groupAt.push_back(help.find(header));
        if (g > 0) EXPECT_GT(groupAt[g], groupAt[g - 1]) << header;
    }
    groupAt.push_back(help.size());
    const std::vector<SCommandLineOption> options = CommandLine_Options();
    ASSERT_GE(options.size(), 30u);
    for (const SCommandLineOption& o : options) {
        SCOPED_TRACE(o.name);
        ASSERT_GE(int(o.group), 0);
        ASSERT_LT(int(o.group), int(kOptionGroups));
        EXPECT_EQ(o.name[0], '-');
        EXPECT_GT(std::string(o.help).size(), 8u);
        EXPECT_EQ(std::string(o.help).find('\n'), std::string::npos);
        // The option's name, then its argument or the padding: "-debug" is not "-debugport".
        const std::string line =
            std::string("\n  ") + o.name + " " + (*o.argument ? std::string(o.argument) + " " : "");
        ASSERT_EQ(Count(help, line), 1u) << help;
        const size_t at = help.find(line);
        EXPECT_GT(at, groupAt[o.group]);
        EXPECT_LT(at, groupAt[o.group + 1]);
        const size_t end = help.find('\n', at + 1);
        EXPECT_NE(help.substr(at, end - at).find(o.help), std::string::npos) << "its line is not its own";
    }
    for (size_t i = 0; i < options.size(); ++i)
        for (size_t j = i + 1; j < options.size(); ++j) EXPECT_STRNE(options[i].name, options[j].name);
    EXPECT_EQ(Count(help, "\n  -h, --help "), 1u) << help;
    // The options a player or a game developer reaches for, each where one looks for it.
    const struct {
        const char* line;
        ECommandLineGroup group;
    } wanted[] = {{"\n  -game <file> ", kOptionsGame},
                  {"\n  -headless ", kOptionsWindowAndSound},
                  {"\n  -record <file> ", kOptionsRecording},
                  {"\n  -playback <file> ", kOptionsRecording},
                  {"\n  -debug ", kOptionsDebugging}};
    for (const auto& w : wanted) {
        const size_t at = help.find(w.line);
        ASSERT_NE(at, std::string::npos) << w.line;
        EXPECT_GT(at, groupAt[w.group]) << w.line;
        EXPECT_LT(at, groupAt[w.group + 1]) << w.line;
    }
}

// -inawindow asks the header for a window, whatever its full-screen bit; the next command line
// without it asks for nothing.
TEST(CommandLine, InAWindowRequestsTheWindowUntilTheNextCommandLine)
{
    ProcessCommandLine("-game g.ios -inawindow");
    EXPECT_TRUE(g_bWindowRequested);
    EXPECT_TRUE(g_bWindowed);
    ProcessCommandLine("-game g.ios");
    EXPECT_FALSE(g_bWindowRequested);
    EXPECT_FALSE(g_bWindowed);
}

}  // namespace
