// labels: files
// The sandbox maps every name into the save folder or the game's folder, and nothing a script
// writes can reach past them.
#include "files_fixture.h"

#include "runner/data/whole_file.h"

using Sandbox = FilesFixture;

TEST_F(Sandbox, SaveMappingOfOrdinaryAndHostileNames)
{
    struct Case {
        std::string name;
        std::string expected;  // relative to the save folder; "-" for a refused name
    } cases[] = {
        {"scores.txt", "scores.txt"},
        {"sub/../scores.txt", "scores.txt"},
        {"sub\\deep\\a.txt", "sub/deep/a.txt"},
        {"./a//b.txt", "a/b.txt"},
        {"..\\..\\x", "-"},
        {"..\\..\\..\\.bashrc", "-"},
        {"../x", "-"},
        {"sub/../../x", "-"},
        {"a\\..\\..\\x", "-"},
        {"/etc/passwd", "-"},
        {"\\etc\\passwd", "-"},
        {"//etc//passwd", "-"},
        {"..", "-"},
    };
    for (const Case& c : cases) {
        std::string got = LoadSave::SaveFileName(c.name.c_str());
        if (c.expected == "-") EXPECT_EQ(got, "") << c.name;
        else EXPECT_EQ(got, save + c.expected) << c.name;
    }
}

// Reads reach only the game's folder: not the rest of the current directory, not an absolute
// name elsewhere, whether it goes through the mapping or is read as written.
TEST_F(Sandbox, BundleReadsOfHostileNamesStayInTheGameFolder)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The current directory holds the game folder and a file beside it that must stay unread.
    ASSERT_EQ(chdir(root.c_str()), 0);
    Put(root + "/secret.txt", "secret");
    Put(root + "/game/secret.txt", "secret");
    Put(game + "Mixed.txt", "mixed");
    Put(game + "lower.txt", "lower");
    struct Case {
        std::string name;
        std::string mapped;  // relative to the game folder; "-" for a refused name
        std::string read;  // what ReadBundleFile gives; "-" for nothing
    } cases[] = {
        {"lower.txt", "lower.txt", "lower"},
        {"LOWER.TXT", "lower.txt", "lower"},
        // Mapped names are lower-cased; the name as written is read only inside the game folder.
        {"Mixed.txt", "mixed.txt", "-"},
        {game + "Mixed.txt", "mixed.txt", "mixed"},
        {"game/g/Mixed.txt", "game/g/mixed.txt", "mixed"},
        {"../secret.txt", "-", "-"},
        {"..\\secret.txt", "-", "-"},
        {"..\\..\\secret.txt", "-", "-"},
        {"sub/../../secret.txt", "-", "-"},
        {root + "/secret.txt", "-", "-"},
        {root + "/game/secret.txt", "-", "-"},
        {"secret.txt", "secret.txt", "-"},
        {"./secret.txt", "secret.txt", "-"},
        {"/etc/passwd", "-", "-"},
        {"\\etc\\passwd", "-", "-"},
        {game + "../secret.txt", "-", "-"},
    };
    for (const Case& c : cases) {
        std::string mapped = LoadSave::BundleFileName(c.name.c_str());
        if (c.mapped == "-") EXPECT_EQ(mapped, "") << c.name;
        else EXPECT_EQ(mapped, game + c.mapped) << c.name;
        int n = 0;
        uint8_t* bytes = LoadSave::ReadBundleFile(c.name.c_str(), &n);
        if (c.read == "-") {
            EXPECT_EQ(bytes, nullptr) << c.name;
        } else {
            ASSERT_NE(bytes, nullptr) << c.name;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), n), c.read) << c.name;
        }
        std::free(bytes);
        if (c.mapped == "-") EXPECT_FALSE(LoadSave::BundleFileExists(c.name.c_str())) << c.name;
    }
    // The load whitelist and the switch still admit a name outside.
    AddToWhiteList(&g_pLoadWhitelist, (root + "/secret.txt").c_str(), false);
    EXPECT_EQ(LoadSave::BundleFileName("../../secret.txt"), root + "/secret.txt");
    int n = 0;
    uint8_t* bytes = LoadSave::ReadBundleFile((root + "/secret.txt").c_str(), &n);
    EXPECT_NE(bytes, nullptr);
    std::free(bytes);
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Sandbox, NamesAlreadyInTheSaveFolderStayThere)
{
    EXPECT_EQ(LoadSave::SaveFileName((save + "a.txt").c_str()), save + "a.txt");
    EXPECT_EQ(LoadSave::SaveFileName((save + "../../game/g/a.txt").c_str()), save + "a.txt");
    EXPECT_EQ(LoadSave::SaveFileName((save + "../elsewhere").c_str()), "");
    // A folder whose name only begins like the save folder is another folder.
    std::string sibling = root + "/save/s2/x";
    EXPECT_EQ(LoadSave::SaveFileName(sibling.c_str()), "");
}

