// labels: files file_builtins
// Unpacking archives into the save area: hostile names never write outside it, modes are kept,
// damaged or truncated archives write nothing wrong and never crash, links are skipped.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "tests/data/ds_call.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/file_builtins.h"
#include "runner/data/zip_extract.h"
#include "tests/data/zip_writer.h"

namespace {

// Adds archive building and disk checks to FilesFixture. Archives are put in the save folder,
// which is itself below root, so they appear in FilesUnderRoot beside whatever was unpacked.
class Unzip : public FilesFixture {
protected:
    // save already ends in a slash, so name is simply added. An archive of the same name is
    // replaced.
    std::string Archive(const std::string& name, const std::vector<ZipTestEntry>& entries)
    {
        std::string path = save + name;
        Put(path, ZipArchive(entries));
        return path;
    }
    // Every file below root, as paths relative to it.
    std::vector<std::string> FilesUnderRoot()
    {
        std::vector<std::string> out;
        std::string cmd = "cd '" + root + "' && find . -type f | sort";
        FILE* p = popen(cmd.c_str(), "r");
        char line[1024];
        while (p && std::fgets(line, sizeof line, p)) {
            std::string s = line;
            if (!s.empty() && s.back() == '\n') s.pop_back();
            out.push_back(s);
        }
        if (p) pclose(p);
        return out;
    }
    // Gives only the permission bits, or 0 when the file is missing, so a comparison with a real
    // mode also fails for a file that was not unpacked.
    static unsigned ModeOf(const std::string& path)
    {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0;
    }
};

TEST_F(Unzip, HostileNamesAreCountedButNeverWritten)
{
    std::string zip = Archive("h.zip", {
                                           {"a.txt", "alpha"},
                                           {"d/", ""},
                                           {"d/f.txt", "inside", 0644},
                                           {"e.txt", ""},
                                           {"run.sh", "#!/bin/sh\n", 0755, false},
                                           {"../x1", "up"},
                                           {"/tmp/abs1", "abs"},
                                           {"..\\x2", "back"},
                                           {"d/../../x3", "climb"},
                                           {"ok\\..\\..\\x4", "mixed"},
                                           {"\\x5", "root"},
                                       });
    // The result counts the entries in the archive, not the files written. All 11 are counted
    // here, though only three files come out: the folder entry, the empty e.txt and the six
    // climbing or absolute names are in the count too.
    ASSERT_EQ(Command_Unzip(zip.c_str(), (save + "out").c_str(), 0, 0, nullptr), 11);
    EXPECT_EQ(Slurp(save + "out/a.txt"), "alpha");
    EXPECT_EQ(Slurp(save + "out/d/f.txt"), "inside");
    EXPECT_EQ(Slurp(save + "out/run.sh"), "#!/bin/sh\n");
    // run.sh is the stored entry and d/f.txt the deflated one, so modes are checked on both ways
    // of packing.
    EXPECT_EQ(ModeOf(save + "out/run.sh"), 0755u);
    EXPECT_EQ(ModeOf(save + "out/d/f.txt"), 0644u);
    EXPECT_FALSE(Exists(save + "out/e.txt"));
    std::vector<std::string> want = {"./save/s/h.zip", "./save/s/out/a.txt", "./save/s/out/d/f.txt",
                                     "./save/s/out/run.sh"};
    // Comparing the whole tree catches a file that escaped to any place below root, whichever of
    // the names led there. The absolute name points outside root and needs the separate check
    // after this.
    EXPECT_EQ(FilesUnderRoot(), want);
    EXPECT_FALSE(Exists("/tmp/abs1"));
}

// A link entry (a sound pack packed on a desktop with links in it) is skipped with a message: not
// a file of the link's text with its open mode, nor a link. The entries around it unpack.
TEST_F(Unzip, SymbolicLinksAreSkipped)
{
    std::string zip = Archive("l.zip", {
                                           {"pack/a.ogg", "sound"},
                                           {"pack/b.ogg", "a.ogg", 0777, false, true},
                                           {"pack/up", "../../../etc/passwd", 0777, true, true},
                                           {"pack/c.ogg", "more", 0644},
                                       });
    // Has to be in place before unpacking, which is when the messages are printed.
    ConsoleCapture console;
    // Skipped links count as entries, so the result is 4 for two files written.
    ASSERT_EQ(Command_Unzip(zip.c_str(), (save + "out").c_str(), 0, 0, nullptr), 4);
    const std::string said = console.Text();
    EXPECT_EQ(Slurp(save + "out/pack/a.ogg"), "sound");
    EXPECT_EQ(Slurp(save + "out/pack/c.ogg"), "more");
    struct stat st;
    // lstat looks at the name itself. stat would follow a link, and one whose target is missing
    // would pass for no link at all.
    EXPECT_NE(lstat((save + "out/pack/b.ogg").c_str(), &st), 0);
    EXPECT_NE(lstat((save + "out/pack/up").c_str(), &st), 0);
    EXPECT_NE(said.find("UNZIP: entry pack/b.ogg is a symbolic link and is skipped"), std::string::npos) << said;
    EXPECT_NE(said.find("UNZIP: entry pack/up is a symbolic link and is skipped"), std::string::npos) << said;
}

// The caller's block is two slots of 64 bytes, one after the other, for three entries. The third
// path has no slot and is left out, while the result still counts all 3.
TEST_F(Unzip, NameSlotsHoldTheFirstPathsCut)
{
    std::string longName(80, 'n');
    std::string zip = Archive("n.zip", {{longName, "1"}, {"b", "2"}, {"c", "3"}});
    // Filled with a visible character, so a slot that was not terminated would read on into the
    // filler and fail the comparison.
    std::vector<char> names(2 * 64, '#');
    std::string dest = save + "o";
    ASSERT_EQ(Command_Unzip(zip.c_str(), dest.c_str(), 2, 64, names.data()), 3);
    // A slot holds the full path, destination included, cut to 62 characters. The 80-letter name
    // is always too long. The second check expects its path whole, so it holds only while dest
    // plus "/b" stays within that limit.
    EXPECT_EQ(std::string(names.data()), (dest + "/" + longName).substr(0, 62));
    EXPECT_EQ(std::string(names.data() + 64), dest + "/b");
}

TEST_F(Unzip, BrokenArchivesWriteNothingWrong)
{
    std::string good = ZipArchive({{"one.txt", std::string(5000, 'q')}, {"two.txt", "second"}});
    // The end record is the last 22 bytes, so taking off 30 removes it and the last 8 bytes of the
    // directory. None of these inputs has a usable directory, so the result is 0 entries.
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    } cases[] = {
        {"empty file", "", 0},
        {"not a zip", "hello, this is text and no archive at all", 0},
        {"cut in half", good.substr(0, good.size() / 2), 0},
        {"directory cut off", good.substr(0, good.size() - 30), 0},
    };
    for (const Case& c : cases) {
        Put(save + "bad.zip", c.bytes);
        EXPECT_EQ(Command_Unzip((save + "bad.zip").c_str(), (save + "b").c_str(), 0, 0, nullptr), c.result) << c.what;
        // The destination folder must not appear either: an unreadable archive leaves no trace.
        EXPECT_FALSE(Exists(save + "b")) << c.what;
    }
    EXPECT_EQ(Command_Unzip((save + "missing.zip").c_str(), (save + "b").c_str(), 0, 0, nullptr), 0);

