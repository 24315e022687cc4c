// labels: saves game
// links: vx_game
// shards: 4
// Damaged save folders through two starts of the real game, each start a process of its own. A
// good folder (the list of two players, Kite's signed save, its settings file and the game's
// settings file, each with a backup) has the list, Kite's save, Kite's settings and
// game_settings.ini each put out of use the same way: a link that leads out of the save folder, a
// link to nowhere, a folder, an immutable copy, a file one byte past its bound (and otherwise
// good), a file cut short, or a save whose signature no longer matches. Each start leaves the
// title page (Kite is selected), records a score and saves the settings. After the second every
// backup is still there, the list names both players, Kite keeps the best score of a good copy,
// and its settings and the volume wherever a good copy can be told from a damaged one; a damaged
// save is said to be damaged once, and no file message names the program's folder.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/players/save_signing_key.h"
#include "tests/game/child_run.h"
#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/players/hmac_peer.h"
#include "tests/game/save_area.h"

namespace {

namespace fs = std::filesystem;
using game_harness::Harness;
using game_values::Game;
using game_values::Str;
using kvl::Value;

const std::string kDamagedZ(1, '\0');

std::string DamagedSigned(const std::string& json)
{
    return json + "#" + hmac_peer::HmacSha1Hex(SaveSigningKey(), json) + "#" + kDamagedZ;
}

enum class DamageKind { kGood, kLinkOut, kDangling, kFolder, kImmutable, kOversized, kTruncated, kBadSignature };

// A file of the folder: its good text and its backup's, and the bound the game reads it to.
struct DamagedFile {
    const char* name;
    int bound;
    std::string text, backup;
};

std::vector<DamagedFile> DamagedGoodFolder()
{
    const std::string list = R"({"player_list":["P1","Kite"],"current_player":"Kite"})" + kDamagedZ;
    return {
        {"profiles/profiles.json", 64 * 1024, list, list},
        {"profiles/kite.sav", 256 * 1024, DamagedSigned(R"({"v":1,"high_scores":{"marathon":[600,500]}})"),
         DamagedSigned(R"({"v":1,"high_scores":{"marathon":[500]}})")},
        {"profiles/kite_settings.ini", 64 * 1024, "[user_settings]\nmove_speed=1\n", "[user_settings]\nmove_speed=1\n"},
        {"game_settings.ini", 64 * 1024, "[user_settings]\nfullscreen=0\ngame_volume=0.25\n",
         "[user_settings]\nfullscreen=0\ngame_volume=0.25\n"},
    };
}

// The good text grown to one byte past the bound and still good in every other way.
std::string DamagedPastItsBound(const DamagedFile& f)
{
    const std::string name = f.name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sav") == 0) {
        std::string json = f.text.substr(0, f.text.size() - 43);
        json.insert(json.size() - 1, std::string(size_t(f.bound) - 42 - json.size(), ' '));
        return DamagedSigned(json);
    }
    if (f.text.back() == '\0') {
        std::string text = f.text;
        text.insert(text.size() - 2, std::string(size_t(f.bound) + 1 - text.size(), ' '));
        return text;
    }
    return f.text + ";" + std::string(size_t(f.bound) - f.text.size() - 1, 'x') + "\n";
}

// "" or why the flag could not be set: it needs root and a filesystem that keeps it.
std::string DamagedSetImmutable(const std::string& path, bool on)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return path + ": " + std::strerror(errno);
    int flags = 0;
    std::string why;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        why = std::string("the filesystem keeps no file flags: ") + std::strerror(errno);
    } else {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            why = std::string("the immutable flag needs root and a filesystem that keeps it: ") + std::strerror(errno);
    }
    close(fd);
    return why;
}

