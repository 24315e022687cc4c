// labels: files hostile
// Names a hostile script gives: patterns whose folders climb out, links inside the save folder
// and the game's folder that lead out, and a game's own file named like a temporary one. Nothing
// outside is read, listed or written.
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "files_fixture.h"

#include "runner/data/file_builtins.h"
#include "runner/data/whole_file.h"
#include "tests/data/ds_call.h"

namespace {

class HostileNames : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        static bool registered = false;
        if (!registered) InitFileFunctions();
        registered = true;
        outside = root + "/outside/";
        mkdir(outside.c_str(), 0755);
        Put(outside + "secret.txt", "secret");
        Put(root + "/top.txt", "top");
        Put(save + "mine.txt", "mine");
        Put(game + "asset.txt", "asset");
    }
    void TearDown() override
    {
        FINALIZE_Function_File();
        FilesFixture::TearDown();
    }
    std::set<std::string> Listing(const std::string& mask)
    {
        std::set<std::string> names;
        Val first = DsCall("file_find_first", {Str(mask.c_str()), Real(0)});
        for (std::string n = TextOf(&first.v); !n.empty();) {
            names.insert(n);
            Val next = DsCall("file_find_next", {});
            n = TextOf(&next.v);
        }
        DsCall("file_find_close", {});
        return names;
    }
    std::string outside;
};

TEST_F(HostileNames, PatternsThatClimbListOnlyTheSandboxesOwnNames)
{
    const std::set<std::string> inside = {"mine.txt", "asset.txt"};
    EXPECT_EQ(Listing("*.txt"), inside);
    EXPECT_EQ(Listing("*"), inside);
    for (const char* mask : {".?/*", ".?/.?/*", ".?/.?/.?/*", ".?/.?/.?/.?/.?/.?/.?/.?/*", "*/../*", "../*", "..?/*",
                             ".[.]/*", "sub/.?/.?/*", ".*/*", "[.][.]/*"}) {
        SCOPED_TRACE(mask);
        for (const std::string& n : Listing(mask)) EXPECT_TRUE(inside.count(n)) << n;
    }
}

TEST_F(HostileNames, LinksThatLeadOutAreNeitherReadNorWrittenThrough)
{
    ASSERT_EQ(symlink(outside.c_str(), (save + "out").c_str()), 0);
    ASSERT_EQ(symlink((outside + "secret.txt").c_str(), (save + "secret.txt").c_str()), 0);
    ASSERT_EQ(symlink((outside + "new.txt").c_str(), (save + "dangling.txt").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (game + "gameout").c_str()), 0);
    ASSERT_EQ(symlink((outside + "secret.txt").c_str(), (game + "gamesecret.txt").c_str()), 0);
    // A link that stays inside the folder works as the file it names.
    ASSERT_EQ(symlink((save + "mine.txt").c_str(), (save + "alias.txt").c_str()), 0);

    int n = 0;
    for (const char* name : {"secret.txt", "out/secret.txt", "gamesecret.txt", "gameout/secret.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadSave::ReadSaveFile(name, &n), nullptr);
        EXPECT_EQ(LoadSave::ReadBundleFile(name, &n), nullptr);
        EXPECT_FALSE(DsNum("file_exists", {Str(name)}));
        EXPECT_EQ(DsNum("file_text_open_read", {Str(name)}), -1);
    }
    for (const char* mask : {"out/*", "gameout/*"}) EXPECT_TRUE(Listing(mask).empty()) << mask;
    for (const char* name : {"out/new.txt", "dangling.txt", "out/sub/deep.txt"})
        EXPECT_FALSE(LoadSave::WriteFile(name, "x", 1)) << name;
    EXPECT_FALSE(Exists(outside + "new.txt"));
    EXPECT_FALSE(Exists(outside + "sub"));
    EXPECT_EQ(Slurp(outside + "secret.txt"), "secret");
    // Only the links themselves can go; what they name stays.
    EXPECT_EQ(DsNum("file_delete", {Str("out/secret.txt")}), 0);
    EXPECT_EQ(Slurp(outside + "secret.txt"), "secret");

    uint8_t* alias = LoadSave::ReadSaveFile("alias.txt", &n);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(alias), size_t(n)), "mine");
    std::free(alias);
}

