// labels: files file_builtins
// The text file built-ins as scripts call them: slots, line reading, the newline rule of writes,
// appends that copy a shipped file into the save area, and the misuse errors.
#include "files_fixture.h"

#include "runner/core/strings.h"
#include "runner/data/file_builtins.h"
#include "tests/data/ds_call.h"

namespace {

class TextFiles : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        static bool registered = false;
        if (!registered) InitFileFunctions();
        registered = true;
    }
    void TearDown() override
    {
        FINALIZE_Function_File();
        FilesFixture::TearDown();
    }
    static std::string TextOf(const char* name, std::initializer_list<Val> args)
    {
        Val r = DsCall(name, args);
        const char* t = (r.v.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&r.v) : nullptr;
        return t ? t : "<not a string>";
    }
};

TEST_F(TextFiles, ReadStringStopsBeforeTheLineEndThatReadlnTakes)
{
    Put(game + "two.txt",
        "\xEF\xBB\xBF"
        "ab\r\ncd\n 2.5x");
    double f = DsNum("file_text_open_read", {Str("Two.txt")});
    ASSERT_EQ(f, 1);
    EXPECT_EQ(TextOf("file_text_read_string", {Real(f)}), "ab");
    EXPECT_TRUE(DsCall("file_text_eoln", {Real(f)}).v.val);
    EXPECT_EQ(TextOf("file_text_readln", {Real(f)}), "\r\n");
    EXPECT_EQ(TextOf("file_text_readln", {Real(f)}), "cd\n");
    EXPECT_EQ(DsNum("file_text_read_real", {Real(f)}), 2.5);
    EXPECT_FALSE(DsCall("file_text_eof", {Real(f)}).v.val);
    EXPECT_EQ(TextOf("file_text_readln", {Real(f)}), "x");
    EXPECT_TRUE(DsCall("file_text_eof", {Real(f)}).v.val);
    EXPECT_EQ(TextOf("file_text_read_string", {Real(f)}), "");
    // Reading slots cannot be written, and a closed slot cannot be read.
    EXPECT_EQ(DsErrorOf("file_text_writeln", {Real(f)}), "File not opened for writing.");
    DsCall("file_text_close", {Real(f)});
    EXPECT_EQ(DsErrorOf("file_text_read_string", {Real(f)}), "File is not opened for reading.");
    EXPECT_EQ(DsErrorOf("file_text_close", {Real(0)}), "Trying to close text file that has not been opened.");
    EXPECT_EQ(DsErrorOf("file_text_close", {Real(32)}), "Trying to close text file that has not been opened.");
}

TEST_F(TextFiles, WritesReachTheSaveAreaWholeOnClose)
{
    double f = DsNum("file_text_open_write", {Str("out/log.txt")});
    ASSERT_EQ(f, 1);
    DsCall("file_text_write_string", {Real(f), Str("a\nb\r\n")});
    DsCall("file_text_write_real", {Real(f), Real(0.5)});
    DsCall("file_text_writeln", {Real(f)});
    // Nothing is on disk until the close.
    EXPECT_FALSE(Exists(save + "out/log.txt"));
    EXPECT_EQ(DsErrorOf("file_text_read_string", {Real(f)}), "File is not opened for reading.");
    DsCall("file_text_close", {Real(f)});
    EXPECT_EQ(Slurp(save + "out/log.txt"), "a\r\nb\r\n0.5 \r\n");
    // A climbing name opens nothing and writes nothing.
    ConsoleCapture console;
    EXPECT_EQ(DsNum("file_text_open_write", {Str("..\\..\\..\\escape.txt")}), -1);
    EXPECT_EQ(console.Text(), "ERROR!!! :: Failed to open file: ..\\..\\..\\escape.txt\n");
    EXPECT_FALSE(Exists(root + "/escape.txt"));
}

TEST_F(TextFiles, AppendCopiesAShippedFileAndLeavesTheOriginal)
{
    Put(game + "notes.txt", "old\r\n");
    double f = DsNum("file_text_open_append", {Str("notes.txt")});
    ASSERT_GT(f, 0);
    DsCall("file_text_write_string", {Real(f), Str("new")});
    DsCall("file_text_close", {Real(f)});
    EXPECT_EQ(Slurp(save + "notes.txt"), "old\r\nnew");
    EXPECT_EQ(Slurp(game + "notes.txt"), "old\r\n");
    // Reading now finds the save area's copy first.
    f = DsNum("file_text_open_read", {Str("notes.txt")});
    EXPECT_EQ(TextOf("file_text_readln", {Real(f)}), "old\r\n");
    DsCall("file_text_close", {Real(f)});
}

TEST_F(TextFiles, SlotsRunOutAtThirtyOneAndAreReused)
{
    for (int i = 1; i <= 31; ++i) ASSERT_EQ(DsNum("file_text_open_from_string", {Str("x")}), i);
    EXPECT_EQ(DsErrorOf("file_text_open_from_string", {Str("x")}), "Cannot open another file (maximum exceeded).");
    DsCall("file_text_close", {Real(5)});
    EXPECT_EQ(DsNum("file_text_open_from_string", {Str("y")}), 5);
    EXPECT_EQ(TextOf("file_text_read_string", {Real(5)}), "y");
    for (int i = 1; i <= 31; ++i) DsCall("file_text_close", {Real(i)});
    ConsoleCapture console;
    EXPECT_EQ(DsNum("file_text_open_from_string", {Real(3)}), -1);
    EXPECT_EQ(DsNum("file_text_open_read", {Str("missing.txt")}), -1);
    EXPECT_EQ(console.Text(), "ERROR!!! :: wrong type for filename\nERROR!!! :: Failed to open file: missing.txt\n");
}

TEST_F(TextFiles, ShutDownWritesBackWhatWasLeftOpen)
{
    double f = DsNum("file_text_open_write", {Str("left.txt")});
    DsCall("file_text_write_string", {Real(f), Str("kept")});
    FINALIZE_Function_File();
    EXPECT_EQ(Slurp(save + "left.txt"), "kept");
}

}  // namespace