TEST_F(Sandbox, WhitelistsAndTheSwitchAdmitOutsidePaths)
{
    const std::string outside = root + "/other/File.txt";
    EXPECT_EQ(LoadSave::SaveFileName(outside.c_str()), "");
    AddToWhiteList(&g_pSaveWhitelist, (root + "/other/file.TXT").c_str(), false);
    EXPECT_EQ(LoadSave::SaveFileName(outside.c_str()), outside);
    EXPECT_EQ(LoadSave::SaveFileName((root + "/other/b.txt").c_str()), "");
    AddToWhiteList(&g_pSaveWhitelist, (root + "/other/").c_str(), true);
    EXPECT_EQ(LoadSave::SaveFileName((root + "/other/b.txt").c_str()), root + "/other/b.txt");
    // The folder rule compares case.
    EXPECT_EQ(LoadSave::SaveFileName((root + "/OTHER/b.txt").c_str()), "");
    // A climb through a whitelisted folder is resolved before the test.
    EXPECT_EQ(LoadSave::SaveFileName((root + "/other/../x").c_str()), "");
    option_disablesandbox = true;
    EXPECT_EQ(LoadSave::SaveFileName("/elsewhere/x").c_str(), std::string("/elsewhere/x"));
    EXPECT_EQ(LoadSave::SaveFileName(nullptr), "");
    char out[2048];
    EXPECT_EQ(LoadSave::_GetSaveFileName(out, sizeof out, nullptr), -1);
    EXPECT_EQ(LoadSave::_GetSaveFileName(out, sizeof out, "a"), 0);
    EXPECT_EQ(std::string(out), save + "a");
}

TEST_F(Sandbox, BundleNamesAreLowerCasedBelowTheGameFolder)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(LoadSave::BundleFileName("Data/My File.TXT"), game + "data/my_file.txt");
    EXPECT_EQ(LoadSave::BundleFileName("Data\\..\\..\\x"), "");
    EXPECT_EQ(LoadSave::BundleFileName("/etc/passwd"), "");
    AddToWhiteList(&g_pLoadWhitelist, "/etc/Passwd", false);
    EXPECT_EQ(LoadSave::BundleFileName("/etc/passwd"), "/etc/passwd");
    ASSERT_EQ(chdir(cwd), 0);
}

// A file's presence as the sandbox's own walk of the mapped name sees it, against the file
// system's: a plain file, a missing file or folder on the way, a link that stays inside, one that
// leads out, one that leads nowhere. The stored name is the mapped one, cut to the room given.
TEST_F(Sandbox, ExistingNamesAreStoredOnlyForFilesThatAreThere)
{
    const std::string outside = root + "/outside/";
    mkdir(outside.c_str(), 0755);
    Put(outside + "far.txt", "far");
    for (const std::string& folder : {save, game}) {
        mkdir((folder + "sub").c_str(), 0755);
        Put(folder + "sub/here.txt", "here");
        ASSERT_EQ(symlink((folder + "sub").c_str(), (folder + "inlink").c_str()), 0);
        ASSERT_EQ(symlink((outside + "far.txt").c_str(), (folder + "outlink.txt").c_str()), 0);
        ASSERT_EQ(symlink((folder + "none.txt").c_str(), (folder + "dangling.txt").c_str()), 0);
    }
    struct Case {
        const char* name;
        bool there;
    } cases[] = {
        {"sub/here.txt", true},     {"sub/", true},         {"sub/gone.txt", false}, {"gone/here.txt", false},
        {"inlink/here.txt", true},  {"outlink.txt", false}, {"dangling.txt", false}, {"sub/here.txt/x", false},
        {"../sub/here.txt", false},
    };
    using Existing = bool (*)(char*, int, const char*);
    using Mapped = std::string (*)(const char*);
    using Exists = bool (*)(const char*);
    const struct {
        Existing existing;
        Mapped mapped;
        Exists exists;
    } sides[] = {{LoadSave::ExistingSaveFileName, LoadSave::SaveFileName, LoadSave::SaveFileExists},
                 {LoadSave::ExistingBundleFileName, LoadSave::BundleFileName, LoadSave::BundleFileExists}};
    for (const auto& side : sides)
        for (const Case& c : cases) {
            char out[2048] = "untouched";
            EXPECT_EQ(side.existing(out, sizeof out, c.name), c.there) << c.name;
            EXPECT_EQ(side.exists(c.name), c.there) << c.name;
            EXPECT_EQ(std::string(out), c.there ? side.mapped(c.name) : "untouched") << c.name;
        }
    // The room given holds the name and its terminator, or one byte less of the name.
    const std::string whole = LoadSave::SaveFileName("sub/here.txt");
    for (const size_t room : {whole.size() + 1, whole.size()}) {
        std::string out(room + 1, '#');
        ASSERT_TRUE(LoadSave::ExistingSaveFileName(out.data(), int(room), "sub/here.txt"));
        EXPECT_EQ(std::string(out.c_str()), whole.substr(0, room - 1));
        EXPECT_EQ(out[room], '#');
    }
    char none[4] = "abc";
    EXPECT_FALSE(LoadSave::ExistingBundleFileName(none, sizeof none, nullptr));
    EXPECT_STREQ(none, "abc");
}

