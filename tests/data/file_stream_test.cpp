// labels: files
// In-memory file streams: what open modes read, where they start, the newline rule, and that
// the disk is written only on close.
#include "files_fixture.h"

#include "runner/data/file_stream.h"

using Streams = FilesFixture;

TEST_F(Streams, OpenModesAndWriteBackOnClose)
{
    EXPECT_EQ(LoadSave::fopen("missing.txt", "rb"), nullptr);
    _VXFILE* w = LoadSave::fopen("new.txt", "wb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(LoadSave::fputs(w, "a\nb\r\n"), 6);
    EXPECT_EQ(LoadSave::fputs(w, ""), 0);
    EXPECT_EQ(LoadSave::fputs(w, "\nz"), 3);
    EXPECT_FALSE(Exists(save + "new.txt"));
    ASSERT_TRUE(LoadSave::fclose(w));
    EXPECT_EQ(Slurp(save + "new.txt"), "a\r\nb\r\n\r\nz");

    _VXFILE* a = LoadSave::fopen("new.txt", "a+");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LoadSave::ftell(a), 9);
    LoadSave::fwrite("!", 1, 1, a);
    ASSERT_TRUE(LoadSave::fclose(a));
    EXPECT_EQ(Slurp(save + "new.txt"), "a\r\nb\r\n\r\nz!");

    // "w" starts empty even over an existing file.
    _VXFILE* again = LoadSave::fopen("new.txt", "w");
    ASSERT_TRUE(LoadSave::fclose(again));
    EXPECT_EQ(Slurp(save + "new.txt"), "");
}

TEST_F(Streams, ByteOrderMarkOnlySkippedInTextMode)
{
    Put(game + "bom.txt", "\xEF\xBB\xBFhi");
    _VXFILE* t = LoadSave::fopen("bom.txt", "rt");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LoadSave::fgetc(t), 'h');
    LoadSave::fclose(t);
    _VXFILE* b = LoadSave::fopen("bom.txt", "rb");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(LoadSave::fgetc(b), static_cast<signed char>(0xEF));
    // A read-only stream writes nothing on close.
    LoadSave::fclose(b);
    EXPECT_FALSE(Exists(save + "bom.txt"));
}

TEST_F(Streams, ReadingCharactersNumbersAndTheEnd)
{
    Put(game + "n.txt", "  12.5e1 x\r\n");
    _VXFILE* f = LoadSave::fopen("n.txt", "r");
    ASSERT_NE(f, nullptr);
    double v = 0;
    EXPECT_EQ(LoadSave::freadreal(f, &v), 8);
    EXPECT_DOUBLE_EQ(v, 125.0);
    EXPECT_EQ(LoadSave::freadreal(f, &v), 1);  // the blank, then nothing converts
    EXPECT_EQ(v, 0);
    EXPECT_EQ(LoadSave::fgetc(f), 'x');
    EXPECT_TRUE(LoadSave::vxfeoln(f));
    LoadSave::fseek(f, 0, 2);
    EXPECT_TRUE(LoadSave::vxfeof(f));
    EXPECT_EQ(LoadSave::fgetc(f), -1);
    EXPECT_TRUE(LoadSave::vxfeof(f));
    EXPECT_EQ(LoadSave::fseek(f, -100, 1), 0);
    EXPECT_EQ(LoadSave::fseek(f, 5, 9), 0);  // an unknown origin changes nothing
    char buf[4];
    EXPECT_EQ(LoadSave::fread(buf, 1, 4, f), 4u);
    EXPECT_EQ(std::string(buf, 4), "  12");
    LoadSave::fclose(f);
}
