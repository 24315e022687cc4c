// labels: packs
// links: vx_music_game z
// one process per test
// The pack scan in the packs tests' game, each case with its own players' packs, archives and
// track list in the save folder: pruning, duplicates, the mode's list, incomplete or mistyped
// packs, archives unpacked once, names that are not archives, bad archives, the 99-name limit, the
// player's list written (crash-safe, with its zero byte) only on a change, hostile archives, and
// as many maps after 50 scans as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "tests/data/zip_writer.h"
#include "tests/music/packs_game.h"

namespace {

using namespace packs_test;

using Lists = std::pair<std::vector<std::string>, std::vector<std::string>>;  // standard, rush

class Scan : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(packs_test::Start(g)) << g.Harness().Error(); }

    // The save folder's music folder and the player's list emptied; the built-in pack that has no
    // folder given one (an empty folder is no pack), unless the case wants it pruned.
    void Reset(bool keepGone = true)
    {
        fs::remove_all(MusicArea(g));
        for (const char* twin : {"", ".temp", ".backup"}) fs::remove(SaveArea(g) + "user_tracklist.json" + twin);
        fs::create_directories(MusicArea(g));
        if (keepGone) fs::create_directories(MusicArea(g) + "gone");
    }

    // A scan as a start-up runs it; the old lists go first, as they go with the old controller.
    Lists Rescan()
    {
        MusicGame::Call("ds_map_destroy", {g.Audio(var::trackmap)});
        EXPECT_EQ(g.Run(scr::load_music_packs), "");
        return {TrackList("standard"), TrackList("rush")};
    }

    std::string UserFile() const { return SaveArea(const_cast<MusicGame&>(g)) + "user_tracklist.json"; }
    bool Written() const { return fs::exists(UserFile()); }
    // The player's list as written, without its zero byte; "" when there is none.
    std::string UserText() const
    {
        std::string s = Read(UserFile());
        if (!s.empty() && s.back() == '\0') s.pop_back();
        return s;
    }
    void Pack(const std::string& name, const std::string& json) { Write(MusicArea(g) + name + "/data.json", json); }

    MusicGame g;
};

// The built-in lists while the built-in pack "gone" has a folder (an empty one in the save folder).
const std::vector<std::string> kStandard = {"std_a", "gone", "std_b"};
const std::vector<std::string> kRush = {"rush_a"};

std::vector<std::string> With(std::vector<std::string> v, std::initializer_list<std::string> more)
{
    v.insert(v.end(), more);
    return v;
}

