// labels: runner hostile
// The runner process on the hostile built-ins game, with the collector on and under the
// sanitizers: every fault a script's arguments once caused ends as an error the script can catch,
// quickly, and every registered built-in survives being called with no arguments and with one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

test_process::Result RunHostileGame()
{
    // A scratch folder as the working directory: built-ins called with a 0 for a name may make files.
    static const std::string dir = ::testing::TempDir() + "vx_hostile_builtins";
    // The steps are joined by &&, so a folder that cannot be made or entered gives a failing code
    // and the game never starts. The game's paths must hold from inside that folder. HOME points
    // there too, and stderr joins the output because the sanitizers report on it.
    std::string cmd = "mkdir -p \"" + dir + "\" && cd \"" + dir + "\" && HOME=\"" + dir + "\" " +
                      VX_HOSTILE_BUILTINS_GAME_EXE + " -game \"" + VX_HOSTILE_BUILTINS_GAME_FILE + "\" -headless 2>&1";
    return test_process::RunProcess(cmd);
}

bool HasSanitizerReport(const std::string& out)
{
    // The text is searched because an exit code of 0 does not prove a clean run: the
    // undefined-behaviour sanitizer, whose reports contain "runtime error:", by default prints and
    // carries on. The match is plain, so these words in the game's own trace would count as well.
    return out.find("AddressSanitizer") != std::string::npos || out.find("runtime error:") != std::string::npos ||
           out.find("LeakSanitizer") != std::string::npos;
}

}  // namespace

TEST(HostileBuiltins, ReproducersEndAsErrorsAndEveryBuiltinSurvivesShortCalls)
{
    test_process::Result r = RunHostileGame();
    // Messages are cut to 20000 characters, as this game can print a great deal.
    ASSERT_EQ(r.code, 0) << r.out.substr(0, 20000);
    EXPECT_FALSE(HasSanitizerReport(r.out)) << r.out.substr(0, 20000);
    std::vector<std::string> lines = test_process::TraceLines(r.out);
    ASSERT_FALSE(lines.empty()) << r.out.substr(0, 20000);
    // The refused sizes are the true ones, worked out without wrapping: "xx" repeated 2147483647
    // times is 4294967294 bytes, which in a signed 32-bit number would be -2 and slip under the
    // limit of 1073741824. Time limits are judged inside the game and arrive as "yes" in the line,
    // so a slow answer fails as a text difference.
    const std::vector<std::string> expected = {
        "array_sort by date_create_datetime: incorrect number of arguments to date_create_datetime: it takes 6, 2 given",
        "string_repeat 2 TiB: string_repeat: a string of 2199023254528 bytes is longer than the 1073741824 bytes a string may hold",
        "string_repeat xx by 2^31-1: string_repeat: a string of 4294967294 bytes is longer than the 1073741824 bytes a string may hold",
        "string_repeat ab by 3: <6 bytes>",
        "string_format width 2^31-1: string_format: a string of 2147483650 bytes is longer than the 1073741824 bytes a string may hold",
        "string_format decimals 2^31-1: string_format: a string of 2147483651 bytes is longer than the 1073741824 bytes a string may hold",
        "array_create 2^31-1: array_create :: size 2147483647 is larger than the 67108864 elements an array may be made with",
        "array_resize to 2^31-1: array_resize :: size 2147483647 is larger than the 67108864 elements an array may be "
        "made with",
        "string_replace_all to 1.2 GB: string_replace: a string of 1200000000 bytes is longer than the 1073741824 bytes a string may hold",
        "sizes refused within 2 s: yes",
        "date_inc_week by 4e8: -1",
        "date_inc_year by 2^31-1: -1",
        "date_inc_year by 1: 44562.500005787035",
        "date_get_year in 2147480000: 2147480000",
        "date_get_year past 2^31: -1",
        "JSON.stringify of 100000 nested arrays: JSON: values nested deeper than 512 levels cannot be written",
        "JSON.stringify of 512 levels: 2047 bytes",
        "a*a*[cd] on 4096 bytes: regular expression too complex: match limit exceeded, within 1 s: yes",
        "^(a+)+$ on 37 bytes: regular expression too complex: match limit exceeded, within 1 s: yes",
        "(a|aa)*$ on 41 bytes: regular expression too complex: match limit exceeded, within 1 s: yes",
        "(\\w+\\s?)*$ on 3001 bytes: regular expression too complex: match limit exceeded, within 1 s: yes",
        "(x+x+)+y on 1141 bytes: regular expression too complex: match limit exceeded, within 1 s: yes",
        "a*a*a*[cd] on 2000 bytes: regular expression too complex: match limit exceeded, within 1 s: yes",
        "^(\\d+)*$ on 41 bytes: regular expression too complex: match limit exceeded, within 1 s: yes",
        "match of k/g over 1000000 bytes: 20000 found, within 5 s: yes",
        "match of k/g over 500000 bytes: 10000 found, within 5 s: yes",
    };
    // Lines are compared one by one before the total is checked, so a run that stopped early first
    // shows which lines differ and then fails where the trace ends.
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_LT(i, lines.size());
        EXPECT_EQ(lines[i], expected[i]);
    }
    // Exactly one line may follow the expected ones, the summary of the short calls. It is matched
    // on part of its text, so the rest of its wording can change without touching this test.
    ASSERT_EQ(lines.size(), expected.size() + 1) << r.out.substr(0, 20000);
    EXPECT_NE(lines.back().find("short calls refused all"), std::string::npos) << lines.back();
}