TEST_F(Sandbox, WholeFileWritesReadBackAndStayInside)
{
    const std::string bytes("a\0b", 3);
    ASSERT_TRUE(LoadSave::WriteFile("deep/er/f.bin", bytes.data(), 3));
    EXPECT_EQ(Slurp(save + "deep/er/f.bin"), bytes);
    int n = 0;
    uint8_t* back = LoadSave::ReadSaveFile("deep\\er\\f.bin", &n);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), n), bytes);
    EXPECT_EQ(back[n], 0);
    std::free(back);
    // A hostile name writes nothing anywhere.
    EXPECT_FALSE(LoadSave::WriteFile("..\\..\\escape.txt", "x", 1));
    EXPECT_FALSE(Exists(root + "/escape.txt"));
    EXPECT_FALSE(Exists(root + "/game/escape.txt"));
    EXPECT_FALSE(Exists(root + "/save/escape.txt"));
    EXPECT_TRUE(LoadSave::SaveFileExists("deep/er/f.bin"));
    EXPECT_TRUE(LoadSave::RemoveSaveFile("deep/er/f.bin"));
    EXPECT_FALSE(LoadSave::SaveFileExists("deep/er/f.bin"));
}

TEST_F(Sandbox, WriteInterruptedBeforeTheRenameKeepsTheOldFile)
{
    ASSERT_TRUE(LoadSave::WriteFile("slot.sav", "old content", 11));
    const std::string path = save + "slot.sav";
    // The new data reaches its temporary file, and the process stops before the rename.
    std::string temp;
    ASSERT_TRUE(LoadSave::_WriteTemp(path, "new", 3, &temp));
    EXPECT_EQ(Slurp(path), "old content");
    int n = 0;
    uint8_t* back = LoadSave::ReadSaveFile("slot.sav", &n);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), n), "old content");
    std::free(back);
    // The next whole write replaces the old content; the stale temporary file goes at the next
    // start.
    ASSERT_TRUE(LoadSave::WriteFile("slot.sav", "newer", 5));
    EXPECT_EQ(Slurp(path), "newer");
    Files_RemoveStaleTemporaries();
    EXPECT_FALSE(Exists(temp));
}

TEST_F(Sandbox, SaveFolderFollowsXdgDataHome)
{
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string keep = old ? old : "";
    const char* oldHome = std::getenv("HOME");
    std::string keepHome = oldHome ? oldHome : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(Files_UserSaveFolder("tris"), "/data/home/tris/");
    EXPECT_EQ(Files_UserSaveFolder("../x"), "/data/home/.._x/");
    EXPECT_EQ(Files_UserSaveFolder(".."), "/data/home/game/");
    // A relative value is not a valid base: the home folder's default is used.
    setenv("XDG_DATA_HOME", "rel", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(Files_UserSaveFolder("tris"), "/home/u/.local/share/tris/");
    if (old) setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", keepHome.c_str(), 1);
    else unsetenv("HOME");
}