// "" or why the damage could not be made.
std::string DamageOne(const std::string& root, const std::string& outside, const DamagedFile& f, DamageKind kind)
{
    const std::string path = root + f.name;
    const std::string leaf = fs::path(f.name).filename().string();
    std::error_code ec;
    switch (kind) {
    case DamageKind::kGood:
        return "";
    case DamageKind::kLinkOut:
        save_area::Lay(outside + "/", leaf, f.text);
        fs::remove(path, ec);
        fs::create_symlink(outside + "/" + leaf, path, ec);
        break;
    case DamageKind::kDangling:
        fs::remove(path, ec);
        fs::create_symlink(outside + "/gone/" + leaf, path, ec);
        break;
    case DamageKind::kFolder:
        fs::remove(path, ec);
        save_area::Lay(path + "/", "kept.txt", std::string("a folder that is not empty"));
        break;
    case DamageKind::kImmutable:
        return DamagedSetImmutable(path, true);
    case DamageKind::kOversized:
        save_area::Lay(root, f.name, DamagedPastItsBound(f));
        break;
    case DamageKind::kTruncated:
        save_area::Lay(root, f.name, f.text.substr(0, f.text.size() / 2));
        break;
    case DamageKind::kBadSignature: {
        std::string text = f.text;
        text.replace(text.find("600"), 3, "900");
        save_area::Lay(root, f.name, text);
        break;
    }
    }
    return ec ? f.name + std::string(": ") + ec.message() : "";
}

struct DamagedRow {
    const char* what;
    DamageKind list, save, settings, game;
    // Whether the settings files' damage can be told apart from a hand edit, so that their good
    // copy is read.
    bool settingsKept;
};

const DamagedRow kDamagedRows[] = {
    {"a link out of the save folder", DamageKind::kLinkOut, DamageKind::kLinkOut, DamageKind::kLinkOut,
     DamageKind::kLinkOut, true},
    {"a link to nowhere", DamageKind::kDangling, DamageKind::kDangling, DamageKind::kDangling, DamageKind::kDangling,
     true},
    {"a folder", DamageKind::kFolder, DamageKind::kFolder, DamageKind::kFolder, DamageKind::kFolder, true},
    {"an immutable file", DamageKind::kImmutable, DamageKind::kImmutable, DamageKind::kImmutable,
     DamageKind::kImmutable, true},
    {"a file one byte past its bound", DamageKind::kOversized, DamageKind::kOversized, DamageKind::kOversized,
     DamageKind::kOversized, true},
    // A settings file cut short is an INI file of fewer keys.
    {"a file cut short", DamageKind::kTruncated, DamageKind::kTruncated, DamageKind::kTruncated, DamageKind::kTruncated,
     false},
    {"a save whose signature no longer matches", DamageKind::kGood, DamageKind::kBadSignature, DamageKind::kGood,
     DamageKind::kGood, true},
};

Value DamagedAsMenu(int script)
{
    CInstance* self = VXKVL_FindInstance(obj::menu_obj);
    return kvl::Script(self, self, script);
}

