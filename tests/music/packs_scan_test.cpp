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
#include <map>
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

// The complete song with one piece of its text replaced.
std::string Replaced(const std::string& what, const std::string& with)
{
    std::string j = CompleteSong();
    j.replace(j.find(what), what.size(), with);
    return j;
}

// Songs that name all six parts, each with one part of a kind the song's scripts do not play.
std::vector<std::pair<std::string, std::string>> WrongKinds()
{
    return {
        {"drop_list", Replaced("\"d\": \"d.ogg\"", "\"d\": [\"d.ogg\"]")},
        {"move_number", Replaced("[\"m.ogg\"]", "[\"m.ogg\", 3]")},
        {"clear_text", Replaced("\"c\": [\"c0.ogg\", \"c1.ogg\", \"c2.ogg\"]", "\"c\": \"c0.ogg\"")},
        {"loop_list", Replaced("\"loops\": {\"start\": {", "\"loops\": {\"x\": [], \"start\": {")},
        {"audio_number", Replaced("\"audio\": \"s.ogg\"", "\"audio\": 5")},
        {"next_null", Replaced("\"next\": \"start\"", "\"next\": null")},
        {"progression_number", Replaced("\"progression\": \"p\"", "\"progression\": 1")},
        {"chord_of_three", Replaced("[\"d\", \"m\", \"c\", \"k\"]", "[\"d\", \"m\", \"c\"]")},
        {"chord_number", Replaced("[\"d\", \"m\", \"c\", \"k\"]", "[\"d\", \"m\", 2, \"k\"]")},
        {"progression_map", Replaced("\"p\": [[", "\"q\": {}, \"p\": [[")},
        {"no_start", Replaced("\"loops\": {\"start\"", "\"loops\": {\"begin\"")},
        {"start_silent", Replaced("\"audio\": \"s.ogg\", ", "")},
        {"groups_list", Replaced("\"move_groups\": {\"m\": [\"m.ogg\"]}", "\"move_groups\": []")},
    };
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
        {"a pack missing a part or whose description does not decode is not listed",
         [](Scan& s) {
             s.Pack("no_combo", Replaced(", \"combo_groups\": {\"k\": [\"k0.ogg\", \"k1.ogg\", \"k2.ogg\"]}", ""));
             s.Pack("no_description", "");
             fs::remove(MusicArea(s.g) + "no_description/data.json");
             s.Pack("not_json", "{\"loops\": ");
             s.Pack("not_an_object", "[1, 2]");
         },
         {kStandard, kRush},
         false},
        // The song's scripts read every part by its kind and report the rest in the error log.
        {"a pack that names all six parts is listed whatever their kinds",
         [](Scan& s) {
             for (const auto& [name, json] : WrongKinds()) s.Pack(name, json);
         },
         {With(kStandard, {"audio_number", "chord_number", "chord_of_three", "clear_text", "drop_list",
                           "groups_list", "loop_list", "move_number", "next_null", "no_start",
                           "progression_map", "progression_number", "start_silent"}),
          kRush},
         true},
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

// A listed pack with a drop group given as a list, and one with no start loop: each is chosen from
// the list the scan made, loads with its problem in the sound test's error log, and plays on.
TEST_F(Scan, PacksOfWrongKindsAreListedAndPlayWithTheirCodesLogged)
{
    const std::map<std::string, std::string> logged = {
        {"drop_list", "Drop groups only support 1 sound and should be formatted as \"drop\":\"drop.ogg\" \n\n"},
        {"no_start", "Missing loop start\n\n"}};
    for (const auto& [name, json] : WrongKinds()) {
        if (!logged.count(name)) continue;
        Reset();
        Pack(name, json);
        for (const char* file : {"s.ogg", "d.ogg", "m.ogg", "c0.ogg", "c1.ogg", "c2.ogg", "k0.ogg", "k1.ogg", "k2.ogg"})
            fs::copy_file(music_test::GameDir() + "/tones/t440_2s.ogg", MusicArea(g) + name + "/" + file);
        const std::vector<std::string> standard = Rescan().first;
        const auto at = std::find(standard.begin(), standard.end(), name);
        ASSERT_NE(at, standard.end()) << name;
        g.SetGame(var::game_mode, Value(0));
        g.SetAudio(var::track, Value(int(at - standard.begin())));
        MusicGame::Call("ds_list_clear", {g.Audio(var::error_log)});
        ASSERT_EQ(g.Run(scr::load_song), "") << name;
        const std::vector<std::string> log = g.Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), logged.at(name)), 1) << name;
        ASSERT_EQ(g.Play(), "") << name;
        ASSERT_TRUE(g.Step(120)) << name << "\n" << g.Harness().Console();
        EXPECT_EQ(g.Harness().Console().find("ERROR"), std::string::npos) << name << "\n" << g.Harness().Console();
        g.SetState(5);
        ASSERT_TRUE(g.Step()) << name;
    }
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
                                     music + "evil/data.json", game + "user_tracklist.json"}))
        << "a link entry is skipped, neither a link nor a file";
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(fs::symlink_status(MusicArea(g) + "evil/link")));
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