// Each use of a name looks at the disk as it is then: a folder or file that was plain when a
// name was first used and is a link leading out by the next use is seen, in either folder,
// whether the rest of the name exists or not.
TEST_F(HostileNames, ALinkMadeAfterANameWasFirstUsedIsSeenAtTheNextUse)
{
    mkdir((save + "dir").c_str(), 0755);
    mkdir((game + "gdir").c_str(), 0755);
    Put(save + "dir/f.txt", "first");
    Put(save + "leaf.txt", "leaf");
    Put(game + "gdir/a.txt", "asset");
    Put(game + "gleaf.txt", "asset");
    Put(outside + "f.txt", "secret");
    Put(outside + "a.txt", "secret");
    int n = 0;
    for (const char* name : {"dir/f.txt", "leaf.txt"}) {
        uint8_t* bytes = LoadSave::ReadSaveFile(name, &n);
        EXPECT_NE(bytes, nullptr) << name;
        std::free(bytes);
        EXPECT_TRUE(DsNum("file_exists", {Str(name)})) << name;
    }
    for (const char* name : {"gdir/a.txt", "gleaf.txt"}) {
        uint8_t* bytes = LoadSave::ReadBundleFile(name, &n);
        EXPECT_NE(bytes, nullptr) << name;
        std::free(bytes);
    }
    ASSERT_TRUE(LoadSave::WriteFile("dir/new.txt", "x", 1));

    ASSERT_EQ(std::system(("rm -rf '" + save + "dir' '" + game + "gdir'").c_str()), 0);
    ASSERT_EQ(std::remove((save + "leaf.txt").c_str()), 0);
    ASSERT_EQ(std::remove((game + "gleaf.txt").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (save + "dir").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (game + "gdir").c_str()), 0);
    ASSERT_EQ(symlink((outside + "f.txt").c_str(), (save + "leaf.txt").c_str()), 0);
    ASSERT_EQ(symlink((outside + "a.txt").c_str(), (game + "gleaf.txt").c_str()), 0);
    for (const char* name : {"dir/f.txt", "leaf.txt", "gdir/a.txt", "gleaf.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadSave::ReadSaveFile(name, &n), nullptr);
        EXPECT_EQ(LoadSave::ReadBundleFile(name, &n), nullptr);
        EXPECT_FALSE(DsNum("file_exists", {Str(name)}));
    }
    for (const char* name : {"dir/new.txt", "dir/sub/deep.txt", "leaf.txt"})
        EXPECT_FALSE(LoadSave::WriteFile(name, "x", 1)) << name;
    EXPECT_FALSE(Exists(outside + "new.txt"));
    EXPECT_FALSE(Exists(outside + "sub"));
    EXPECT_EQ(Slurp(outside + "f.txt"), "secret");
}

// Folders reached through a link of their own (a home folder on another disk) keep working:
// their files are read and written, and a link inside that leads out of them is still refused.
TEST_F(HostileNames, FoldersReachedThroughALinkAdmitTheirFilesOnly)
{
    const std::string linkedSave = root + "/save_link", linkedGame = root + "/game_link";
    ASSERT_EQ(symlink(save.c_str(), linkedSave.c_str()), 0);
    ASSERT_EQ(symlink(game.c_str(), linkedGame.c_str()), 0);
    ASSERT_EQ(symlink((outside + "secret.txt").c_str(), (save + "secret.txt").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (game + "gameout").c_str()), 0);
    Files_SetFolders(linkedGame, linkedGame, linkedSave);
    int n = 0;
    uint8_t* mine = LoadSave::ReadSaveFile("mine.txt", &n);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mine), size_t(n)), "mine");
    std::free(mine);
    uint8_t* asset = LoadSave::ReadBundleFile("asset.txt", &n);
    EXPECT_NE(asset, nullptr);
    std::free(asset);
    EXPECT_TRUE(LoadSave::WriteFile("sub/new.txt", "x", 1));
    EXPECT_EQ(Slurp(save + "sub/new.txt"), "x");
    EXPECT_EQ(LoadSave::ReadSaveFile("secret.txt", &n), nullptr);
    EXPECT_EQ(LoadSave::ReadBundleFile("gameout/secret.txt", &n), nullptr);
    EXPECT_FALSE(LoadSave::WriteFile("secret.txt", "x", 1));
    EXPECT_EQ(Slurp(outside + "secret.txt"), "secret");
}

// The temporary file of a write has a name of its own: a game's file "slot.sav.tmp" is neither
// overwritten nor deleted, and a link under any such name is never written through.
TEST_F(HostileNames, TemporaryNamesAreFreshEveryTime)
{
    Put(save + "slot.sav.tmp", "the game's own");
    ASSERT_EQ(symlink((outside + "victim").c_str(), (save + ".slot.sav.vxtmpAAAAAA").c_str()), 0);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(LoadSave::WriteFile("slot.sav", "saved", 5));
    EXPECT_EQ(Slurp(save + "slot.sav.tmp"), "the game's own");
    EXPECT_EQ(Slurp(save + "slot.sav"), "saved");
    EXPECT_FALSE(Exists(outside + "victim"));
    struct stat st;
    ASSERT_EQ(stat((save + "slot.sav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A write stopped before its rename leaves the old file whole and a temporary file that no
// listing shows; the next start removes it and nothing else.
TEST_F(HostileNames, AStaleTemporaryIsHiddenAndRemovedAtTheNextStart)
{
    ASSERT_TRUE(LoadSave::WriteFile("slot.sav", "old content", 11));
    std::string temp;
    ASSERT_TRUE(LoadSave::_WriteTemp(save + "slot.sav", "new", 3, &temp));
    EXPECT_TRUE(Exists(temp));
    EXPECT_EQ(Slurp(save + "slot.sav"), "old content");
    EXPECT_EQ(Listing("*"), (std::set<std::string>{"mine.txt", "asset.txt", "slot.sav"}));
    EXPECT_EQ(Listing(".*"), std::set<std::string>{});
    Files_RemoveStaleTemporaries();
    EXPECT_FALSE(Exists(temp));
    EXPECT_EQ(Slurp(save + "slot.sav"), "old content");
    EXPECT_EQ(Slurp(save + "mine.txt"), "mine");
}

}  // namespace
