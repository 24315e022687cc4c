// labels: run gamedata
// The one whole-file read behind the loader and the debug information: what it answers for a
// missing path, a directory, an empty file and a file with bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "runner/run/game_file/game_data.h"

namespace {

// Each row of a small table becomes one test: SetUp makes a fresh temporary directory, the body
// puts there what the row asks for and reads it back, and TearDown clears both. The answer is
// checked in three parts, the status, the length and the buffer, so that a refused read and an
// empty file, both of length 0, are still told apart.
struct Case {
    const char* name;
    const char* contents;  // null: make a directory; "-": make nothing
    FileRead expected;
    size_t length;
};

class WholeFileRead : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/vx_whole_file_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/item";
    }
    void TearDown() override
    {
        // The item goes first because rmdir only takes an empty directory; a call that finds
        // nothing fails and is ignored.
        std::remove(path.c_str());
        rmdir(path.c_str());
        rmdir(dir.c_str());
    }
    std::string dir, path;
};

TEST_P(WholeFileRead, AnswersWhatThePathHolds)
{
    const Case& c = GetParam();
    if (!c.contents) {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    } else if (std::string(c.contents) != "-") {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(c.contents, f);
        std::fclose(f);
    }
    // Neither start value is one a row expects, so an output left unwritten fails the test.
    uint8_t* data = reinterpret_cast<uint8_t*>(1);
    size_t length = 99;
    EXPECT_EQ(GameData_ReadWholeFile(path.c_str(), &data, &length), c.expected);
    EXPECT_EQ(length, c.length);
    if (c.length) {
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), c.contents);
    } else {
        EXPECT_EQ(data, nullptr);
    }
    // Null for the three rows of length 0, where free does nothing.
    std::free(data);
}

INSTANTIATE_TEST_SUITE_P(Paths, WholeFileRead,
                         ::testing::Values(Case{"Missing", "-", FileRead::CannotOpen, 0},
                                           Case{"Directory", nullptr, FileRead::NotAFile, 0},
                                           Case{"Empty", "", FileRead::Ok, 0},
                                           Case{"Bytes", "GEN8abc", FileRead::Ok, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