    // A damaged byte inside the packed data: the entry fails its check and is not written; the
    // other entry still is.
    std::string damaged = good;
    // The local header is 30 bytes and "one.txt" 7, so this flips bits in the 11th byte of the
    // first entry's packed data. Both headers stay intact, and the damage can only be noticed
    // while unpacking. Renaming that entry means changing the 7.
    damaged[30 + 7 + 10] ^= 0x55;
    Put(save + "dmg.zip", damaged);
    // The damaged entry is still counted, so 2 is no sign that both files were written.
    EXPECT_EQ(Command_Unzip((save + "dmg.zip").c_str(), (save + "b").c_str(), 0, 0, nullptr), 2);
    EXPECT_FALSE(Exists(save + "b/one.txt"));
    EXPECT_EQ(Slurp(save + "b/two.txt"), "second");
}

TEST_F(Unzip, ExtractingAgainOverwrites)
{
    std::string zip = Archive("r.zip", {{"f.txt", "first"}});
    ASSERT_EQ(Command_Unzip(zip.c_str(), (save + "r").c_str(), 0, 0, nullptr), 1);
    // Goes to the same path that zip holds, so the second call reads the new archive and finds
    // f.txt already there.
    Put(save + "r.zip", ZipArchive({{"f.txt", "second, longer"}}));
    ASSERT_EQ(Command_Unzip(zip.c_str(), (save + "r").c_str(), 0, 0, nullptr), 1);
    EXPECT_EQ(Slurp(save + "r/f.txt"), "second, longer");
}

// The archive is named relative to the game folder and the target relative to the save area, so
// the two must be resolved differently. The refused "../escape.txt" is part of the returned 2, as
// in the direct calls.
TEST_F(Unzip, TheBuiltinReadsTheGameFilesAndWritesTheSaveArea)
{
    InitFileFunctions();
    int id = -1;
    ASSERT_TRUE(Code_Function_Find("zip_unzip", &id));
    Put(game + "pack.zip", ZipArchive({{"lvl/1.txt", "level one"}, {"../escape.txt", "no"}}));
    RValue args[2] = {MakeUndefined(), MakeUndefined()};
    VXCreateString(&args[0], "pack.zip");
    VXCreateString(&args[1], "levels");
    RValue result = MakeUndefined();
    the_functions[id].f_routine(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.val, 2.0);
    EXPECT_EQ(Slurp(save + "levels/lvl/1.txt"), "level one");
    // From levels, one step up is the save folder itself. An entry may not leave its destination
    // even when it would still land inside the save area.
    EXPECT_FALSE(Exists(save + "escape.txt"));
    EXPECT_FALSE(Exists(game + "levels"));

    // A folder that climbs out of the save area maps to nothing and unpacks nothing.
    FREE_RValue(&args[1]);
    VXCreateString(&args[1], "../../../outside");
    the_functions[id].f_routine(result, nullptr, nullptr, 2, args);
    EXPECT_EQ(result.val, 0.0);
    EXPECT_FALSE(Exists(root + "/outside"));
    for (RValue& a : args) FREE_RValue(&a);
}

}  // namespace
