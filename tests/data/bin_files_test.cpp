// labels: files file_builtins
// The binary file built-ins: the three modes, rewrite, the slot limit and the misuse errors.
#include "files_fixture.h"

#include "runner/data/file_builtins.h"
#include "tests/data/ds_call.h"

namespace {

// The built-ins are registered once per process, as the static flag outlives each fixture.
// Tear-down closes the file slots before the base fixture finishes, because closing can still
// write files into the save area.
class BinFiles : public FilesFixture {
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
};

TEST_F(BinFiles, ModesReadWriteAndKeepTheFile)
{
    Put(game + "data.bin", std::string("\x01\x02\xff", 3));
    // Read mode: bytes as 0 to 255, writes ignored, nothing written back.
    double f = DsNum("file_bin_open", {Str("data.bin"), Real(0)});
    ASSERT_EQ(f, 1);
    EXPECT_EQ(DsNum("file_bin_size", {Real(f)}), 3);
    // Offset 2 is the last of three bytes. Reading it moves the position to 3, equal to the size,
    // so the next read fails.
    DsCall("file_bin_seek", {Real(f), Real(2)});
    EXPECT_EQ(DsNum("file_bin_read_byte", {Real(f)}), 255);
    EXPECT_EQ(DsNum("file_bin_position", {Real(f)}), 3);
    EXPECT_EQ(DsErrorOf("file_bin_read_byte", {Real(f)}), "Error reading byte.");
    DsCall("file_bin_write_byte", {Real(f), Real(7)});
    DsCall("file_bin_close", {Real(f)});
    EXPECT_FALSE(Exists(save + "data.bin"));

    // Read and write keeps the old bytes; the changed file lands in the save area.
    f = DsNum("file_bin_open", {Str("data.bin"), Real(2)});
    EXPECT_EQ(DsNum("file_bin_read_byte", {Real(f)}), 1);
    // The read before this moved the position to 1, so the write replaces the second byte. Only
    // the low byte is kept: 0x141 is stored as 0x41.
    DsCall("file_bin_write_byte", {Real(f), Real(0x141)});
    DsCall("file_bin_close", {Real(f)});
    EXPECT_EQ(Slurp(save + "data.bin"), std::string("\x01\x41\xff", 3));
    // The change went to the copy in the save area, and the game's own file keeps its bytes.
    EXPECT_EQ(Slurp(game + "data.bin"), std::string("\x01\x02\xff", 3));

    // Write mode starts empty and cannot be read; rewrite empties again.
    f = DsNum("file_bin_open", {Str("deep/new.bin"), Real(1)});
    DsCall("file_bin_write_byte", {Real(f), Real(9)});
    EXPECT_EQ(DsErrorOf("file_bin_read_byte", {Real(f)}), "Error reading byte.");
    // Rewrite also returns the position to the start: the 9 is gone and the 5 written next becomes
    // the file's only byte.
    DsCall("file_bin_rewrite", {Real(f)});
    EXPECT_EQ(DsNum("file_bin_size", {Real(f)}), 0);
    DsCall("file_bin_write_byte", {Real(f), Real(5)});
    DsCall("file_bin_close", {Real(f)});
    EXPECT_EQ(Slurp(save + "deep/new.bin"), "\x05");
}

TEST_F(BinFiles, SlotsAndMisuse)
{
    Put(save + "x.bin", "x");
    // Slots are numbered from 1 to 31, and one file may be open in several of them for reading.
    for (int i = 1; i <= 31; ++i) ASSERT_EQ(DsNum("file_bin_open", {Str("x.bin"), Real(0)}), i);
    EXPECT_EQ(DsErrorOf("file_bin_open", {Str("x.bin"), Real(0)}), "Cannot open another file (maximum exceeded).");
    DsCall("file_bin_close", {Real(5)});
    // Slot 5 is the only free one, so its number comes back.
    EXPECT_EQ(DsNum("file_bin_open", {Str("x.bin"), Real(0)}), 5);
    for (int i = 1; i <= 31; ++i) DsCall("file_bin_close", {Real(i)});
    struct Case {
        const char* fn;
        const char* error;
    } cases[] = {
        {"file_bin_close", "Trying to close unopened file."}, {"file_bin_rewrite", "Trying to rewrite unopened file."},
        {"file_bin_position", "File is not opened."},         {"file_bin_size", "File is not opened."},
        {"file_bin_read_byte", "File is not opened."},
    };
    // 0 and 32 lie just outside the slot range, 3 is a valid slot that is closed, and -1 is
    // negative; they must give the same error.
    for (const Case& c : cases)
        for (double id : {0.0, 3.0, 32.0, -1.0}) EXPECT_EQ(DsErrorOf(c.fn, {Real(id)}), c.error) << c.fn << " " << id;
    // A failed open is not raised as an error: it returns -1 and writes a line to the console,
    // captured here.
    ConsoleCapture console;
    EXPECT_EQ(DsNum("file_bin_open", {Str("missing.bin"), Real(0)}), -1);
    // A path that climbs out of the save area is refused even for writing, and the last check
    // confirms that no file appeared there.
    EXPECT_EQ(DsNum("file_bin_open", {Str("../../../x.bin"), Real(1)}), -1);
    // The file layer's own line about the missing file comes first.
    const std::string& out = console.Text();
    EXPECT_NE(out.find("Error opening binary file missing.bin\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Error opening binary file ../../../x.bin\n"), std::string::npos) << out;
    EXPECT_FALSE(Exists(root + "/x.bin"));
}

TEST_F(BinFiles, ShutDownWritesBackWhatWasLeftOpen)
{
    double f = DsNum("file_bin_open", {Str("left.bin"), Real(1)});
    DsCall("file_bin_write_byte", {Real(f), Real(65)});
    // The file was never closed, so its byte reaches the disk only through this call. Tear-down
    // calls it again, when no file is open any more.
    FINALIZE_Function_File();
    EXPECT_EQ(Slurp(save + "left.bin"), "A");
}

}  // namespace
