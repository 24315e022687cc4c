// labels: files file_builtins
// The file system built-ins: only the save area changes, the game's own files stay, and no name
// removes the save folder itself.
#include "files_fixture.h"

#include <vector>

#include "runner/core/strings.h"
#include "runner/data/file_builtins.h"
#include "tests/data/ds_call.h"

namespace {

class FileSystem : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        static bool registered = false;
        if (!registered) InitFileFunctions();
        registered = true;
    }
    static std::string TextOf(const char* name, std::initializer_list<Val> args)
    {
        Val r = DsCall(name, args);
        const char* t = (r.v.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&r.v) : nullptr;
        return t ? t : "<not a string>";
    }
};

TEST_F(FileSystem, DeleteRenameAndCopyChangeOnlyTheSaveArea)
{
    Put(game + "shipped.txt", "ship");
    Put(save + "mine.txt", "mine");
    EXPECT_EQ(DsNum("file_exists", {Str("Shipped.txt")}), 1);
    EXPECT_EQ(DsNum("file_exists", {Str("mine.txt")}), 1);
    EXPECT_EQ(DsNum("file_exists", {Str("none.txt")}), 0);
    EXPECT_EQ(DsNum("file_exists", {Str("../../../save/s/mine.txt")}), 0);

    EXPECT_EQ(DsNum("file_delete", {Str("shipped.txt")}), 0);
    EXPECT_TRUE(Exists(game + "shipped.txt"));

    EXPECT_EQ(DsNum("file_copy", {Str("shipped.txt"), Str("sub/copy.txt")}), 0);
    EXPECT_EQ(Slurp(save + "sub/copy.txt"), "ship");
    EXPECT_EQ(DsNum("file_rename", {Str("sub/copy.txt"), Str("renamed.txt")}), 1);
    EXPECT_EQ(Slurp(save + "renamed.txt"), "ship");
    EXPECT_FALSE(Exists(save + "sub/copy.txt"));
    // A shipped file is not renamed, and a rename cannot leave the save area.
    EXPECT_TRUE(DsCall("file_rename", {Str("shipped.txt"), Str("x.txt")}).v.kind == VALUE_UNDEFINED);
    EXPECT_EQ(DsNum("file_rename", {Str("mine.txt"), Str("..\\..\\..\\out.txt")}), 0);
    EXPECT_FALSE(Exists(root + "/out.txt"));
    EXPECT_EQ(DsNum("file_delete", {Str("mine.txt")}), 1);
    EXPECT_FALSE(Exists(save + "mine.txt"));

    ConsoleCapture console;
    EXPECT_EQ(DsNum("file_copy", {Str("none.txt"), Str("y.txt")}), -1);
    EXPECT_EQ(DsNum("file_copy", {Str("renamed.txt"), Str("/etc/y.txt")}), -1);
    // A name is shown as the save area's file it stands for; one outside every area as it was given.
    EXPECT_EQ(console.Text(),
              "Unable to open source file " + save + "none.txt\nUnable to open destination file /etc/y.txt\n");
}

TEST_F(FileSystem, FoldersAreMadeAndRemovedInsideTheSaveArea)
{
    EXPECT_EQ(DsNum("directory_create", {Str("a/b/c")}), 1);
    EXPECT_EQ(DsNum("directory_exists", {Str("a/b")}), 1);
    Put(save + "a/b/c/f.txt", "x");
    mkdir((game + "levels").c_str(), 0755);
    EXPECT_EQ(DsNum("directory_exists", {Str("Levels")}), 1);
    EXPECT_EQ(DsNum("directory_create", {Str("../../../outside")}), 0);
    EXPECT_FALSE(Exists(root + "/outside"));

    Put(save + "slot1.sav", "keep");
    // Names that map to the save folder itself remove nothing.
    for (const char* name : {"", ".", "./", "sub/..", "a/../"}) {
        DsCall("directory_destroy", {Str(name)});
        EXPECT_EQ(Slurp(save + "slot1.sav"), "keep") << name;
    }
    DsCall("directory_destroy", {Str("../../../game")});
    EXPECT_TRUE(Exists(game));
    DsCall("directory_destroy", {Str("a")});
    EXPECT_FALSE(Exists(save + "a"));
    EXPECT_EQ(DsNum("directory_exists", {Str("a")}), 0);
    EXPECT_TRUE(Exists(save + "slot1.sav"));
}

}  // namespace

namespace {

TEST_F(FileSystem, FindListsTheSaveAreaThenTheGameFilesOnce)
{
    Put(save + "a.sav", "");
    Put(save + "b.sav", "");
    Put(game + "b.sav", "");
    Put(game + "c.sav", "");
    Put(game + "d.txt", "");
    Put(root + "/game/outside.sav", "");
    std::vector<std::string> names;
    for (std::string n = TextOf("file_find_first", {Str("*.sav"), Real(0)}); !n.empty();
         n = TextOf("file_find_next", {}))
        names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"a.sav", "b.sav", "c.sav"}));
    EXPECT_EQ(TextOf("file_find_next", {}), "");
    DsCall("file_find_close", {});
    EXPECT_EQ(TextOf("file_find_next", {}), "");
    // A pattern that climbs out of both folders finds nothing.
    EXPECT_EQ(TextOf("file_find_first", {Str("../*.sav"), Real(0)}), "");
    EXPECT_EQ(TextOf("file_find_first", {Str("..\\..\\..\\*"), Real(0)}), "");
    EXPECT_EQ(DsNum("file_attributes", {Str("a.sav"), Real(0)}), 0);
}

}  // namespace