TEST_F(Scan, ListsFollowTheFoldersAndTheModes)
{
    struct Case {
        const char* what;
        std::function<void(Scan&)> setUp;
        Lists want;
        bool written;
    };
    const std::vector<Case> cases = {
        {"nothing of the player's, nothing changed", [](Scan&) {}, {kStandard, kRush}, false},
        {"a built-in pack whose folder is gone is dropped",
         [](Scan& s) { fs::remove_all(MusicArea(s.g) + "gone"); },
         {{"std_a", "std_b"}, kRush},
         true},
        {"the player's entries whose folders are gone are dropped, the rest kept",
         [](Scan& s) {
             s.Pack("mine", CompleteSong());
             Write(s.UserFile(), "{\"standard\": [\"lost\", \"mine\", \"\", 7], \"rush\": [\"lost_r\"]}");
         },
         {With(kStandard, {"mine"}), kRush},
         true},
        {"a player's entry that repeats a built-in stands once, at the built-in place",
         [](Scan& s) {
             s.Pack("std_b", CompleteSong());
             Write(s.UserFile(), "{\"standard\": [\"std_b\"], \"rush\": []}");
         },
         {kStandard, kRush},
         true},
        {"new packs go at the end of their mode's list, in listing order",
         [](Scan& s) {
             s.Pack("zz_plain", CompleteSong());
             s.Pack("fast", CompleteSong("\"info\": {\"mode\": \"rush\"}, "));
             s.Pack("aa_std", CompleteSong("\"info\": {\"title\": \"x\", \"mode\": \"standard\"}, "));
             s.Pack("other_mode", CompleteSong("\"info\": {\"mode\": \"hard\"}, "));
             s.Pack("number_mode", CompleteSong("\"info\": {\"mode\": 4}, "));
         },
         {With(kStandard, {"aa_std", "zz_plain"}), With(kRush, {"fast"})},
         true},
        {"a pack missing a part or holding a wrong kind is not listed",
         [](Scan& s) {
             const std::string ok = CompleteSong();
             auto replaced = [&](const std::string& what, const std::string& with) {
                 std::string j = ok;
                 j.replace(j.find(what), what.size(), with);
                 return j;
             };
             s.Pack("no_combo", replaced(", \"combo_groups\": {\"k\": [\"k0.ogg\", \"k1.ogg\", \"k2.ogg\"]}", ""));
             s.Pack("no_description", "");
             fs::remove(MusicArea(s.g) + "no_description/data.json");
             s.Pack("not_json", "{\"loops\": ");
             s.Pack("drop_list", replaced("\"d\": \"d.ogg\"", "\"d\": [\"d.ogg\"]"));
             s.Pack("move_number", replaced("[\"m.ogg\"]", "[\"m.ogg\", 3]"));
             s.Pack("clear_text", replaced("\"c\": [\"c0.ogg\", \"c1.ogg\", \"c2.ogg\"]", "\"c\": \"c0.ogg\""));
             s.Pack("loop_list", replaced("\"loops\": {\"start\": {", "\"loops\": {\"x\": [], \"start\": {"));
             s.Pack("audio_number", replaced("\"audio\": \"s.ogg\"", "\"audio\": 5"));
             s.Pack("next_null", replaced("\"next\": \"start\"", "\"next\": null"));
             s.Pack("progression_number", replaced("\"progression\": \"p\"", "\"progression\": 1"));
             s.Pack("chord_of_three", replaced("[\"d\", \"m\", \"c\", \"k\"]", "[\"d\", \"m\", \"c\"]"));
             s.Pack("chord_number", replaced("[\"d\", \"m\", \"c\", \"k\"]", "[\"d\", \"m\", 2, \"k\"]"));
             s.Pack("progression_map", replaced("\"p\": [[", "\"q\": {}, \"p\": [["));
             s.Pack("no_start", replaced("\"loops\": {\"start\"", "\"loops\": {\"begin\""));
             s.Pack("start_silent", replaced("\"audio\": \"s.ogg\", ", ""));
             s.Pack("groups_list", replaced("\"move_groups\": {\"m\": [\"m.ogg\"]}", "\"move_groups\": []"));
         },
         {kStandard, kRush},
         false},
    };
    for (const Case& c : cases) {
        Reset();
        c.setUp(*this);
        std::set<std::string> before;
        for (const auto& e : fs::directory_iterator(MusicArea(g))) before.insert(e.path().filename());
        EXPECT_EQ(Rescan(), c.want) << c.what;
        EXPECT_EQ(Written(), c.written) << c.what;
        std::set<std::string> after;
        for (const auto& e : fs::directory_iterator(MusicArea(g))) after.insert(e.path().filename());
        before.insert("SOUNDPACKS_GO_HERE.txt");
        EXPECT_EQ(after, before) << c.what << ": the scan keeps every folder";
    }
    // The player's list as the last changed scan wrote it: the players' packs by mode.
    Reset();
    Pack("zz_plain", CompleteSong());
    Pack("fast", CompleteSong("\"info\": {\"mode\": \"rush\"}, "));
    Rescan();
    EXPECT_EQ(UserText(), "{ \"rush\": [ \"fast\" ], \"standard\": [ \"zz_plain\" ] }");
}

TEST_F(Scan, ArchivesAreUnpackedOnceAndOnlyByTheirLowerCaseName)
{
    Reset();
    const std::string song = CompleteSong();
    Write(MusicArea(g) + "P.zip", ZipArchive({{"data.json", song}, {"s.ogg", "not really"}}));
    Write(MusicArea(g) + "Q.ZIP", ZipArchive({{"data.json", song}}));
    Write(MusicArea(g) + "bad.zip", "this is no archive");
    Write(MusicArea(g) + "empty.zip", ZipArchive({}));
    EXPECT_EQ(Rescan(), (Lists{With(kStandard, {"P"}), kRush}));
    EXPECT_EQ(Read(MusicArea(g) + "P/data.json"), song);
    EXPECT_FALSE(fs::exists(MusicArea(g) + "Q")) << "\".ZIP\" is no archive";
    EXPECT_FALSE(fs::exists(MusicArea(g) + "bad")) << "a bad archive leaves no folder";
    EXPECT_FALSE(fs::exists(MusicArea(g) + "empty"));
    // The folder is there: the archive is not unpacked again, and P is listed once.
    fs::remove(MusicArea(g) + "P/s.ogg");
    EXPECT_EQ(Rescan(), (Lists{With(kStandard, {"P"}), kRush}));
    EXPECT_FALSE(fs::exists(MusicArea(g) + "P/s.ogg"));
    EXPECT_EQ(UserText(), "{ \"rush\": [ ], \"standard\": [ \"P\" ] }");
}