int DamagedCount(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

#define DAMAGED_CHECK(cond, what) \
    if (!(cond)) return std::string("start ") + std::to_string(start) + ": " + (what)

// What the game printed on its standard output (its console lines) since the file took it over.
std::string DamagedPrinted(const std::string& file)
{
    std::fflush(stdout);
    return save_area::Read("", file).value_or("");
}

// One start: the title page left, a score recorded, the settings saved; "" or what went wrong.
// The child's standard output goes to a file beside the folder, read back for the game's lines.
std::string DamagedStart(const std::string& folder, const std::string& outside, const DamagedRow& row, int start)
{
    const std::string printed = outside + "/console" + std::to_string(start) + ".txt";
    std::fflush(stdout);
    const int fd = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0) return "no file for the game's console";
    close(fd);
    Harness game;
    game.KeepSaveFolder(folder);
    DAMAGED_CHECK(game.Start(), "the game did not start: " + game.Error());
    DAMAGED_CHECK(game.Step(2), "the game stopped");
    DamagedAsMenu(scr::load_last_profile);
    kvl::Set(kvl::Object(obj::game_obj), var::game_mode, Value(0));
    kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(100), 2);
    DamagedAsMenu(scr::record_score);
    DamagedAsMenu(scr::save_settings);
    DAMAGED_CHECK(game.Step(2), "the game stopped");

    const std::string console = game.Console() + DamagedPrinted(printed);
    std::vector<std::string> names;
    const Value list = Harness::Call("ds_map_find_value", {Game(var::profile_map), Value("player_list")});
    for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i)
        names.push_back(Str(Harness::Call("ds_list_find_value", {list, Value(i)})));
    DAMAGED_CHECK((names == std::vector<std::string>{"P1", "Kite"}), "the player list is not P1, Kite:\n" + console);
    DAMAGED_CHECK(Str(Game(var::current_player)) == "Kite", "Kite is not selected");
    const double best = kvl::Real(DamagedAsMenu(scr::get_highscore));
    const double want = row.save == DamageKind::kImmutable || row.save == DamageKind::kGood ? 600 : 500;
    DAMAGED_CHECK(best == want,
                  "Kite's best score is " + std::to_string(best) + ", not " + std::to_string(want) + ":\n" + console);
    if (row.settingsKept) {
        DAMAGED_CHECK(kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::user_settings, 5)) == 1,
                      "Kite's move speed is lost:\n" + console);
        DAMAGED_CHECK(kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::user_settings, 10)) == 0.25,
                      "the volume is lost:\n" + console);
    }
    const bool damaged = row.save == DamageKind::kOversized || row.save == DamageKind::kTruncated ||
                         row.save == DamageKind::kBadSignature;
    const int said = DamagedCount(console, "profiles/kite.sav is damaged");
    DAMAGED_CHECK(said == (damaged && start == 1 ? 1 : 0),
                  "the damaged save is told " + std::to_string(said) + " times:\n" + console);
    // A save in the way is met at every start, a damaged one only at the first: the second finds
    // the backup put back in its place.
    const bool inTheWay =
        row.save == DamageKind::kLinkOut || row.save == DamageKind::kDangling || row.save == DamageKind::kFolder;
    if (inTheWay || (damaged && start == 1))
        DAMAGED_CHECK(console.find(save_area::Root(folder) + "profiles/kite.sav") != std::string::npos,
                      "no message names the save in the save folder:\n" + console);
    const std::string program = fs::path(VX_GAME_FILE).parent_path().string() + "/";
    for (const char* name : {"profiles/", "game_settings.ini"})
        DAMAGED_CHECK(console.find(program + name) == std::string::npos,
                      "a message names the program's folder:\n" + console);
    return "";
}

class DamagedSaves : public ::testing::TestWithParam<DamagedRow> {};

TEST_P(DamagedSaves, TwoStartsKeepEveryBackupAndEveryPlayerAGoodCopyHolds)
{
    const DamagedRow& row = GetParam();
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp");
    std::string folder = base + "/vx_damaged_saves_XXXXXX", outside = base + "/vx_damaged_outside_XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()) && mkdtemp(outside.data()));
    const std::string root = save_area::Root(folder);
    const std::vector<DamagedFile> files = DamagedGoodFolder();
    const DamageKind kinds[] = {row.list, row.save, row.settings, row.game};
    std::string skipped;
    for (size_t i = 0; i < files.size(); ++i) {
        save_area::Lay(root, files[i].name, files[i].text);
        save_area::Lay(root, files[i].name + std::string(".backup"), files[i].backup);
    }
    for (size_t i = 0; i < files.size() && skipped.empty(); ++i) {
        const std::string why = DamageOne(root, outside, files[i], kinds[i]);
        if (why.empty()) continue;
        if (kinds[i] != DamageKind::kImmutable) FAIL() << why;
        skipped = why;
    }
    if (skipped.empty()) {
        for (int start = 1; start <= 2; ++start)
            EXPECT_EQ(child_run::InChild([&] { return DamagedStart(folder, outside, row, start); }), "") << row.what;
        for (const DamagedFile& f : files)
            EXPECT_TRUE(fs::is_regular_file(root + f.name + ".backup"))
                << row.what << ": " << f.name << ".backup is gone";
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (kinds[i] == DamageKind::kImmutable) DamagedSetImmutable(root + files[i].name, false);
    std::system(("rm -rf '" + folder + "' '" + outside + "'").c_str());
    if (!skipped.empty()) GTEST_SKIP() << "no immutable file can be made here: " << skipped;
}

std::string DamagedRowName(const ::testing::TestParamInfo<DamagedRow>& info)
{
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedSaves, ::testing::ValuesIn(kDamagedRows), DamagedRowName);

}  // namespace
