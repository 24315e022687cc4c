// labels: saves game
// links: vx_game
// The players' files in the real game headless: the crash-safe twins laid on disk in every state
// and restored, whole-file reads, HMAC-SHA1 against digests made once with an independent tool,
// signed saves damaged in every way with and without a good backup, the version-0 migration,
// statistics updates, file-safe names (under a Turkish locale too) and one player's save written,
// read back and edited on disk. Each script is called by its generated id between frames; the
// test lays and reads the temporary save folder's bytes itself.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/players/save_signing_key.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/game/save_area.h"
#include "tests/support/test_main.h"
#include "tests/game/players/hmac_peer.h"
#include "tests/game/game_values.h"
#include "tests/support/tree_path.h"

namespace {

using game_harness::Harness;
using kvl::Value;
namespace fs = std::filesystem;

// One game for the whole file: every suite shares it.
using game_harness::s_game;
// Initialised before main, so the game is registered as this file's test environment before any
// test runs; the bool exists to give that call a place to run from.
const bool s_savesEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

// Tests share one game and one save folder, so each test lays the files it depends on, or uses
// names of its own, instead of counting on an empty folder.
class Saves : public ::testing::Test {
protected:
    // gtest runs TearDown even when an ASSERT has left the body early, so a frame separates every
    // two tests. A test must therefore not leave a game variable naming a map it has destroyed.
    void TearDown() override { s_game->Step(); }
};

// Looked up anew at each call, so no instance pointer is kept across the frames that run between
// calls.
CInstance* Game() { return VXKVL_FindInstance(obj::game_obj); }

// Calls a script by id with the game object's instance as both self and other, so the script sees
// the variables that SetGame sets and GetGame reads.
Value SavesScript(int script, std::initializer_list<Value> args = {})
{
    CInstance* self = Game();
    return kvl::Script(self, self, script, args);
}

// A value that is no string becomes a visible marker: building a std::string from a null pointer
// is undefined, and the marker makes a failed comparison readable.
std::string SavesStr(const Value& v)
{
    const char* t = kvl::Text(v);
    return t ? t : "<not a string>";
}

// Tests the kind and not the truth of the value, because data structure ids start at 0 and a map
// with id 0 is still a map.
bool SavesIsUndefined(const Value& v) { return KIND_RValue(&v) == VALUE_UNDEFINED; }

// The save area as the game's relative names reach it.
std::string SavesArea() { return s_game->SaveFolder() + "/game/"; }

using save_area::Bytes;
using save_area::Show;

// None removes the file, so a case can state that a twin is missing and also clear what an earlier
// case left under the same name.
void SavesLay(const std::string& name, const Bytes& bytes) { save_area::Lay(SavesArea(), name, bytes); }
Bytes SavesRead(const std::string& name) { return save_area::Read(SavesArea(), name); }

using game_values::SetGame;
// Reads through the object, the counterpart of SetGame; the tests use it to get at maps that a
// script made and stored itself.
Value GetGame(int v) { return kvl::Get(kvl::Object(obj::game_obj), v); }

// A key the map lacks gives undefined, which the migration test uses to show that no key was
// added.
Value SavesMapValue(const Value& map, const char* key) { return Harness::Call("ds_map_find_value", {map, Value(key)}); }

// Built by count because the literal "\0" would be taken as an empty C string and append nothing.
// It is the byte that ends a whole file, so leaving it out is how the tests make a torn one.
const std::string SavesZ(1, '\0');

// What the game writes to its debug console (standard output) while `f` runs.
template <typename F>
std::string DebugOutput(F f)
{
    // Text still buffered from before the call has to leave now, or it would be written to the
    // temporary file and counted as output of `f`.
    std::fflush(stdout);
    // A writable array, since mkstemp puts the name it chose in place of the X's.
    char path[] = "/tmp/vx_saves_out_XXXXXX";
    const int fd = mkstemp(path);
    // Keeps a second descriptor on the real standard output, the only way back once descriptor 1
    // points at the file.
    const int saved = dup(1);
    dup2(fd, 1);
    f();
    // The flush comes before descriptor 1 is put back; after it, the buffered end of the output
    // would go to the real console and be missing from the result.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(fd);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    std::remove(path);
    return s.str();
}

// ---- crash-safe twins ---------------------------------------------------------------------------

TEST_F(Saves, RestoreGivesTheBestWholeCopyInEveryStateOfTheTwins)
{
    // The texts differ so that the bytes found afterwards tell which copy they came from. The torn
    // one is cut short and lacks the final zero byte.
    const Bytes oldF = "old text" + SavesZ, newF = "new text" + SavesZ, tornF = "new te", prev = "prev text" + SavesZ;
    struct FState {
        const char* what;
        Bytes bytes;
    } fs_[] = {{"F old", oldF}, {"F new", newF}, {"F torn", tornF}, {"F missing", std::nullopt}};
    // `whole` is stated and not worked out from the bytes, so the expectation doesn't depend on
    // the rule under test. A temp that exists but is empty counts as torn.
    struct TState {
        const char* what;
        Bytes bytes;
        bool whole;
    } ts[] = {{"temp whole", newF, true},
              {"temp torn", std::string("new t"), false},
              {"temp empty", std::string(), false},
              {"temp missing", std::nullopt, false}};
    // Numbers the 4 x 4 x 2 = 32 combinations, f0 to f31, so each has its own three files and
    // can't inherit a twin from another.
    int n = 0;
    for (const FState& f : fs_)
        for (const TState& t : ts)
            for (bool withBackup : {true, false}) {
                const std::string name = "twins/f" + std::to_string(n++) + ".json";
                SCOPED_TRACE(std::string(f.what) + ", " + t.what + (withBackup ? ", backup" : ", no backup"));
                SavesLay(name, f.bytes);
                SavesLay(name + ".temp", t.bytes);
                SavesLay(name + ".backup", withBackup ? prev : Bytes());
                const Value answer = SavesScript(scr::file_restore, {Value(name.c_str())});

                // What must be left: a whole temp becomes F (F, when there, the backup); a torn or
                // empty one is deleted and F stays; without F the backup is copied and stays.
                Bytes wantF = f.bytes, wantB = withBackup ? prev : Bytes();
                // Traced for F old, temp new and backup prev: F's "old text" becomes the backup,
                // the temp's "new text" becomes F, and "prev text" is gone.
                if (t.whole) {
                    // Taken from F before F is replaced. With F missing nothing moves, and the
                    // earlier backup stays beside the new F.
                    if (f.bytes) wantB = f.bytes;
                    wantF = t.bytes;
                }
                // Asks whether a file exists, not whether it is whole: a torn F without a whole
                // temp stays as it is, and the backup steps in only where there is no F at all.
                if (!wantF && wantB) wantF = wantB;
                // The answer says whether there is an F once the restore is done, so it is false
                // only when F and the backup are missing and the temp is not whole.
                EXPECT_EQ(kvl::Truthy(answer), bool(wantF));
                EXPECT_EQ(SavesRead(name), wantF) << Show(SavesRead(name));
                EXPECT_EQ(SavesRead(name + ".backup"), wantB) << Show(SavesRead(name + ".backup"));
                // No state leaves a temp behind, so a second restore would have nothing more to
                // move.
                EXPECT_FALSE(SavesRead(name + ".temp"));
                // Reads the restored file through the game as well, to show that the bytes on disk
                // are also what a script gets.
                const Value text = SavesScript(scr::load_file_buffer, {Value(name.c_str())});
                if (!wantF) {
                    EXPECT_EQ(kvl::Real(text), -1);
                } else {
                    const std::string& w = *wantF;
                    // A torn text has no zero byte: find gives npos and substr keeps it all, so
                    // "new te" is expected back as "new te", while "old text" loses just its last
                    // byte.
                    EXPECT_EQ(SavesStr(text), w.substr(0, w.find('\0')));
                }
            }
}

TEST_F(Saves, ASaveLeavesTheNewTextAndThePreviousOneAsItsBackup)
{
    // Each row gives both files before and after saving "two". The lone backup is the odd one:
    // with no F to become the new backup, the stale one is removed and not kept.
    struct Case {
        const char* what;
        Bytes fileBefore, backupBefore;
        Bytes fileAfter, backupAfter;
    } cases[] = {
        {"a first save", std::nullopt, std::nullopt, "two" + SavesZ, std::nullopt},
        {"over a saved file", "one" + SavesZ, "zero" + SavesZ, "two" + SavesZ, "one" + SavesZ},
        {"over a lone backup", std::nullopt, "stale" + SavesZ, "two" + SavesZ, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "saving/s" + std::to_string(n++) + ".json";
        SavesLay(name, c.fileBefore);
        SavesLay(name + ".backup", c.backupBefore);
        // The text is passed without a zero byte and found on disk with one, so the script adds
        // the ending itself.
        SavesScript(scr::file_save_and_backup, {Value(name.c_str()), Value("two")});
        EXPECT_EQ(SavesRead(name), c.fileAfter);
        EXPECT_EQ(SavesRead(name + ".backup"), c.backupAfter);
        EXPECT_FALSE(SavesRead(name + ".temp"));
    }
    // Two saves in a row from nothing.
    SavesScript(scr::file_save_and_backup, {Value("saving/twice.json"), Value("first")});
    // No restore or frame comes between the two saves: the second alone has to turn the first into
    // the backup.
    SavesScript(scr::file_save_and_backup, {Value("saving/twice.json"), Value("second")});
    EXPECT_EQ(SavesRead("saving/twice.json"), "second" + SavesZ);
    EXPECT_EQ(SavesRead("saving/twice.json.backup"), "first" + SavesZ);
}

TEST_F(Saves, ReadsStopAtTheFirstZeroByteAndMissingOrEmptyFilesReadAsMinusOne)
{
    // An empty file and one holding only the zero byte differ: the first reads as -1, like a
    // missing file, and the second as an empty string.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* text;  // null: -1
    } cases[] = {
        {"no zero byte", std::string("abc"), "abc"}, {"a zero byte inside", "ab" + SavesZ + "cd" + SavesZ, "ab"},
        {"missing", std::nullopt, nullptr},          {"empty", std::string(), nullptr},
        {"only the zero byte", SavesZ, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "reads/r" + std::to_string(n++) + ".txt";
        SavesLay(name, c.bytes);
        // Read with no bound given; the next test passes one as the second argument.
        const Value text = SavesScript(scr::load_file_buffer, {Value(name.c_str())});
        if (c.text) EXPECT_EQ(SavesStr(text), c.text);
        else EXPECT_EQ(kvl::Real(text), -1) << SavesStr(text);
    }
    // Non-ASCII text goes out as its UTF-8 bytes and one zero byte, and comes back the same.
    const std::string text = "Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xAE";
    SavesScript(scr::save_file_buffer, {Value("reads/utf8.txt"), Value(text.c_str())});
    EXPECT_EQ(SavesRead("reads/utf8.txt"), text + SavesZ);
    // The text mixes characters of two, three and four UTF-8 bytes, so a conversion that handles
    // only the shorter ones would show here.
    EXPECT_EQ(SavesStr(SavesScript(scr::load_file_buffer, {Value("reads/utf8.txt")})), text);
}

// ---- HMAC-SHA1 ------------------------------------------------------------------------------------

// A read goes no further than its bound: a text that fills it is read, one a byte past it is
// refused with a line naming the file in the save folder, and is no whole copy either.
TEST_F(Saves, AReadStopsAtItsBoundAndSaysWhatItRefuses)
{
    // The bound used below is 8 and counts the zero byte: "abcdefg" with it makes 8 and is read,
    // "abcdefgh" makes 9 and is refused.
    const struct {
        const char* name;
        Bytes bytes;
        const char* text;  // null: refused
    } cases[] = {
        {"bound/at.txt", "abcdefg" + SavesZ, "abcdefg"},
        {"bound/past.txt", "abcdefgh" + SavesZ, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SavesLay(c.name, c.bytes);
        // Declared outside the lambda so that the script's answer outlives the captured call.
        Value text;
        const std::string said = DebugOutput([&] {
            text = SavesScript(scr::load_file_buffer, {Value(c.name), Value(8)});
        });
        // The longer file does end in a zero byte, so it is the bound alone that keeps it from
        // counting as whole.
        const bool whole = kvl::Truthy(SavesScript(scr::file_is_whole, {Value(c.name), Value(8)}));
        if (c.text) {
            EXPECT_EQ(SavesStr(text), c.text);
            EXPECT_TRUE(whole);
            // A read that succeeds must print nothing, which also shows that the line expected
            // below belongs to the refusal.
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(kvl::Real(text), -1);
            EXPECT_FALSE(whole);
            EXPECT_EQ(said,
                      SavesArea() + c.name + " is larger than the 8 bytes such a file may hold; it is not read\n");
        }
    }
}

// A save whose file cannot be replaced (a link out of the save folder, a folder in its place)
// keeps the backup it had and says so; the restore before the next read leaves it too.
TEST_F(Saves, AWriteThatDoesNotLandKeepsTheBackup)
{
    // Beside the game/ folder and not in it, so the link made below leads out of the area that the
    // scripts' relative names reach.
    const std::string outside = s_game->SaveFolder() + "/outside.json";
    // The root is empty because `outside` is already a full path.
    save_area::Lay("", outside, std::string("elsewhere") + SavesZ);
    const struct {
        const char* what;
        const char* name;
        // Puts the obstacle at the full path of the file to be saved. The folder case strips the
        // area's prefix again because SavesLay adds it, and lays a file inside so that the folder
        // is not empty and can't simply be removed.
        std::function<void(const std::string&)> block;
    } cases[] = {
        {"a link out of the save folder", "blocked/link.json",
         [&](const std::string& path) { fs::create_symlink(outside, path); }},
        {"a folder", "blocked/folder.json",
         [](const std::string& path) { SavesLay(path.substr(SavesArea().size()) + "/kept", std::string("x")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string backup = std::string(c.name) + ".backup";
        // The backup is laid before the obstacle and without any temp, so it is the one good copy
        // when the save begins.
        SavesLay(backup, "good" + SavesZ);
        fs::create_directories(fs::path(SavesArea() + c.name).parent_path());
        c.block(SavesArea() + c.name);
        const std::string said = DebugOutput([&] {
            SavesScript(scr::file_save_and_backup, {Value(c.name), Value("new")});
        });
        EXPECT_EQ(SavesRead(backup), "good" + SavesZ);
        // A temp left here would be whole, and a later restore would try to move it into the
        // blocked place and touch the backup.
        EXPECT_FALSE(SavesRead(std::string(c.name) + ".temp"));
        EXPECT_NE(said.find(SavesArea() + c.name + " could not be written; its backup keeps the last good copy"),
                  std::string::npos)
            << said;
        // Restore answers true although an obstacle holds the name: something is there, so it has
        // no reason to copy the backup or alter it.
        EXPECT_TRUE(kvl::Truthy(SavesScript(scr::file_restore, {Value(c.name)})));
        EXPECT_EQ(SavesRead(backup), "good" + SavesZ);
    }
    // Checked after both cases: the save must not have written through the link into the file it
    // points at.
    EXPECT_EQ(save_area::Read("", outside), "elsewhere" + SavesZ);
}

TEST_F(Saves, HmacMatchesDigestsMadeOnceWithAnIndependentTool)
{
    // The digests below were made once with Python's hmac module (hashlib.sha1) and pasted here.
    const std::string k32 = "0123456789abcdef0123456789ABCDEF";
    // 32 + 32 = 64 bytes, the block size of SHA-1. HMAC pads a shorter key with zeros, takes one
    // of exactly 64 as it is and hashes a longer one first, so the keys of 32, 64 and 65 bytes
    // take the three different ways.
    const std::string k64 = std::string(32, 'k') + k32;
    const std::string fox = "the quick brown fox";
    // In the non-ASCII key the letters c and d are written as \x63 and \x64, because a hex escape
    // takes in every hex digit after it and would swallow them.
    struct Case {
        const char* what;
        std::string key, message;
        const char* digest;
    } cases[] = {
        {"RFC 2202 case 1", std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"RFC 2202 case 2", "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"RFC 2202 case 5", std::string(20, '\x0c'), "Test With Truncation",
         "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {"a key of 0 bytes", "", fox, "7f32271fbae99765f58414146d0677a35f3d377f"},
        {"a key of 32 bytes", k32, fox, "7e5b16208aa66b11826e9761ce42001ce88077ed"},
        {"a key of 64 bytes", k64, fox, "eff61d4097266998af42671f819c5904a007f741"},
        {"a key of 65 bytes", k64 + "!", fox, "ba187a50537fa9b58dba9d4ea3e3aaf0aa2685a2"},
        {"an empty message", k32, "", "1f3f463841a4ecbe115e7ef3d701fb6c48589697"},
        {"a non-ASCII message", k32, "Zo\xC3\xAB \xC2\xB7 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xAE",
         "06ca3749290d79e01eb002a18b2b8e2bbe866a89"},
        {"a non-ASCII key", "cl\xC3\xA9 \xC3\xBCn\xC3\xAF\x63\xC3\xB6\x64\xC3\xA9", fox,
         "bfd0d770533c77ae67f0c610790014e9b42fb94a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both strings go in as C strings, so a key or message added here must not contain a zero
        // byte.
        EXPECT_EQ(SavesStr(SavesScript(scr::sha1_string_utf8_hmac, {Value(c.key.c_str()), Value(c.message.c_str())})),
                  c.digest);
    }

    // The index counts bytes, which are pairs of digits: byte 1 of "12ab" is ab, 10 x 16 + 11 =
    // 171. A missing second digit counts as 0, so "a" gives 10 x 16 = 160. Upper-case digits and
    // an index past the end give 0.
    struct Hex {
        const char* hex;
        int index, value;
    } hexes[] = {{"ff", 0, 255}, {"FF", 0, 0}, {"0a", 0, 10}, {"a", 0, 160}, {"ff", 1, 0}, {"12ab", 1, 171}};
    for (const Hex& h : hexes)
        EXPECT_EQ(kvl::Int(SavesScript(scr::hex_string_byte, {Value(h.hex), Value(h.index)})), h.value)
            << h.hex << " " << h.index;
}

// ---- signed saves ---------------------------------------------------------------------------------

std::string Sign(const std::string& json, const char* key = nullptr)
{
    // Signs with the game's own script, which the test above holds against outside digests;
    // without a key it takes the game's.
    return SavesStr(
        SavesScript(scr::sha1_string_utf8_hmac, {Value(key ? key : SaveSigningKey()), Value(json.c_str())}));
}

// The zero byte is left to the caller, so that a case can drop it or put text before it.
std::string SavesSigned(const std::string& json) { return json + "#" + Sign(json) + "#"; }

std::string Base64(const std::string& text) { return SavesStr(Harness::Call("base64_encode", {Value(text.c_str())})); }

TEST_F(Saves, ADamagedSaveGivesWayToItsBackupWhichIsNeverLost)
{
    // The count of drops marks the source: a map holding 7 came from the file itself, one holding
    // 3 from the backup.
    const std::string good = "{ \"drops\": 7.0, \"v\": 1.0 }";
    const std::string backupJson = "{ \"drops\": 3.0, \"v\": 1.0 }";
    const std::string backup = SavesSigned(backupJson) + SavesZ;
    const std::string sig = Sign(good);
    std::string upper = sig;
    // The cast is needed because toupper is undefined for a negative char.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    std::string edited = good;
    // Index 12 is the decimal point, so 7.0 turns into 780. The text is still valid JSON and only
    // its signature can give the change away.
    edited[12] = '8';
    const std::string nonJson = "just words";
    // This and the next text carry a correct signature but the wrong shape: "high_scores" must be
    // a map, and its lists must not hold maps. A matching signature alone is not enough to be
    // accepted.
    const std::string forged = "{ \"high_scores\": 3.0, \"v\": 1.0 }";
    const std::string nestedForged = "{ \"high_scores\": { \"rush\": [ 1.0, { \"a\": 1.0 } ] } }";
    // The accepted rows show what is not checked: which characters stand around the signature, and
    // whether the zero byte ends the file. In the row with a zero byte inside, a read stops there
    // and sees only the first 5 characters.
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"untouched", SavesSigned(good) + SavesZ, true},
        {"one JSON character changed", edited + "#" + sig + "#" + SavesZ, false},
        {"an upper-case signature", good + "#" + upper + "#" + SavesZ, false},
        {"other separators", good + "|" + sig + "!" + SavesZ, true},
        {"no zero byte at the end", SavesSigned(good), true},
        {"a byte cut", good + "#" + sig + SavesZ, false},
        {"text appended", SavesSigned(good) + "more" + SavesZ, false},
        {"zero bytes", "", false},
        {"a zero byte inside", good.substr(0, 5) + SavesZ + good.substr(5) + "#" + sig + "#" + SavesZ, false},
        {"no \"#\"", good + sig + SavesZ, false},
        {"another key", good + "#" + Sign(good, "another key of thirty-two chars!") + "#" + SavesZ, false},
        {"signed non-JSON", SavesSigned(nonJson) + SavesZ, false},
        {"a signed \"high_scores\" of 3", SavesSigned(forged) + SavesZ, false},
        {"a signed list holding a map", SavesSigned(nestedForged) + SavesZ, false},
        {"a signed string member", SavesSigned("{ \"drops\": \"many\" }") + SavesZ, false},
        {"the signed text in base64", Base64(SavesSigned(good)) + SavesZ, false},
    };
    // verify_savefile called without a name takes the current player, and "Rook" becomes
    // profiles/rook.sav.
    SetGame(var::current_player, Value("Rook"));
    for (const Case& c : cases)
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (withBackup ? ", good backup" : ", no backup"));
            SavesLay("profiles/rook.sav", c.bytes);
            // A whole temp would take the file's place at a restore, and the damaged bytes would
            // never be looked at.
            SavesLay("profiles/rook.sav.temp", std::nullopt);
            SavesLay("profiles/rook.sav.backup", withBackup ? Bytes(backup) : Bytes());
            const Value map = SavesScript(scr::verify_savefile);
            if (c.accepted) {
                ASSERT_FALSE(SavesIsUndefined(map));
                EXPECT_EQ(kvl::Real(SavesMapValue(map, "drops")), 7);
                // Reading alone must not rewrite the file: a save with other separators keeps
                // them.
                EXPECT_EQ(SavesRead("profiles/rook.sav"), c.bytes);
            } else if (withBackup) {
                ASSERT_FALSE(SavesIsUndefined(map));
                EXPECT_EQ(kvl::Real(SavesMapValue(map, "drops")), 3);
                // The damaged file is replaced by a copy of the backup, so the next read finds a
                // good one at once.
                EXPECT_EQ(SavesRead("profiles/rook.sav"), backup);
            } else {
                EXPECT_TRUE(SavesIsUndefined(map));
                // With no backup to copy, the damaged file is removed and the player has no save.
                EXPECT_FALSE(SavesRead("profiles/rook.sav"));
            }
            // Holds in every row: the backup is copied and never moved, so it is still there if
            // the file is damaged again.
            EXPECT_EQ(SavesRead("profiles/rook.sav.backup"), withBackup ? Bytes(backup) : Bytes());
            // The caller owns the map that verify_savefile returns; ds_maps live until they are
            // destroyed.
            if (!SavesIsUndefined(map)) Harness::Call("ds_map_destroy", {map});
        }

    // The base64 form is read by its own reader.
    struct Encoded {
        const char* what;
        std::string bytes;
        bool accepted;
    } encoded[] = {
        {"base64 of a signed text", Base64(SavesSigned(good)) + SavesZ, true},
        {"base64 of an edited text", Base64(edited + "#" + sig + "#") + SavesZ, false},
        {"a signed text not in base64", SavesSigned(good) + SavesZ, false},
    };
    for (const Encoded& e : encoded) {
        SCOPED_TRACE(e.what);
        SavesLay("profiles/12345.json", e.bytes);
        const Value map = SavesScript(scr::file_get_verified_encoded, {Value("profiles/12345.json")});
        // A refusal may come as undefined or as a negative number, and both count. The kind is
        // tested first, so undefined is never read as a number.
        EXPECT_EQ(!SavesIsUndefined(map) && kvl::Real(map) >= 0, e.accepted);
        if (e.accepted) {
            EXPECT_EQ(kvl::Real(SavesMapValue(map, "drops")), 7);
            Harness::Call("ds_map_destroy", {map});
        }
    }
}

TEST_F(Saves, TheVersionZeroMigrationRunsOnceAndLaterVersionsAreLeftAlone)
{
    SetGame(var::current_player, Value("Mover"));
    SavesLay("profiles/mover.sav", std::nullopt);
    SavesLay("profiles/mover.sav.backup", std::nullopt);
    // No "v" member means version 0. The "cleared" of 99 is wrong on purpose, to show that it is
    // worked out anew.
    const Value old = Harness::Call(
        "json_decode",
        {Value("{ \"cleared_marathon\": 5.0, \"cleared_rush\": 2.0, \"cleared\": 99.0, \"combos\": 4.0 }")});
    SetGame(var::player_data, old);
    SavesScript(scr::update_save_version);
    // 5 from marathon and 2 from rush replace the 99; the combos go back to 0 and the version
    // becomes 1.
    EXPECT_EQ(kvl::Real(SavesMapValue(old, "cleared")), 7);
    EXPECT_EQ(kvl::Real(SavesMapValue(old, "combos")), 0);
    EXPECT_EQ(kvl::Real(SavesMapValue(old, "v")), 1);
    // The test itself never saved, so a file here shows that the migration wrote its result.
    const Bytes written = SavesRead("profiles/mover.sav");
    ASSERT_TRUE(written);
    // Once: loading the migrated file again writes nothing (a save would leave a backup).
    const Value again = SavesScript(scr::verify_savefile);
    ASSERT_FALSE(SavesIsUndefined(again));
    EXPECT_EQ(kvl::Real(SavesMapValue(again, "v")), 1);
    SetGame(var::player_data, again);
    SavesScript(scr::update_save_version);
    EXPECT_EQ(SavesRead("profiles/mover.sav"), written);
    EXPECT_FALSE(SavesRead("profiles/mover.sav.backup"));
    Harness::Call("ds_map_destroy", {again});
    Harness::Call("ds_map_destroy", {old});

    // "v" 2: the map unchanged, the file's bytes unchanged.
    const std::string v2 = SavesSigned("{ \"cleared_rush\": 2.0, \"combos\": 4.0, \"v\": 2.0 }") + SavesZ;
    SavesLay("profiles/mover.sav", v2);
    const Value later = SavesScript(scr::verify_savefile);
    ASSERT_FALSE(SavesIsUndefined(later));
    SetGame(var::player_data, later);
    SavesScript(scr::update_save_version);
    EXPECT_EQ(kvl::Real(SavesMapValue(later, "combos")), 4);
    EXPECT_TRUE(SavesIsUndefined(SavesMapValue(later, "cleared")));
    EXPECT_EQ(SavesRead("profiles/mover.sav"), v2);
    EXPECT_FALSE(SavesRead("profiles/mover.sav.backup"));
    Harness::Call("ds_map_destroy", {later});
    // The map is destroyed but the variable still names it; it is cleared before TearDown runs a
    // frame of the game.
    SetGame(var::player_data, kvl::Undefined());
}

TEST_F(Saves, NewEmptyAndAbsentPlayersAndTheHighScoreMap)
{
    // A fresh signed save verifies and holds an empty map.
    SavesScript(scr::create_savefile, {Value("profiles/fresh.sav")});
    const Bytes fresh = SavesRead("profiles/fresh.sav");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(SavesRead("profiles/fresh.sav.backup"));
    const Value empty = SavesScript(scr::verify_savefile, {Value("Fresh")});
    ASSERT_FALSE(SavesIsUndefined(empty));
    EXPECT_EQ(kvl::Int(Harness::Call("ds_map_size", {empty})), 0);
    Harness::Call("ds_map_destroy", {empty});

    // A player with nothing: undefined, and nothing created.
    EXPECT_TRUE(SavesIsUndefined(SavesScript(scr::verify_savefile, {Value("Nobody")})));
    // Looking for a save must not leave an empty file or a twin behind.
    for (const char* twin : {"", ".temp", ".backup"})
        EXPECT_FALSE(SavesRead(std::string("profiles/nobody.sav") + twin));

    // The save signed once with the game's key still verifies.
    std::ifstream in(std::string(VX_SAVES_FIXTURES) + "/signed_once.sav", std::ios::binary);
    std::stringstream once;
    once << in.rdbuf();
    // The other saves are signed as the test runs and would still verify if the key or the format
    // changed. These bytes are fixed, so such a change, which would shut out existing players'
    // saves, fails here. If the fixture can't be read, the bytes are empty and the ASSERT below
    // stops the test.
    SavesLay("profiles/fixture.sav", once.str());
    const Value kept = SavesScript(scr::verify_savefile, {Value("Fixture")});
    ASSERT_FALSE(SavesIsUndefined(kept));
    EXPECT_EQ(kvl::Real(SavesMapValue(kept, "games_played")), 3);
    Harness::Call("ds_map_destroy", {kept});

    // initialize_highscore_map makes the map and its nested map, and leaves an existing one.
    SetGame(var::player_data, kvl::Undefined());
    // The script stores the new map in player_data itself, so the variable must be undefined
    // beforehand and is read back afterwards.
    SavesScript(scr::initialize_highscore_map);
    const Value data = GetGame(var::player_data);
    ASSERT_TRUE(kvl::Truthy(Harness::Call("ds_map_is_map", {data, Value("high_scores")})));
    const Value scores = SavesMapValue(data, "high_scores");
    const Value list = Harness::Call("ds_list_create", {});
    Harness::Call("ds_list_add", {list, Value(500)});
    // Adding the list this way hands it to the map: it is written out with it as JSON and freed
    // with it, so destroying `data` below frees the scores and the list too.
    Harness::Call("ds_map_add_list", {scores, Value("rush"), list});
    SavesScript(scr::initialize_highscore_map);
    // Compares the ids: a new nested map in place of the old would have another id, and the score
    // of 500 would be lost with the old one.
    EXPECT_EQ(kvl::Real(SavesMapValue(GetGame(var::player_data), "high_scores")), kvl::Real(scores));
    EXPECT_EQ(kvl::Real(Harness::Call("ds_list_find_value", {list, Value(0)})), 500);
    Harness::Call("ds_map_destroy", {data});
    SetGame(var::player_data, kvl::Undefined());
}

// ---- statistics -----------------------------------------------------------------------------------

TEST_F(Saves, StatisticsCountAndKeepRecordsBeyondTheEpsilon)
{
    const Value data = Harness::Call("ds_map_create", {});
    SetGame(var::player_data, data);
    // The rows run in order on one map and build on each other: a counter of 1 and then 5 more
    // makes 6. `updated` is false for a first value, since no earlier one was beaten.
    struct Case {
        const char* what;
        int script;
        const char* key;
        double value;
        // Leaving the argument out means that higher wins, as the 10.5 row shows; times pass false
        // so that the lower wins.
        int higherWins;  // -1: not passed
        bool updated;
        double stored;
    } cases[] = {
        {"a new counter", scr::increment_stat, "drops", 1, -1, false, 1},
        {"a counter again", scr::increment_stat, "drops", 5, -1, true, 6},
        {"a first record", scr::update_stat, "max_clear", 10, -1, false, 10},
        {"an equal record", scr::update_stat, "max_clear", 10, -1, false, 10},
        {"within the epsilon", scr::update_stat, "max_clear", 10.000005, -1, false, 10},
        {"a lower one", scr::update_stat, "max_clear", 9, 1, false, 10},
        {"a higher one", scr::update_stat, "max_clear", 10.5, -1, true, 10.5},
        {"a first time, however long", scr::update_stat, "fastest_marathon", 900000, 0, false, 900000},
        {"a slower time", scr::update_stat, "fastest_marathon", 900001, 0, false, 900000},
        {"a time shorter by the epsilon only", scr::update_stat, "fastest_marathon", 899999.999995, 0, false, 900000},
        {"a faster time", scr::update_stat, "fastest_marathon", 800000, 0, true, 800000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value answer = c.higherWins < 0
                                 ? SavesScript(c.script, {Value(c.key), Value(c.value)})
                                 : SavesScript(c.script, {Value(c.key), Value(c.value), kvl::Bool(c.higherWins != 0)});
        EXPECT_EQ(kvl::Truthy(answer), c.updated);
        // A difference of 0.000005 changes nothing in either direction: 10.000005 leaves the
        // record at 10, and 899999.999995 leaves the time at 900000.
        EXPECT_DOUBLE_EQ(kvl::Real(SavesMapValue(data, c.key)), c.stored);
    }
    // The clear total from the modes' totals, replacing a higher one; no totals give 0.
    SavesScript(scr::recalculate_clear_total);
    EXPECT_EQ(kvl::Real(SavesMapValue(data, "cleared")), 0);
    Harness::Call("ds_map_set", {data, Value("cleared"), Value(1000)});
    Harness::Call("ds_map_set", {data, Value("cleared_endless"), Value(12)});
    Harness::Call("ds_map_set", {data, Value("cleared_impossible"), Value(30)});
    // Not one of the game's modes, so its 500 must stay out of the sum: 12 + 30 = 42.
    Harness::Call("ds_map_set", {data, Value("cleared_unknown"), Value(500)});
    SavesScript(scr::recalculate_clear_total);
    EXPECT_EQ(kvl::Real(SavesMapValue(data, "cleared")), 42);
    Harness::Call("ds_map_destroy", {data});
    SetGame(var::player_data, kvl::Undefined());
}

// ---- file-safe names ------------------------------------------------------------------------------

TEST_F(Saves, FileSafeNamesAndTheNamesThatMayNameFiles)
{
    // Letters come out in lower case, so a capital A to X in the result stands for a punctuation
    // mark, and "A.B" as "aWb" stays apart from a player called "awb". Dots and slashes are
    // replaced too, so "../x" becomes "WWXx" and can't lead out of the folder.
    struct Case {
        const char* name;
        const char* safe;
    } cases[] = {
        {"Rook", "rook"},
        {"ROOK", "rook"},
        {"A.B", "aWb"},
        {"Max_Power!", "maxKpowerA"},
        {"Player Two", "player two"},
        {"123 45", "123 45"},
        {"!@#$%^&*()_+:\"<>?-=;',./", "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"../x", "WWXx"},
        // Letters beyond A to Z are lower-cased too, by the character's own case.
        {"\xC3\x89MILE", "\xC3\xA9mile"},
        {"\xC3\x89lodie", "\xC3\xA9lodie"},
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},
        {"\xC4\xB0ZM\xC4\xB0R", "izmir"},
        {"\xC3\xA9mile", "\xC3\xA9mile"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavesStr(SavesScript(scr::format_player_name, {Value(c.name)})), c.safe) << c.name;

    // The limit is 20 characters and not bytes: the last name is 10 plain letters and 10 two-byte
    // ones, 30 bytes in all, and is accepted. The tab and the 0x7f are refused as control
    // characters.
    struct Name {
        std::string name;
        bool ok;
    } names[] = {
        {"", false},
        {std::string(20, 'n'), true},
        {std::string(21, 'n'), false},
        {"a\tb", false},
        {"a\x7f", false},
        {"Zo\xC3\xAB", true},
        {std::string(10, 'n') + "\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB\xC3\xAB",
         true}};
    for (const Name& n : names)
        EXPECT_EQ(kvl::Truthy(SavesScript(scr::is_player_name, {Value(n.name.c_str())})), n.ok) << n.name;
    // A number is no name, even though it could be turned into text.
    EXPECT_FALSE(kvl::Truthy(SavesScript(scr::is_player_name, {Value(7)})));

    // A refused name reads and writes nothing, and says why.
    for (const std::string& bad : {std::string(), std::string(21, 'n'), std::string("a\tb")}) {
        SCOPED_TRACE("\"" + bad + "\"");
        SetGame(var::current_player, Value(bad.c_str()));
        // save_score gets a real map to save, so the name is the only reason left for it to
        // refuse.
        SetGame(var::player_data, Harness::Call("ds_map_create", {}));
        const std::string said = DebugOutput([] {
            SavesScript(scr::save_score);
            EXPECT_TRUE(SavesIsUndefined(SavesScript(scr::verify_savefile)));
        });
        EXPECT_NE(said.find("save_score: the player name"), std::string::npos) << said;
        EXPECT_NE(said.find("verify_savefile: the player name"), std::string::npos) << said;
        Harness::Call("ds_map_destroy", {GetGame(var::player_data)});
    }
    // The names that the empty player and the one with a tab would have led to.
    EXPECT_FALSE(SavesRead("profiles/.sav"));
    EXPECT_FALSE(SavesRead("profiles/a\tb.sav"));
    SetGame(var::player_data, kvl::Undefined());
}

TEST_F(Saves, AFileSafeNameIsTheSameUnderATurkishLocale)
{
    char dir[] = "/tmp/vx_locale_XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string made = std::string(dir) + "/tr_TR.UTF-8";
    // The output is thrown away and the exit status not used; the check for the compiled LC_CTYPE
    // file decides whether the locale can be used.
    const std::string command = "localedef -i tr_TR -f UTF-8 '" + made + "' >/dev/null 2>&1";
    // localedef also answers 1 for warnings only; the compiled locale is what counts.
    std::system(command.c_str());
    ASSERT_TRUE(fs::exists(made + "/LC_CTYPE")) << "localedef could not build tr_TR.UTF-8 (Debian package locales)";
    // glibc looks for locales in LOCPATH, so the Turkish one works without being installed on the
    // machine.
    setenv("LOCPATH", dir, 1);
    setenv("LC_ALL", "tr_TR.UTF-8", 1);
    // The locale is in force: the runner's own lower-casing takes the Turkish rule.
    const std::string lowered = SavesStr(Harness::Call("string_lower", {Value("I")}));
    const std::string safe = SavesStr(SavesScript(scr::format_player_name, {Value("Ivan")}));
    // Both answers are held in strings by now, so the environment is put back and the folder
    // removed before anything is compared; later tests share this process and its locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LOCPATH");
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    EXPECT_EQ(lowered, "\xC4\xB1");
    // The dotted i shows that the name ignores the locale; otherwise a player's save would change
    // its file name with the machine's language.
    EXPECT_EQ(safe, "ivan");
}

// A profile's save is named by its file-safe name, accented capitals lower-cased like the rest.
TEST_F(Saves, AnAccentedProfileIsSavedUnderItsLowerCasedName)
{
    SetGame(var::current_player, Value("\xC3\x89MILE"));
    // initialize_highscore_map keeps a map that is already there, so this makes it start a new
    // one.
    SetGame(var::player_data, kvl::Undefined());
    SavesScript(scr::initialize_highscore_map);
    SavesScript(scr::save_score);
    Harness::Call("ds_map_destroy", {GetGame(var::player_data)});
    SetGame(var::player_data, kvl::Undefined());
    s_game->Step();
    EXPECT_TRUE(SavesRead("profiles/\xC3\xA9mile.sav"));
    EXPECT_FALSE(SavesRead("profiles/\xC3\x89MILE.sav"));
    // The name that lower-casing only A to Z would give: the accented capital left, the rest
    // small.
    EXPECT_FALSE(SavesRead("profiles/\xC3\x89mile.sav"));
}

// ---- one player's save, end to end ----------------------------------------------------------------

TEST_F(Saves, APlayersSaveIsExactlyTheSignedTextAndComesBackWhole)
{
    SetGame(var::current_player, Value("Test Player"));
    SetGame(var::player_data, kvl::Undefined());
    SavesScript(scr::initialize_highscore_map);
    const Value data = GetGame(var::player_data);
    SavesScript(scr::increment_stat, {Value("games_played"), Value(1)});
    SavesScript(scr::update_stat, {Value("max_clear"), Value(12)});
    const Value list = Harness::Call("ds_list_create", {});
    Harness::Call("ds_list_add", {list, Value(4200), Value(900)});
    Harness::Call("ds_map_add_list", {SavesMapValue(data, "high_scores"), Value("marathon"), list});
    SavesScript(scr::save_score);
    // Taken between the two saves from the same map, because this text, with one game played, must
    // turn up in the backup.
    const std::string firstJson = SavesStr(Harness::Call("json_encode", {data}));
    SavesScript(scr::increment_stat, {Value("games_played"), Value(1)});
    SavesScript(scr::save_score);
    const std::string json = SavesStr(Harness::Call("json_encode", {data}));
    // The map goes before anything is read back, so what the later runs return can only come from
    // the disk.
    Harness::Call("ds_map_destroy", {data});
    SetGame(var::player_data, kvl::Undefined());
    s_game->Step();

    // JSON, "#", 40 digits, "#", a zero byte: nothing more.
    const Bytes file = SavesRead("profiles/test player.sav");
    ASSERT_TRUE(file);
    std::smatch m;
    const std::string bytes = *file;
    ASSERT_EQ(bytes.back(), '\0');
    // Kept in a named string because the matches in `m` point into it and are read after the
    // match.
    const std::string text = bytes.substr(0, bytes.size() - 1);
    ASSERT_TRUE(std::regex_match(text, m, std::regex("(\\{[^\\x00]*\\})#([0-9a-f]{40})#"))) << Show(file);
    EXPECT_EQ(m[1].str(), json);
    // Checked against the tests' own HMAC and not the game's script, so the two would have to be
    // wrong in the same way to agree.
    EXPECT_EQ(m[2].str(), hmac_peer::HmacSha1Hex(SaveSigningKey(), json));
    EXPECT_EQ(SavesRead("profiles/test player.sav.backup"), SavesSigned(firstJson) + SavesZ);

    // A second run reads the same map.
    const Value second = SavesScript(scr::verify_savefile);
    ASSERT_FALSE(SavesIsUndefined(second));
    // Compares the encoded text, which covers the nested scores, the numbers and the order of the
    // members together.
    EXPECT_EQ(SavesStr(Harness::Call("json_encode", {second})), json);
    Harness::Call("ds_map_destroy", {second});
    s_game->Step();

    // A character edited on disk before a third: the backup's map, the backup kept.
    std::string edited = bytes;
    // Finds the first digit after the member's name, the 2 of the second save's count. If the name
    // is missing, both searches give npos and the ASSERT stops the test before the write.
    const size_t count = edited.find_first_of("0123456789", edited.find("games_played"));
    ASSERT_NE(count, std::string::npos);
    edited[count] = '3';
    SavesLay("profiles/test player.sav", edited);
    const Value third = SavesScript(scr::verify_savefile);
    ASSERT_FALSE(SavesIsUndefined(third));
    // One game played, neither the 2 that was saved last nor the edited 3: the whole map comes
    // from the first save, not just the damaged member.
    EXPECT_EQ(SavesStr(Harness::Call("json_encode", {third})), firstJson);
    EXPECT_EQ(SavesRead("profiles/test player.sav.backup"), SavesSigned(firstJson) + SavesZ);
    Harness::Call("ds_map_destroy", {third});
}

}  // namespace