TEST_F(Scan, OnlyTheFirst99NamesAreExamined)
{
    Reset();
    std::vector<std::string> names = {"SOUNDPACKS_GO_HERE.txt", "gone"};
    for (int i = 0; i < 118; ++i) {
        const std::string name = "p" + std::to_string(1000 + i);
        Pack(name, CompleteSong());
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = kStandard;
    for (size_t i = 0; i < 99; ++i)
        if (names[i][0] == 'p') want.push_back(names[i]);
    const Lists lists = Rescan();
    EXPECT_EQ(lists.first, want);
    EXPECT_EQ(lists.first.size(), kStandard.size() + 97) << "the hint file and the folder \"gone\" are names too";
}

// Written whole through the crash-safe saver: the text and one zero byte, the last text kept as
// the ".backup" twin, no ".temp" left.
TEST_F(Scan, ThePlayersListIsWrittenCrashSafeWithItsZeroByte)
{
    Reset();
    Pack("mine", CompleteSong());
    Rescan();
    const std::string first = Read(UserFile());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), '\0');
    EXPECT_EQ(first.find('\0'), first.size() - 1);
    Pack("more", CompleteSong());
    Rescan();
    EXPECT_EQ(Read(UserFile() + ".backup"), first);
    EXPECT_EQ(UserText(), "{ \"rush\": [ ], \"standard\": [ \"mine\", \"more\" ] }");
    EXPECT_FALSE(fs::exists(UserFile() + ".temp"));
    // Nothing new, but the player's list holds packs: merged again and written again.
    Rescan();
    EXPECT_EQ(Read(UserFile() + ".backup"), Read(UserFile()));
}

// Every file the save folder holds, as paths below it.
std::set<std::string> SaveFiles(MusicGame& g)
{
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(g.Harness().SaveFolder()))
        out.insert(fs::relative(e.path(), g.Harness().SaveFolder()).string());
    return out;
}

TEST_F(Scan, HostileArchivesWriteNothingOutsideTheirPackFolder)
{
    Reset();
    Rescan();
    const std::set<std::string> before = SaveFiles(g);
    const std::string outside = "/tmp/vx_packs_abs_" + std::to_string(getpid());
    const std::string song = CompleteSong();
    Write(MusicArea(g) + "evil.zip", ZipArchive({{"data.json", song},
                                                 {"../x_up", "up"},
                                                 {"../../x_up2", "up"},
                                                 {outside, "abs"},
                                                 {"..\\x_back", "back"},
                                                 {"inner/../../x_climb", "climb"},
                                                 {"link", "../../../x_link", 0120777}}));
    Write(MusicArea(g) + "..zip", ZipArchive({{"tracklist.json", "{\"standard\": [\"evil\"]}"}}));
    Write(MusicArea(g) + ".zip", ZipArchive({{"x_dot", "dot"}}));
    EXPECT_EQ(Rescan(), (Lists{With(kStandard, {"evil"}), kRush}));
    std::set<std::string> added;
    for (const std::string& f : SaveFiles(g))
        if (!before.count(f)) added.insert(f);
    const std::string music = fs::relative(MusicArea(g), g.Harness().SaveFolder()).string() + "/";
    const std::string game = fs::relative(SaveArea(g), g.Harness().SaveFolder()).string() + "/";
    EXPECT_EQ(added,
              (std::set<std::string>{music + "evil.zip", music + "..zip", music + ".zip", music + "evil",
                                     music + "evil/data.json", music + "evil/link", game + "user_tracklist.json"}));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::is_symlink(MusicArea(g) + "evil/link"));
}

TEST_F(Scan, ScansLeaveNoMapsOrListsBehind)
{
    Reset();
    Pack("mine", CompleteSong());
    Write(MusicArea(g) + "P.zip", ZipArchive({{"data.json", CompleteSong()}}));
    Pack("no_combo", "{\"loops\": {}}");
    Rescan();
    const int maps = LiveStructures(1), lists = LiveStructures(2);
    for (int i = 0; i < 50; ++i) {
        // Half the scans change nothing: no player's packs, the built-in list whole.
        if (i == 25) {
            fs::remove_all(MusicArea(g) + "mine");
            fs::remove_all(MusicArea(g) + "P");
            fs::remove(MusicArea(g) + "P.zip");
            Rescan();
            fs::remove(UserFile());
        }
        Rescan();
    }
    EXPECT_FALSE(Written()) << "the last 24 scans changed nothing";
    EXPECT_EQ(LiveStructures(1), maps);
    EXPECT_EQ(LiveStructures(2), lists);
}

}  // namespace
