// labels: steam net
// one process per test
// The client-library wrapper against the fake library of tests/net/steam_fake, each scenario in
// a process of its own (a failed start is final for the process). The fake lies only in the
// game's folder, never beside the test executable, so every start also shows the first place
// searched failing. Scripts' road: the built-ins, the per-step pump and the Steam events.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/console.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ds_native.h"
#include "runner/data/list.h"
#include "runner/data/map.h"
#include "runner/data/sandbox.h"
#include "runner/net/async_events.h"
#include "runner/net/http_requests.h"
#include "runner/net/steam.h"
#include "runner/net/steam_builtins.h"
#include "runner/net/steam_cloud.h"
#include "runner/net/steam_userstats.h"
#include "tests/net/completed_events.h"
#include "tests/net/steam_fake/fake_steam_control.h"
#include "tests/support/tree_path.h"

namespace {

// Runs the Steam wrapper against the fake client and checks it from three sides: the console text
// gathered here, the fake's log of calls it received, and the event maps that finished requests
// leave behind. A test places and sets up the library, starts the wrapper, calls built-ins by
// name, and then steps the pump so that the fake's queued answers arrive. Setup that the start
// itself reads, such as a refused init, has to come before the start. Console and log both
// accumulate, so exact comparisons clear them first.
std::string s_console;
// Text is appended across calls, so a message written in several pieces is still found whole by
// Printed.
void Sink(const char* text, bool) { s_console += text; }
// Searches everything since the last clear, so a match may stem from an earlier step. Tests that
// care about how often or when a line is printed clear the console and compare it whole.
bool Printed(const std::string& text) { return s_console.find(text) != std::string::npos; }

// One Steam event as scripts read it from async_load; a number stands as its decimal text.
struct SEvent {
    // An empty text means the key was missing, held another kind of value or was really empty; the
    // two flags below tell a number from the rest.
    std::string type, name, entries, persona;
    // -99 marks a key that is missing or not a real. It differs from -1, which failed downloads
    // report as their status, so a missing status can't pass for a failed one.
    double id = -99, status = -99, entryCount = -99, success = -99, updated = -99, postId = -99, score = -99;
    bool nameIsNumber = false, entriesIsNumber = false;
    // Stays 0 unless the map holds the id as a 64-bit integer; a real under the same key is not
    // accepted.
    int64_t steamId = 0;
};

// Returns a pointer into the map's own node, or null when the key is absent. The pointer must not
// be used after the map is destroyed, which is why TakeEvents copies all it needs first.
const RValue* Value(CDS_Map* m, const char* key)
{
    RValue k = MakeUndefined();
    VXCreateString(&k, key);
    CDS_MapNode* n = m->Find(&k);
    // The key text was made just for the lookup, so it is released here whether or not a node was
    // found.
    FREE_RValue(&k);
    return n ? &n->value : nullptr;
}
// Accepts VALUE_REAL alone. A 64-bit integer or a boolean gives -99, so each check through this
// helper also pins the kind of number a script receives.
double Real(CDS_Map* m, const char* key)
{
    const RValue* v = Value(m, key);
    return v && KIND_RValue(v) == VALUE_REAL ? v->val : -99;
}
// Gives "" for a missing key, for a value that is not a string and for a string without text, so a
// caller never builds a std::string from null.
std::string Text(CDS_Map* m, const char* key)
{
    const RValue* v = Value(m, key);
    const char* t = v && KIND_RValue(v) == VALUE_STRING ? VXStringText(v) : nullptr;
    return t ? t : "";
}

// Every finished request's Steam event map, oldest first, for the test to read and destroy.
std::vector<int> TakeEventMaps()
{
    std::vector<int> out;
    DispatchCompletedEvents([&](int number, int& map) {
        // Events of other subsystems, and requests whose map no longer exists, are passed over
        // with their map id left as it was.
        if (number != kSteamAsyncEvent || !GetDsMap(map)) return;
        out.push_back(map);
        // The id arrives by reference. Replacing it with -1 takes the map away from the
        // dispatcher, so it stays readable after the callback and the test becomes the one to
        // destroy it.
        map = -1;
    });
    return out;
}
// Every finished request's Steam event, oldest first; pending downloads stay.
std::vector<SEvent> TakeEvents()
{
    std::vector<SEvent> out;
    for (int map : TakeEventMaps()) {
        // TakeEventMaps kept only ids that resolved to a map, so the pointer needs no null check
        // here.
        CDS_Map* m = GetDsMap(map);
        SEvent e;
        e.type = Text(m, "event_type");
        e.id = Real(m, "id");
        e.status = Real(m, "status");
        e.name = Text(m, "lb_name");
        // Presence is tested first because Value answers null for a missing key. A failed download
        // puts a number where the board's name would be, and Text alone would show that as "".
        e.nameIsNumber = Value(m, "lb_name") && KIND_RValue(Value(m, "lb_name")) == VALUE_REAL;
        e.entryCount = Real(m, "num_entries");
        e.entries = Text(m, "entries");
        e.entriesIsNumber = Value(m, "entries") && KIND_RValue(Value(m, "entries")) == VALUE_REAL;
        e.success = Real(m, "success");
        e.updated = Real(m, "updated");
        e.postId = Real(m, "post_id");
        e.score = Real(m, "score");
        e.persona = Text(m, "persona_name");
        const RValue* sid = Value(m, "steamid");
        if (sid && KIND_RValue(sid) == VALUE_INT64) e.steamId = sid->v64;
        out.push_back(e);
        // By now everything has been copied into e, so the map and the pointers into it can go.
        DestroyDsMap(map);
    }
    return out;
}

// The counterpart of Real for handles and file ids: it accepts VALUE_INT64 alone, so an id stored
// as a real, which could lose its low digits, shows up as -99.
int64_t Int64(CDS_Map* m, const char* key)
{
    const RValue* v = Value(m, key);
    return v && KIND_RValue(v) == VALUE_INT64 ? v->v64 : -99;
}
// Reads a returned value under the same rule as Int64 and does not free it.
int64_t Int64Of(const RValue& r) { return KIND_RValue(&r) == VALUE_INT64 ? r.v64 : -99; }
// Copies the text out, so the value may be freed right after. The value itself stays the caller's.
std::string TextOf(const RValue& r)
{
    const char* t = KIND_RValue(&r) == VALUE_STRING ? VXStringText(&r) : nullptr;
    return t ? t : "";
}

// A built-in by name, as a compiled game calls it.
RValue Call(const char* name, std::vector<RValue> args = {})
{
    // Stays -1 when the name is unknown; the test then records a failure and the routine is not
    // called through a bad index.
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    // The result is preset to a number no built-in here answers with, so a routine that leaves its
    // result untouched can be told from one that answers 0 or -1.
    RValue result = MakeReal(-777);
    if (id >= 0) the_functions[id].f_routine(result, nullptr, nullptr, int(args.size()), args.data());
    // Arguments belong to this call and are freed after it, so tests can pass Str(...) inline. The
    // returned value is the caller's to free when it holds a string.
    for (RValue& a : args) FREE_RValue(&a);
    return result;
}
// For built-ins that answer a real. Any other kind gives -12345, which differs from the -777 of an
// untouched result, the -99 of a missing key and the -1 of a stopped wrapper.
double Num(const char* name, std::vector<RValue> args = {})
{
    RValue r = Call(name, std::move(args));
    const double d = KIND_RValue(&r) == VALUE_REAL ? r.val : -12345;
    FREE_RValue(&r);
    return d;
}
// Creates a new string value, normally released by Call once the built-in has run.
RValue Str(const char* text)
{
    RValue v = MakeUndefined();
    VXCreateString(&v, text);
    return v;
}

// Gives each test a fresh root with a game and a save folder, captures the console, and undoes
// both at the end. SetUp neither places the library nor starts the wrapper, since many tests have
// to set up the fake, or leave it out, before the start.
class SteamWrapper : public ::testing::Test {
protected:
    std::string m_root, m_game, m_save;
    // The pointers are null until PlaceLibrary has run, so tests without a library must not touch
    // the fake.
    fake_steam::Controls m_fake;

    void SetUp() override
    {
        g_pConsoleSink = Sink;
        s_console.clear();
        std::string pattern = testing::TempDir() + "/steam_XXXXXX";
        // mkdtemp replaces the X characters in place and creates the folder, so it needs the
        // writable buffer and the pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The sandbox compares folders as it resolves them: no doubled separator.
        m_root = std::filesystem::path(pattern).lexically_normal().string();
        // The event maps and lists are made through the data-structure built-ins.
        static bool s_registered = false;
        // The built-ins go into a process-wide table, so the flag keeps a second test in the same
        // process from registering them again.
        if (!s_registered) InitDataStructuresFunctions();
        s_registered = true;
        // Both paths end in a separator because file names are appended to them directly, as in
        // m_game + kSteamLibraryName.
        UseFolders(m_root + "/game/", m_root + "/save/");
        // Given by the shell: no "steam_appid.txt" is written beside the test executable.
        g_SteamAppId = -480;
    }
    void TearDown() override
    {
        // Runs for every test, also after one that shut the wrapper down itself or never got it
        // running; the call then just prints that there is nothing to shut down.
        Steam_Shutdown();
        HTTP_FreeAll();
        // Detached after the shutdown, so the lines the shutdown prints still go to the captured
        // text.
        g_pConsoleSink = nullptr;
        std::filesystem::remove_all(m_root);
    }

    // Replaces the folders chosen by SetUp when a test calls it again. create_directories accepts
    // folders that already exist, so the same save folder can be kept.
    void UseFolders(const std::string& game, const std::string& save)
    {
        m_game = game;
        m_save = save;
        std::filesystem::create_directories(m_game);
        std::filesystem::create_directories(m_save);
        // The game folder fills the first two places and the save folder the third. The files the
        // wrapper reads and writes for scripts are resolved against these.
        Files_SetFolders(m_game, m_game, m_save);
    }

    // The fake in the game's folder, opened by the test first so it can be set up.
    void PlaceLibrary(const char* built = VX_FAKE_STEAM)
    {
        // copy_file throws when the target exists, so a library is placed once per game folder.
        const std::string to = m_game + kSteamLibraryName;
        std::filesystem::copy_file(built, to);
        // Opening the copy rather than the built file matters: the loader shares one instance per
        // file, so settings made on the original would never reach the wrapper.
        ASSERT_TRUE(fake_steam::Open(to, m_fake));
    }

    // Starts the wrapper and registers the built-ins, as the runner's registration does.
    void Start() { InitSteamFunctions(); }
    // For tests that need no setup before the start. The statistics requested by the start are
    // still waiting for their first Step when this returns.
    void StartRunning()
    {
        PlaceLibrary();
        Start();
        ASSERT_TRUE(Steam_IsInitialised()) << s_console;
    }
    // Each pass delivers the answers that are ready and may send new calls, whose answers then
    // need a further pass. A request for an unknown board therefore takes two: one for the find
    // and one for the result.
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) Steam_Process();
    }

    // What every built-in answers while the wrapper is not running.
    void ExpectStoppedValues()
    {
        // Called after every kind of failed start, so that scripts see the same answers whatever
        // the reason was.
        EXPECT_FALSE(Steam_IsInitialised());
        EXPECT_EQ(Num("steam_initialised"), 0);
        EXPECT_EQ(Num("steam_stats_ready"), -1);
        EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(10)}), -1);
        EXPECT_EQ(Num("steam_download_scores", {Str("Marathon"), MakeReal(1), MakeReal(10)}), -1);
        EXPECT_EQ(Num("steam_set_achievement", {Str("ACH")}), -1);
        EXPECT_EQ(Num("steam_get_stat_int", {Str("games")}), -1);
        EXPECT_EQ(Num("steam_create_leaderboard", {Str("Marathon"), MakeReal(2), MakeReal(1)}), -1);
        // This one answers 0 where its neighbours answer -1.
        EXPECT_EQ(Num("steam_get_user_persona_name", {MakeReal(42)}), 0);
        // The resets leave the result as the caller prepared it.
        EXPECT_EQ(Num("steam_reset_all_stats"), -777);
        // Pumping a stopped wrapper must do nothing, and the refused requests above must not have
        // left an event behind.
        Steam_Process();
        EXPECT_TRUE(TakeEvents().empty());
    }
};

// Pins the complete start and shutdown as the library sees them: which interface versions are
// requested, which callbacks are registered, and in what order.
TEST_F(SteamWrapper, StartsFromTheGameFolderWithEveryInterface)
{
    StartRunning();
    const std::string versions =
        "SteamUser018\nSteamFriends015\nSteamUtils007\nSteamMatchMaking009\nSteamMatchMakingServers002\n"
        "STEAMUSERSTATS_INTERFACE_VERSION011\nSTEAMAPPS_INTERFACE_VERSION007\nSteamNetworking005\n"
        "STEAMREMOTESTORAGE_INTERFACE_VERSION013\nSTEAMSCREENSHOTS_INTERFACE_VERSION002\n"
        "STEAMHTTP_INTERFACE_VERSION002\nSTEAMUNIFIEDMESSAGES_INTERFACE_VERSION001\nSteamController003\n"
        "STEAMUGC_INTERFACE_VERSION007\nSTEAMAPPLIST_INTERFACE_VERSION001\nSTEAMMUSIC_INTERFACE_VERSION001\n"
        "STEAMMUSICREMOTE_INTERFACE_VERSION001\nSTEAMHTMLSURFACE_INTERFACE_VERSION_003\n"
        "STEAMINVENTORY_INTERFACE_V001\nSTEAMVIDEO_INTERFACE_V001\n";
    // The whole text is compared, so a version that changes, goes missing or moves fails the test.
    EXPECT_EQ(m_fake.Versions(), versions);
    // The statistics request comes after its three callbacks are registered, so its answer finds a
    // listener.
    EXPECT_EQ(m_fake.LogText(),
              "InitSafe\nRegisterCallback(1102)\nRegisterCallback(1103)\nRegisterCallback(1101)\n"
              "RequestCurrentStats\nRegisterCallback(2302)\nHookScreenshots(1)\nRegisterCallback(331)\n"
              "RegisterCallback(1321)\nRegisterCallback(1322)\nRegisterCallback(3405)\n");
    // Nothing beside the executable: the first place's two lines, then the game's folder.
    EXPECT_TRUE(Printed("Steam being initialised with appId 480\n")) << s_console;
    // Only the opening words of these two lines are checked, because the loader's error text
    // varies between systems.
    EXPECT_TRUE(Printed("Error: Failed to load libsteam_api.so from  ")) << s_console;
    EXPECT_TRUE(Printed("dlerror:")) << s_console;
    // This line is raised inside the fake, so finding it in the console proves that the client's
    // warnings are passed on.
    EXPECT_TRUE(Printed("fake client: warnings reach the runner\n")) << s_console;
    EXPECT_TRUE(Printed("LoadSteamLib and _steamInit both ok\n")) << s_console;
    EXPECT_EQ(Num("steam_initialised"), 1);

    // Cleared so that the comparison proves a second start prints this one line and nothing else.
    s_console.clear();
    Steam_Init();
    EXPECT_EQ(s_console, "Steam already initialised\n");

    Steam_Shutdown();
    EXPECT_FALSE(Steam_IsInitialised());
    // Shutdown takes the groups in the order they were started. Within the statistics group (1102,
    // 1103, 1101) and the Workshop group (1321, 1322, 3405) it goes backwards. The log is still
    // readable because the test holds its own handle to the library.
    EXPECT_NE(m_fake.LogText().find("UnregisterCallback(1101)\nUnregisterCallback(1103)\nUnregisterCallback(1102)\n"
                                    "UnregisterCallback(2302)\nUnregisterCallback(331)\nUnregisterCallback(3405)\n"
                                    "UnregisterCallback(1322)\nUnregisterCallback(1321)\nShutdown\n"),
              std::string::npos)
        << m_fake.LogText();
    EXPECT_TRUE(Printed("Steam_Shutdown1\nSteam_Shutdown2\nSteam_Shutdown3\nSteam_Shutdown4\nSteam_Shutdown5\n"
                        "Steam_Shutdown6\n") &&
                Printed("Steam_Shutdown9\n"))
        << s_console;
}

// No library is placed at all, so both search places fail and the wrapper must settle into its
// stopped state.
TEST_F(SteamWrapper, AbsentLibraryRunsWithoutIt)
{
    Start();
    EXPECT_TRUE(Printed("Failed LoadSteamLib() call: Error loading libsteam_api.so\n")) << s_console;
    EXPECT_TRUE(Printed("SteamInit failed: Error loading libsteam_api.so\n")) << s_console;
    ExpectStoppedValues();
    // The failed attempt counts as the start: a second Steam_Init reports "already initialised"
    // and tries nothing, although Steam_IsInitialised stays false.
    s_console.clear();
    Steam_Init();
    EXPECT_EQ(s_console, "Steam already initialised\n");
    s_console.clear();
    Steam_Shutdown();
    EXPECT_EQ(s_console, "Not shutting down steam as it is not initialised\n");
}

// Every Steam built-in, in registration order, with its argument count and its answer while the
// library is absent. Arguments are passed as numbers: a stopped built-in reads none of them
// (steam_activate_overlay alone reads its dialog first).
TEST_F(SteamWrapper, EveryBuiltInInOrderAnswersItsStoppedValue)
{
    // Names the kind of value a stopped built-in leaves: a real, an empty string, a 64-bit
    // integer, or nothing at all. The value column is read for kReal and kInt64 and ignored for
    // the other two.
    enum Kind { kReal, kText, kInt64, kUntouched };
    struct SRow {
        const char* name;
        int argc;
        Kind kind;
        double value;
    };
    // The order of the rows is part of the test: row i is compared with the function registered i
    // places after the first. A built-in added in the middle needs its row at the same place.
    const SRow rows[] = {
        {"steam_activate_overlay", 1, kReal, -1},
        {"steam_is_overlay_enabled", 0, kReal, -1},
        {"steam_is_overlay_activated", 0, kReal, -1},
        {"steam_get_persona_name", 0, kText, 0},
        {"steam_initialised", 0, kReal, 0},
        {"steam_is_cloud_enabled_for_app", 0, kReal, -1},
        {"steam_is_cloud_enabled_for_account", 0, kReal, -1},
        {"steam_file_persisted", 1, kReal, -1},
        {"steam_get_quota_total", 0, kReal, -1},
        {"steam_get_quota_free", 0, kReal, -1},
        {"steam_file_write", 3, kReal, -1},
        {"steam_file_write_file", 2, kReal, -1},
        {"steam_file_read", 1, kText, 0},
        {"steam_file_delete", 1, kReal, -1},
        {"steam_file_exists", 1, kReal, -1},
        {"steam_file_size", 1, kReal, -1},
        {"steam_file_share", 1, kReal, -1},
        {"steam_is_screenshot_requested", 0, kReal, -1},
        {"steam_send_screenshot", 3, kReal, -1},
        {"steam_is_user_logged_on", 0, kReal, -1},
        {"steam_get_user_steam_id", 0, kInt64, -1},
        {"steam_current_game_language", 1, kText, 0},
        {"steam_available_languages", 1, kText, 0},
        {"steam_activate_overlay_browser", 1, kReal, 0},
        {"steam_activate_overlay_user", 2, kReal, 0},
        {"steam_activate_overlay_store", 1, kReal, 0},
        {"steam_get_user_persona_name", 1, kReal, 0},
        {"steam_set_achievement", 1, kReal, -1},
        {"steam_get_achievement", 1, kReal, -1},
        {"steam_clear_achievement", 1, kReal, -1},
        {"steam_set_stat_int", 2, kReal, -1},
        {"steam_set_stat_float", 2, kReal, -1},
        {"steam_set_stat_avg_rate", 3, kReal, -1},
        {"steam_get_stat_int", 1, kReal, -1},
        {"steam_get_stat_float", 1, kReal, -1},
        {"steam_get_stat_avg_rate", 1, kReal, -1},
        {"steam_reset_all_stats", 0, kUntouched, 0},
        {"steam_reset_all_stats_achievements", 0, kUntouched, 0},
        {"steam_stats_ready", 0, kReal, -1},
        {"steam_create_leaderboard", 3, kReal, -1},
        {"steam_upload_score", 2, kReal, -1},
        {"steam_download_scores_around_user", 3, kReal, -1},
        {"steam_download_scores", 3, kReal, -1},
        {"steam_download_friends_scores", 1, kReal, -1},
        {"steam_upload_score_buffer", 3, kReal, -1},
        {"steam_upload_score_ext", 3, kReal, -1},
        {"steam_upload_score_buffer_ext", 4, kReal, -1},
        {"steam_get_app_id", 0, kReal, -1},
        {"steam_get_user_account_id", 0, kReal, -1},
        {"steam_ugc_download", 2, kReal, -1},
        {"steam_ugc_create_item", 2, kReal, -1},
        {"steam_ugc_start_item_update", 2, kUntouched, 0},
        {"steam_ugc_set_item_title", 2, kReal, -1},
        {"steam_ugc_set_item_description", 2, kReal, -1},
        {"steam_ugc_set_item_visibility", 2, kReal, -1},
        {"steam_ugc_set_item_tags", 2, kReal, -1},
        {"steam_ugc_set_item_content", 2, kReal, -1},
        {"steam_ugc_set_item_preview", 2, kReal, -1},
        {"steam_ugc_submit_item_update", 2, kReal, -1},
        {"steam_ugc_get_item_update_progress", 2, kReal, -1},
        {"steam_ugc_subscribe_item", 1, kReal, -1},
        {"steam_ugc_unsubscribe_item", 1, kReal, -1},
        {"steam_ugc_num_subscribed_items", 0, kReal, -1},
        {"steam_ugc_get_subscribed_items", 1, kReal, -1},
        {"steam_ugc_get_item_install_info", 2, kReal, -1},
        {"steam_ugc_get_item_update_info", 2, kReal, -1},
        {"steam_ugc_request_item_details", 2, kReal, -1},
        {"steam_ugc_create_query_user", 4, kInt64, -1},
        {"steam_ugc_create_query_user_ex", 7, kInt64, -1},
        {"steam_ugc_create_query_all", 3, kInt64, -1},
        {"steam_ugc_create_query_all_ex", 5, kInt64, -1},
        {"steam_ugc_query_set_cloud_filename_filter", 2, kReal, -1},
        {"steam_ugc_query_set_match_any_tag", 2, kReal, -1},
        {"steam_ugc_query_set_search_text", 2, kReal, -1},
        {"steam_ugc_query_set_ranked_by_trend_days", 2, kReal, -1},
        {"steam_ugc_query_add_required_tag", 2, kReal, -1},
        {"steam_ugc_query_add_excluded_tag", 2, kReal, -1},
        {"steam_ugc_query_set_return_long_description", 2, kReal, -1},
        {"steam_ugc_query_set_return_total_only", 2, kReal, -1},
        {"steam_ugc_query_set_allow_cached_response", 2, kReal, -1},
        {"steam_ugc_send_query", 1, kReal, -1},
    };
    // Holds the number of rows, so one deleted by accident can't silently shorten the test.
    ASSERT_EQ(std::size(rows), 81u);
    Start();
    ASSERT_FALSE(Steam_IsInitialised());
    int first = -1;
    ASSERT_TRUE(Code_Function_Find("steam_activate_overlay", &first));
    // Checked before the loop because the table is then indexed directly up to first + 80.
    ASSERT_LE(first + 81, the_numb);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const SRow& row = rows[i];
        // If the first built-in sits at 100, row 4 must be steam_initialised at 104.
        const RFunction& f = the_functions[first + int(i)];
        SCOPED_TRACE(row.name);
        // Fatal, since one displaced name would make every later row compare against the wrong
        // function.
        ASSERT_STREQ(f.f_name, row.name);
        EXPECT_EQ(f.f_argnumb, row.argc);
        // Plain numbers own no memory, so nothing needs freeing after the call.
        std::vector<RValue> args(size_t(row.argc), MakeReal(2));
        RValue result = MakeReal(-777);
        f.f_routine(result, nullptr, nullptr, row.argc, args.data());
        switch (row.kind) {
        case kReal:
            EXPECT_EQ(KIND_RValue(&result), VALUE_REAL);
            EXPECT_EQ(result.val, row.value);
            break;
        case kText:
            ASSERT_EQ(KIND_RValue(&result), VALUE_STRING);
            // A string value without text counts as empty too, and the check keeps null out of the
            // comparison.
            EXPECT_STREQ(VXStringText(&result) ? VXStringText(&result) : "", "");
            break;
        case kInt64:
            ASSERT_EQ(KIND_RValue(&result), VALUE_INT64);
            EXPECT_EQ(result.v64, int64_t(row.value));
            break;
        case kUntouched:
            // Both kind and number must be what was put in before the call, which tells "not
            // written" from "answered 0".
            EXPECT_EQ(KIND_RValue(&result), VALUE_REAL);
            EXPECT_EQ(result.val, -777);
            break;
        }
        FREE_RValue(&result);
    }
    // A text where the overlay wants its dialog is still a wrong argument, even when stopped.
    int overlay = -1;
    // The routine is called directly rather than through Call, so the exception can be caught and
    // the text argument still freed afterwards.
    Code_Function_Find("steam_activate_overlay", &overlay);
    RValue text = Str("Friends");
    RValue result = MakeReal(0);
    std::string error;
    try {
        the_functions[overlay].f_routine(result, nullptr, nullptr, 1, &text);
    } catch (const VXKVLException& e) {
        error = e.what();
    }
    FREE_RValue(&text);
    // If nothing was thrown, error is empty and this check fails.
    EXPECT_NE(error.find("incorrect type (string) expecting a Number"), std::string::npos) << error;
    Step();
    EXPECT_TRUE(TakeEvents().empty());
}

// The library loads and has its entry points, but the client itself refuses to start.
TEST_F(SteamWrapper, FailedInitRunsWithoutIt)
{
    PlaceLibrary();
    // Set before Start, because the start is what calls InitSafe and later changes would come too
    // late.
    m_fake.SetInitResult(false);
    Start();
    EXPECT_TRUE(Printed("Steam - SteamAPI_InitSafe\nSteamAPI_InitSafe() failed\n")) << s_console;
    EXPECT_TRUE(Printed("SteamInit failed: ")) << s_console;
    // One line in the log means the start ended right there: no callback was registered, and no
    // Shutdown was sent for an init that never succeeded.
    EXPECT_EQ(m_fake.LogText(), "InitSafe\n");
    ExpectStoppedValues();
}

// This build still has every control, so PlaceLibrary can open it, but not the entry point the
// start needs.
TEST_F(SteamWrapper, LibraryWithoutInitSafeIsRefused)
{
    PlaceLibrary(VX_FAKE_STEAM_WITHOUT_INIT_SAFE);
    Start();
    EXPECT_TRUE(Printed("ERROR: Failed to find function SteamAPI_InitSafe :error ")) << s_console;
    EXPECT_TRUE(Printed("SteamInit failed: libsteam_api.so lacks entry points the runner calls\n")) << s_console;
    // The missing function is noticed before anything in the library is called, hence the empty
    // log.
    EXPECT_EQ(m_fake.LogText(), "");
    ExpectStoppedValues();
}

// Here the init succeeds and one interface is refused afterwards, so the start must be undone
// rather than merely abandoned.
TEST_F(SteamWrapper, MissingInterfaceRefusesTheClient)
{
    PlaceLibrary();
    m_fake.RefuseInterface(kSteamUgcVersion);
    Start();
    EXPECT_TRUE(Printed("Steam - interface STEAMUGC_INTERFACE_VERSION007 is not available\n")) << s_console;
    // InitSafe is paired with a Shutdown, and no callback had been registered in between.
    EXPECT_EQ(m_fake.LogText(), "InitSafe\nShutdown\n");
    ExpectStoppedValues();
}

// A folder scripts can write is never searched for code.
TEST_F(SteamWrapper, GameFolderInsideTheSaveFolderIsNotSearched)
{
    // The game folder now lies below the save folder, which scripts can write to.
    UseFolders(m_save + "downloaded/", m_save);
    // The library is really there and would load, so the refusal below can't be mistaken for a
    // missing file.
    PlaceLibrary();
    Start();
    EXPECT_TRUE(Printed("Not loading libsteam_api.so from " + m_game + ": the game can write there\n")) << s_console;
    EXPECT_EQ(m_fake.LogText(), "");
    ExpectStoppedValues();
}

// Follows two uploads that wait for the same unknown board, from one shared find to two separate
// events.
TEST_F(SteamWrapper, TwoUploadsToANewBoardShareOneFind)
{
    StartRunning();
    m_fake.AddBoard("Marathon", 2);
    Step();  // the statistics arrive
    m_fake.ClearLog();
    EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(100)}), 1);
    // A forced update waiting for its board is sent keeping the best score.
    EXPECT_EQ(Num("steam_upload_score_ext", {Str("Marathon"), MakeReal(200), MakeBool(true)}), 2);
    // The second request joined the first one's wait: the log holds one find and no upload yet.
    EXPECT_EQ(m_fake.LogText(), "FindLeaderboard(Marathon)\nRegisterCallResult(1104)\n");
    // Delivers the find, which releases the waiting uploads. They are sent newest first, 200
    // before 100, and their answers need the next step.
    Step();
    EXPECT_TRUE(Printed("found leaderboard: Marathon\n")) << s_console;
    EXPECT_TRUE(Printed("Sending queued LB post: Marathon, 200 \nSending queued LB post: Marathon, 100 \n"))
        << s_console;
    Step();
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    // Both uploads carry method 1, also the one requested as forced; a forced upload to a known
    // board carries 2, as the last check shows.
    EXPECT_EQ(m_fake.LogText(),
              "FindLeaderboard(Marathon)\nRegisterCallResult(1104)\nUploadLeaderboardScore(Marathon,1,200,[])\n"
              "RegisterCallResult(1106)\nUploadLeaderboardScore(Marathon,1,100,[])\nRegisterCallResult(1106)\n");
    for (const SEvent& e : events) {
        EXPECT_EQ(e.type, "leaderboard_upload");
        EXPECT_EQ(e.name, "Marathon");
        EXPECT_EQ(e.success, 1);
        EXPECT_EQ(e.id, -99);  // no "id" key
    }
    // Post ids are given out when the script asks, events come in the order the library answered.
    // So the first event carries id 2, the later request.
    EXPECT_EQ(events[0].postId, 2);
    EXPECT_EQ(events[0].score, 200);
    EXPECT_EQ(events[0].updated, 1);
    EXPECT_EQ(events[1].postId, 1);
    EXPECT_EQ(events[1].score, 100);
    // 200 was sent first and became the best score; 100 arrives after it, so the call succeeds but
    // changes nothing on the board.
    EXPECT_EQ(events[1].updated, 0);
    // The board is known now: the next upload goes out at once, forced as asked.
    m_fake.ClearLog();
    EXPECT_EQ(Num("steam_upload_score_ext", {Str("Marathon"), MakeReal(50), MakeBool(true)}), 3);
    EXPECT_EQ(m_fake.LogText(), "UploadLeaderboardScore(Marathon,2,50,[])\nRegisterCallResult(1106)\n");
}

// A found board that answers with an I/O failure is asked again.
TEST_F(SteamWrapper, FindRetriedAfterAnIoFailure)
{
    // The statistics were already requested by the start, so the failure armed next hits the find
    // and not them.
    StartRunning();
    m_fake.AddBoard("Sprint", 1);
    m_fake.FailNextCalls(1);
    EXPECT_EQ(Num("steam_upload_score", {Str("Sprint"), MakeReal(61)}), 1);
    // The failed answer arrives here, and the same step sends the find again without any action by
    // the script.
    Step();
    EXPECT_TRUE(Printed("IO Error finding leaderboard \"Sprint\" - retrying\n")) << s_console;
    // One step for the repeated find, one for the upload that had been waiting all along.
    Step(2);
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].success, 1);
    EXPECT_EQ(events[0].score, 61);
}

// Compares the rows text byte for byte, because scripts parse it as JSON: spacing, line breaks and
// escapes all count.
TEST_F(SteamWrapper, DownloadTextIsExactJson)
{
    StartRunning();
    // Three integers are twelve bytes, 01 00 00 00 02 00 00 00 03 00 00 00, whose base64 is
    // AQAAAAIAAAADAAAA with no padding.
    const int32_t details[] = {1, 2, 3};
    // -1 is four bytes of FF, which encode as /////w== and so cover the padded case.
    const int32_t allBits[] = {-1};
    m_fake.AddRow("Marathon", 11, "Ann \"the\" \\Quick\\", 900, details, 3);
    m_fake.AddRow("Marathon", 12, "Bo\nb\t\x01\x1f!", 800, nullptr, 0);
    // Multi-byte UTF-8 text must pass through unescaped.
    m_fake.AddRow("Marathon", 13, "Zo\xc3\xab \xe6\x97\xa5", 700, allBits, 1);
    const double id = Num("steam_download_scores", {Str("Marathon"), MakeReal(1), MakeReal(10)});
    EXPECT_GE(id, 0);
    // The board is unknown at first, so one step finds it and the second brings the rows.
    Step(2);
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u) << s_console;
    const SEvent& e = events[0];
    EXPECT_EQ(e.type, "leaderboard_download");
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.name, "Marathon");
    EXPECT_EQ(e.entryCount, 3);
    EXPECT_EQ(
        e.entries,
        "{\n\"entries\": [\n"
        "{ \"name\":\"Ann \\\"the\\\" \\\\Quick\\\\\" , \"score\":900 , \"rank\":1, \"data\":\"AQAAAAIAAAADAAAA\" },\n"
        "{ \"name\":\"Bo\\u000ab\\u0009\\u0001\\u001f!\" , \"score\":800 , \"rank\":2 },\n"
        "{ \"name\":\"Zo\xc3\xab \xe6\x97\xa5\" , \"score\":700 , \"rank\":3, \"data\":\"/////w==\" }\n"
        "]}");
    EXPECT_TRUE(Printed("Sending queued LB get: Marathon, " + std::to_string(int(id)) + ", 0, 1, 10 \n")) << s_console;
    EXPECT_TRUE(Printed("got scores for lb:Marathon 3 entries\n")) << s_console;
}

// Asks for 200 of 150 existing rows to show that a download keeps no more than 100.
TEST_F(SteamWrapper, DownloadKeepsAHundredRows)
{
    StartRunning();
    // Scores fall by one per row, so row 100 (i = 99) has 5000 - 99 = 4901, the last score
    // expected below.
    for (int i = 0; i < 150; ++i) m_fake.AddRow("Big", uint64_t(1000 + i), "p", 5000 - i, nullptr, 0);
    Num("steam_download_scores", {Str("Big"), MakeReal(1), MakeReal(200)});
    Step(2);
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].entryCount, 100);
    size_t rows = 0;
    // Moving one character past each match makes find go on to the next row instead of returning
    // the same one.
    for (size_t at = 0; (at = events[0].entries.find("{ \"name\"", at)) != std::string::npos; ++at) ++rows;
    EXPECT_EQ(rows, 100u);
    // The hundredth row must close the list with no comma after it, so the cut text is still valid
    // JSON.
    EXPECT_NE(events[0].entries.find("\"score\":4901 , \"rank\":100 }\n]}"), std::string::npos);
}

// A board that does not exist: its queued download fails, its queued upload goes silently.
TEST_F(SteamWrapper, UnknownBoardFailsTheDownload)
{
    StartRunning();
    EXPECT_EQ(Num("steam_upload_score", {Str("Nowhere"), MakeReal(5)}), 1);
    // Waits for the same find as the upload above, so one failed find has to end both.
    const double id = Num("steam_download_scores_around_user", {Str("Nowhere"), MakeReal(-2), MakeReal(2)});
    // The first step brings the negative answer; the event is finished without the board ever
    // being asked for rows.
    Step(2);
    EXPECT_TRUE(Printed("Failed to find leaderboard \"Nowhere\"\n")) << s_console;
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "leaderboard_download");
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].status, -1);
    // On failure the name and the rows are numbers rather than texts, and a script can tell them
    // apart by kind.
    EXPECT_TRUE(events[0].nameIsNumber);
    EXPECT_TRUE(events[0].entriesIsNumber);
    EXPECT_EQ(events[0].entryCount, 0);
    // The record went with the board: a later request starts a new find.
    m_fake.ClearLog();
    Num("steam_upload_score", {Str("Nowhere"), MakeReal(6)});
    // A board that was not found is not remembered as missing, so it can still be found once it
    // exists.
    EXPECT_EQ(m_fake.LogText(), "FindLeaderboard(Nowhere)\nRegisterCallResult(1104)\n");
}

// The buffer's write position decides how many bytes go along with the score; they are sent as
// 32-bit integers.
TEST_F(SteamWrapper, UploadDetailsComeFromTheBuffer)
{
    StartRunning();
    EXPECT_EQ(Num("steam_create_leaderboard", {Str("Board"), MakeReal(2), MakeReal(1)}), 1);
    // Lets the find finish, so that the uploads below go out at once and show in the log.
    Step();
    const int buffer = CreateBuffer(512, eBuffer_Format_Fixed, 1);
    IBuffer* b = GetIBuffer(buffer);
    // Byte i holds i + 1, so the packed integers show at once where each byte went.
    for (int i = 0; i < 512; ++i) b->data[i] = uint8_t(i + 1);
    b->position = 5;
    m_fake.ClearLog();
    Num("steam_upload_score_buffer", {Str("Board"), MakeReal(10), MakeReal(buffer)});
    // Five bytes give two integers: 01 02 03 04 read low byte first is 67305985, and the remaining
    // 05 is filled up with zeros to 5.
    EXPECT_EQ(m_fake.LogText(), "UploadLeaderboardScore(Board,1,10,[67305985 5])\nRegisterCallResult(1106)\n");

    // 300 bytes exceed the limit of 256, so the upload must carry 256 / 4 = 64 integers.
    b->position = 300;
    m_fake.ClearLog();
    Num("steam_upload_score_buffer_ext", {Str("Board"), MakeReal(11), MakeReal(buffer), MakeBool(true)});
    EXPECT_TRUE(Printed("steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n"))
        << s_console;
    const std::string log = m_fake.LogText();
    // Cuts out the text between the brackets; the integers in it are separated by single spaces,
    // so their number is the spaces plus one.
    const std::string values = log.substr(log.find('[') + 1, log.find(']') - log.find('[') - 1);
    EXPECT_EQ(std::count(values.begin(), values.end(), ' ') + 1, 64) << log;
    // rfind with position 0 tests that the log begins with this text. The 2 shows that the forced
    // variant reached the library as asked.
    EXPECT_EQ(log.rfind("UploadLeaderboardScore(Board,2,11,[67305985 134678021 ", 0), 0u) << log;

    // An index with no buffer behind it is reported, and the score goes up without details.
    Num("steam_upload_score_buffer", {Str("Board"), MakeReal(12), MakeReal(buffer + 50)});
    EXPECT_TRUE(Printed("buffer index " + std::to_string(buffer + 50) + " does not exist - no data will be uploaded\n"))
        << s_console;
}

// Walks through the life of the statistics: waiting, received, changed, stored, refused once, and
// reset.
TEST_F(SteamWrapper, StatisticsAndAchievementsRoundTrip)
{
    StartRunning();
    // Nothing is set before the statistics have arrived.
    EXPECT_EQ(Num("steam_stats_ready"), 0);
    // Answers 0, not the -1 of a stopped wrapper, and the log check after it proves that the
    // library was not called.
    EXPECT_EQ(Num("steam_set_achievement", {Str("ACH_WIN")}), 0);
    EXPECT_EQ(m_fake.LogText().find("SetAchievement"), std::string::npos);
    Step();
    EXPECT_TRUE(Printed("Received stats and achievements from Steam\n")) << s_console;
    EXPECT_EQ(Num("steam_stats_ready"), 1);

    EXPECT_EQ(Num("steam_get_achievement", {Str("ACH_WIN")}), 0);
    EXPECT_EQ(Num("steam_set_achievement", {Str("ACH_WIN")}), 1);
    EXPECT_EQ(Num("steam_get_achievement", {Str("ACH_WIN")}), 1);
    EXPECT_EQ(Num("steam_clear_achievement", {Str("ACH_WIN")}), 1);
    EXPECT_EQ(Num("steam_get_achievement", {Str("ACH_WIN")}), 0);
    // Fractions are cut off, not rounded: 7.9 is stored as 7.
    EXPECT_EQ(Num("steam_set_stat_int", {Str("games"), MakeReal(7.9)}), 1);
    EXPECT_EQ(Num("steam_get_stat_int", {Str("games")}), 7);
    EXPECT_EQ(Num("steam_set_stat_float", {Str("best"), MakeReal(2.5)}), 1);
    EXPECT_EQ(Num("steam_get_stat_float", {Str("best")}), 2.5);
    // A count of 10 over a length of 4 reads back as a rate of 10 / 4 = 2.5.
    EXPECT_EQ(Num("steam_set_stat_avg_rate", {Str("rate"), MakeReal(10), MakeReal(4)}), 1);
    EXPECT_EQ(Num("steam_get_stat_avg_rate", {Str("rate")}), 2.5);
    // A statistic the library does not know reads as 0, the same as one that is really 0.
    EXPECT_EQ(Num("steam_get_stat_int", {Str("unknown")}), 0);

    // The changes are stored once, by the next step.
    s_console.clear();
    // Five successful changes above lead to one StoreStats. The second step brings the
    // confirmation and must not store again, since nothing changed in between.
    Step(2);
    EXPECT_EQ(s_console, "StoreStats called\nStoreStats - success\n");

    // A refused store is tried again on the next step.
    m_fake.RefuseStores(1);
    Num("steam_set_stat_int", {Str("games"), MakeReal(8)});
    s_console.clear();
    // The store is refused at once, so this step prints the call but no success.
    Step();
    EXPECT_EQ(s_console, "StoreStats called\n");
    Step();
    EXPECT_EQ(s_console, "StoreStats called\nStoreStats called\n");
    // The confirmation of the repeated store arrives here; the extra step shows that the retry
    // ends after a success.
    Step(2);
    EXPECT_EQ(s_console, "StoreStats called\nStoreStats called\nStoreStats - success\n");

    // While running, this built-in does write its result, unlike the stopped case that leaves it
    // untouched.
    RValue kept = Call("steam_reset_all_stats_achievements");
    EXPECT_EQ(kept.val, 1);
    EXPECT_EQ(Num("steam_get_stat_int", {Str("games")}), 0);
    // The 1 is the flag that resets the achievements as well.
    EXPECT_NE(m_fake.LogText().find("ResetAllStats(1)\n"), std::string::npos);
}

// Statistics for another game, or a refused request, leave them unavailable.
TEST_F(SteamWrapper, StatisticsOnlyFromThisGame)
{
    PlaceLibrary();
    // Must be set before Start, because the start sends the statistics request.
    m_fake.SetStatsResult(2);
    Start();
    Step();
    EXPECT_TRUE(Printed("RequestStats - failed: 2\n")) << s_console;
    // A successful answer, but for game 999 instead of 480, so it must not make the statistics
    // ready.
    m_fake.QueueStatsReceived(999, 1);
    Step();
    EXPECT_EQ(Num("steam_stats_ready"), 0);
    EXPECT_FALSE(Printed("Received stats"));
}

// The wrapper itself runs, but the user is offline: requests are refused up front instead of being
// left waiting.
TEST_F(SteamWrapper, NotLoggedOnSendsNothing)
{
    PlaceLibrary();
    m_fake.SetLoggedOn(false);
    Start();
    m_fake.ClearLog();
    EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(10)}), -1);
    // Creating a board answers 0 here, whereas the score requests answer -1.
    EXPECT_EQ(Num("steam_create_leaderboard", {Str("Marathon"), MakeReal(2), MakeReal(1)}), 0);
    EXPECT_EQ(Num("steam_download_friends_scores", {Str("Marathon")}), -1);
    EXPECT_TRUE(Printed("Upload score failed: must be logged on\n")) << s_console;
    EXPECT_TRUE(Printed("Download scores failed: must be logged on\n")) << s_console;
    Step(2);
    // Two further steps send nothing either, so the refused requests were dropped and not queued.
    EXPECT_EQ(m_fake.LogText(), "");
    EXPECT_TRUE(TakeEvents().empty());
}

// The persona event carries the id the call answered, and the next request gets the next id.
TEST_F(SteamWrapper, PersonaEventKeepsItsOneId)
{
    StartRunning();
    // Makes the name known to the client beforehand, so the event can be raised without waiting
    // for a fetch.
    m_fake.SetPersona(42, "Friend");
    const double id = Num("steam_get_user_persona_name", {MakeInt64(42)});
    // An unrelated request made just to read the shared id counter. Had the persona call used up
    // two ids, next would be id + 2.
    const int next = CreateAsynEventWithDSMap(CreateDsMap(0), 70);
    EXPECT_EQ(next, id + 1);
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "user_persona_name");
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].persona, "Friend");
    EXPECT_EQ(events[0].steamId, 42);

    // A name the client must fetch first: an id, no event.
    const double unknown = Num("steam_get_user_persona_name", {MakeInt64(43)});
    // 43 has no name in the fake. The call still uses up exactly one id, which the next request
    // confirms.
    EXPECT_EQ(unknown, next + 1);
    EXPECT_EQ(CreateAsynEventWithDSMap(CreateDsMap(0), 70), unknown + 1);
    EXPECT_TRUE(TakeEvents().empty());
}

// A call the library did not start is never bound: a download ends failed at once, an upload
// has no event, and a find forgets its board so that the next request asks again.
TEST_F(SteamWrapper, CallsThatDidNotStartAreNeverBound)
{
    StartRunning();
    m_fake.AddBoard("Marathon", 2);
    Num("steam_create_leaderboard", {Str("Marathon"), MakeReal(2), MakeReal(1)});
    // Makes Marathon known, so the download and the upload below go straight to the library and
    // each uses up one of the refusals.
    Step();
    m_fake.ClearLog();
    // Covers the three library calls that follow: the download, the upload and the find for
    // Elsewhere.
    m_fake.UnstartedNextCalls(3);
    const double id = Num("steam_download_scores", {Str("Marathon"), MakeReal(1), MakeReal(5)});
    EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(3)}), 1);
    EXPECT_EQ(Num("steam_upload_score", {Str("Elsewhere"), MakeReal(4)}), 2);
    // No RegisterCallResult line follows any of the three. Waiting on a call that never started
    // would leave the request pending forever.
    EXPECT_EQ(m_fake.LogText(),
              "DownloadLeaderboardEntries(Marathon,0,1,5)\nUploadLeaderboardScore(Marathon,1,3,[])\n"
              "FindLeaderboard(Elsewhere)\n");
    Step(2);
    std::vector<SEvent> events = TakeEvents();
    // Only the download reports its failure, since it had promised the script an event with its
    // id.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].status, -1);
    m_fake.ClearLog();
    Num("steam_upload_score", {Str("Elsewhere"), MakeReal(5)});
    EXPECT_EQ(m_fake.LogText(), "FindLeaderboard(Elsewhere)\nRegisterCallResult(1104)\n");
}

// Covers the cloud built-ins on texts and local files, the answers for missing files, and the
// sharing of files.
TEST_F(SteamWrapper, CloudFilesWriteReadAndShare)
{
    StartRunning();
    m_fake.ClearLog();
    // 5.9 is cut to 5, so just "hello" is written, 68656c6c6f in the log.
    EXPECT_EQ(Num("steam_file_write", {Str("save.txt"), Str("hello world"), MakeReal(5.9)}), 1);
    // An existing file is forgotten first; the length never exceeds the text's own.
    EXPECT_EQ(Num("steam_file_write", {Str("save.txt"), Str("hey"), MakeReal(99)}), 1);
    EXPECT_EQ(m_fake.LogText(),
              "FileForget(save.txt)\nFileWrite(save.txt,68656c6c6f)\nSetSyncPlatforms(save.txt,-1)\n"
              "FileForget(save.txt)\nFileWrite(save.txt,686579)\nSetSyncPlatforms(save.txt,-1)\n");
    // Reads back the second write: the asked length of 99 was limited to the three bytes of "hey".
    RValue read = Call("steam_file_read", {Str("save.txt")});
    EXPECT_EQ(TextOf(read), "hey");
    FREE_RValue(&read);
    EXPECT_EQ(Num("steam_file_exists", {Str("save.txt")}), 1);
    EXPECT_EQ(Num("steam_file_persisted", {Str("save.txt")}), 1);
    EXPECT_EQ(Num("steam_file_size", {Str("save.txt")}), 3);
    EXPECT_EQ(Num("steam_get_quota_total"), 1000000);
    // The three bytes of the one stored file are taken off the total.
    EXPECT_EQ(Num("steam_get_quota_free"), 1000000 - 3);
    EXPECT_EQ(Num("steam_is_cloud_enabled_for_app"), 1);

    // A local file from the save area, byte for byte.
    {
        FILE* f = std::fopen((m_save + "local.bin").c_str(), "wb");
        // The zero byte in the middle would end a C string, so this shows that the copy goes by
        // length.
        std::fwrite("a\0b", 1, 3, f);
        std::fclose(f);
    }
    EXPECT_EQ(Num("steam_file_write_file", {Str("copy.bin"), Str("local.bin")}), 1);
    // The length is given on both sides, since a comparison of C strings would stop after "a".
    EXPECT_EQ(std::string(m_fake.CloudFile("copy.bin"), 3), std::string("a\0b", 3));
    EXPECT_EQ(Num("steam_file_write_file", {Str("copy.bin"), Str("missing.bin")}), 0);
    EXPECT_TRUE(Printed("Failed to find local file missing.bin\n")) << s_console;

    EXPECT_EQ(Num("steam_file_share", {Str("save.txt")}), 1);
    EXPECT_TRUE(Printed("Uploading save.txt to cloud...\n")) << s_console;
    // Set between the two shares. The first one keeps its success although both answers arrive in
    // the same step, so the result is fixed when the share is called.
    m_fake.SetShareResult(2);
    EXPECT_EQ(Num("steam_file_share", {Str("copy.bin")}), 1);
    Step();
    EXPECT_TRUE(Printed("File share success\nFile share failed with error: 2\n")) << s_console;
    EXPECT_EQ(Num("steam_file_share", {Str("nothing.txt")}), 0);
    EXPECT_TRUE(Printed("File share failed: \"nothing.txt\" does not exist, must write first\n")) << s_console;

    EXPECT_EQ(Num("steam_file_delete", {Str("save.txt")}), 1);
    EXPECT_EQ(Num("steam_file_exists", {Str("save.txt")}), 0);
    // Cleared so that the exact check below sees nothing but the message of the failed read.
    s_console.clear();
    read = Call("steam_file_read", {Str("save.txt")});
    // A missing file reads as an empty string rather than a number, so scripts can treat the
    // answer as text in any case.
    EXPECT_EQ(KIND_RValue(&read), VALUE_STRING);
    EXPECT_EQ(TextOf(read), "");
    FREE_RValue(&read);
    EXPECT_EQ(s_console, "File read failed: file does not exist\n");
    EXPECT_TRUE(TakeEvents().empty());  // shares raise no event
}

// Names from scripts that would leave the game's folders reach neither the cloud nor the disk.
TEST_F(SteamWrapper, HostileCloudAndWorkshopNamesAreRefused)
{
    StartRunning();
    m_fake.ClearLog();
    // Covers absolute paths, climbing at the start, in the middle and at the end, and the Windows
    // forms with backslash and drive letter, which are refused on this platform too.
    for (const char* name : {"/etc/passwd", "../up.txt", "a/../../b", "..\\win.txt", "C:\\boot.ini", "dir/.."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Num("steam_file_write", {Str(name), Str("x"), MakeReal(1)}), 0);
        EXPECT_EQ(Num("steam_file_exists", {Str(name)}), 0);
        EXPECT_EQ(Num("steam_file_share", {Str(name)}), 0);
        RValue read = Call("steam_file_read", {Str(name)});
        EXPECT_EQ(TextOf(read), "");
        FREE_RValue(&read);
        EXPECT_EQ(Num("steam_ugc_download", {MakeInt64(5), Str(name)}), -1);
        // Printed with the name as the script gave it, so the message can be matched to the call.
        EXPECT_TRUE(Printed(std::string("refusing file name \"") + name + "\"")) << s_console;
    }
    // A name with dots that do not climb is a name like any other.
    EXPECT_EQ(Num("steam_file_write", {Str("v1..2/notes.txt"), Str("x"), MakeReal(1)}), 1);
    // Local files come through the sandbox: nothing outside the game's folders is read.
    EXPECT_EQ(Num("steam_file_write_file", {Str("stolen"), Str("/etc/hostname")}), 0);
    EXPECT_EQ(Num("steam_send_screenshot", {Str("../../../etc/hostname"), MakeReal(4), MakeReal(4)}), -1);
    const std::string log = m_fake.LogText();
    // The whole log is compared: the one accepted name is all that reached the library. In "v1..2"
    // the dots are part of a longer folder name, so nothing climbs.
    EXPECT_EQ(log,
              "FileForget(v1..2/notes.txt)\nFileWrite(v1..2/notes.txt,78)\nSetSyncPlatforms(v1..2/notes.txt,-1)\n");
    Step();
    // The refused downloads answered -1 and must not raise an event later either.
    EXPECT_TRUE(TakeEventMaps().empty());
}

// Follows a query from its creation and its filters to the event's nested list and the release of
// its handle.
TEST_F(SteamWrapper, WorkshopQueryListsItsResults)
{
    PlaceLibrary();
    // The tags decide the outcome: 501, 502 and 504 carry "level" and match, 503 does not.
    m_fake.AddItem(501, "Castle", "level,hard", 4, "", false);
    m_fake.AddItem(502, "Meadow", "level", 4, "", false);
    m_fake.AddItem(503, "Skin", "cosmetic", 4, "", false);
    m_fake.AddItem(504, "unreadable", "level", 4, "", false);
    Start();
    m_fake.ClearLog();
    RValue query = Call("steam_ugc_create_query_all", {MakeReal(0), MakeReal(2), MakeReal(1)});
    ASSERT_EQ(KIND_RValue(&query), VALUE_INT64);
    const int64_t handle = query.v64;
    EXPECT_EQ(Num("steam_ugc_query_add_required_tag", {MakeInt64(handle), Str("level")}), 1);
    // Any number other than zero counts as true: 5 reaches the library as 1.
    EXPECT_EQ(Num("steam_ugc_query_set_return_long_description", {MakeInt64(handle), MakeReal(5)}), 1);
    const double id = Num("steam_ugc_send_query", {MakeInt64(handle)});
    EXPECT_EQ(m_fake.LogText(),
              "CreateQueryAllUGCRequest(0,2,0,480,1)\nAddRequiredTag(level)\nSetReturnLongDescription(1)\n"
              "SendQueryUGCRequest(" +
                  std::to_string(handle) + ")\nRegisterCallResult(3401)\n");
    Step();
    std::vector<int> maps = TakeEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    CDS_Map* m = GetDsMap(maps[0]);
    EXPECT_EQ(Real(m, "id"), id);
    EXPECT_EQ(Text(m, "event_type"), "ugc_query");
    EXPECT_EQ(Real(m, "result"), 1);
    // Both counts come from the library and include the unreadable item, so they are 3 while the
    // list below holds 2. Scripts should go by the list's own size.
    EXPECT_EQ(Real(m, "num_results"), 3);
    EXPECT_EQ(Real(m, "total_matching"), 3);
    EXPECT_EQ(Int64(m, "ugc_query_handle"), handle);
    EXPECT_EQ(Real(m, "cached_data"), 0);
    // The item that cannot be read is left out.
    const int list = int(Real(m, "results_list"));
    ASSERT_EQ(dsListGetSize(list), 2);
    const char* const titles[] = {"Castle", "Meadow"};
    for (int i = 0; i < 2; ++i) {
        // The list holds each item's map as a plain number, which has to be looked up again as a
        // map id.
        CDS_Map* item = GetDsMap(int(dsListGetValueDouble(list, i)));
        ASSERT_NE(item, nullptr);
        // Fixes the number of keys, so that one added or dropped is noticed even though just some
        // are read below.
        EXPECT_EQ(item->Size(), 27);
        EXPECT_EQ(Int64(item, "published_file_id"), 501 + i);
        EXPECT_EQ(Text(item, "title"), titles[i]);
        EXPECT_EQ(Text(item, "description"), std::string("about ") + titles[i]);
        EXPECT_EQ(Int64(item, "steam_id_owner"), int64_t(m_fake.Self()));
        // The account id is the low 32 bits of the 64-bit Steam id.
        EXPECT_EQ(Real(item, "account_id_owner"), double(uint32_t(m_fake.Self())));
        // In the fake an item's file handle is its id plus one, so item 501 has file 502 and
        // mixing up the two keys would show.
        EXPECT_EQ(Int64(item, "handle_file"), 502 + i);
        EXPECT_EQ(Text(item, "filename"), std::string(titles[i]) + ".dat");
        EXPECT_EQ(Real(item, "score"), 0.75);
        EXPECT_EQ(Real(item, "votes_up"), 3);
        EXPECT_EQ(Real(item, "consumer_app_id"), 480);
    }
    // The query's handle is given back by the wrapper once the results have been read; scripts
    // have no part in it.
    EXPECT_NE(m_fake.LogText().find("ReleaseQueryUGCRequest(" + std::to_string(handle) + ")\n"), std::string::npos);
    DestroyDsMap(maps[0]);

    // A query with no match has no list; one the library does not know fails.
    RValue empty = Call("steam_ugc_create_query_user", {MakeReal(0), MakeReal(0), MakeReal(0), MakeReal(1)});
    Num("steam_ugc_query_add_required_tag", {MakeInt64(empty.v64), Str("none")});
    Num("steam_ugc_send_query", {MakeInt64(empty.v64)});
    // A handle the library never gave out. The send still leads to an event, so the script isn't
    // left waiting.
    Num("steam_ugc_send_query", {MakeInt64(empty.v64 + 100)});
    EXPECT_NE(m_fake.LogText().find("CreateQueryUserUGCRequest(" + std::to_string(uint32_t(m_fake.Self())) +
                                    ",0,0,0,0,480,1)\n"),
              std::string::npos);
    Step();
    maps = TakeEventMaps();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(Real(GetDsMap(maps[0]), "result"), 1);
    EXPECT_EQ(Real(GetDsMap(maps[0]), "num_results"), 0);
    // The key is missing altogether when nothing matched, so it has to be tested for before it is
    // used.
    EXPECT_EQ(Value(GetDsMap(maps[0]), "results_list"), nullptr);
    EXPECT_EQ(Real(GetDsMap(maps[1]), "result"), kSteamResultInvalidParam);
    for (int map : maps) DestroyDsMap(map);
}

// Only the array's texts become tags, in order; nothing is sent without one.
TEST_F(SteamWrapper, ItemTagsAreTheArraysTexts)
{
    StartRunning();
    // Builds a script array by hand, with the storage allocated and the kind set before the
    // elements are filled in.
    auto array = [](std::vector<RValue> items) {
        RValue a = MakeUndefined();
        a.pRefArray = ARRAY_RefAlloc();
        a.kind = VALUE_ARRAY;
        a.pRefArray->Resize(int(items.size()));
        for (size_t i = 0; i < items.size(); ++i) a.pRefArray->m_pArray[i] = items[i];
        // The collector frees arrays; none runs here, so the test keeps them reachable.
        static auto* s_kept = new std::vector<RValue>();
        s_kept->push_back(a);
        return a;
    };
    RValue update = Call("steam_ugc_start_item_update", {MakeReal(480), MakeInt64(77)});
    // The fake makes an update handle of ten times the item id, here 770 from 77.
    ASSERT_EQ(Int64Of(update), 770);
    m_fake.ClearLog();
    EXPECT_EQ(
        Num("steam_ugc_set_item_tags", {MakeInt64(770), array({MakeReal(1), Str("level"), MakeReal(2), Str("hard")})}),
        1);
    // An array with no text in it is refused with 0 and, as the log shows, not sent as an empty
    // tag list.
    EXPECT_EQ(Num("steam_ugc_set_item_tags", {MakeInt64(770), array({MakeReal(1), MakeBool(true)})}), 0);
    EXPECT_EQ(Num("steam_ugc_set_item_tags", {MakeInt64(770), array({})}), 0);
    // A bare text is not an array and is refused as well, even though it would make a valid tag.
    EXPECT_EQ(Num("steam_ugc_set_item_tags", {MakeInt64(770), Str("level")}), 0);
    EXPECT_EQ(m_fake.LogText(), "SetItemTags(level|hard)\n");
}

// Takes an item through creation, update, subscription and a details request, then looks at
// failure and progress.
TEST_F(SteamWrapper, WorkshopItemsCreatedUpdatedAndSubscribed)
{
    StartRunning();
    // The content folder lies in the save area and the preview in the game's folder, so finding
    // both shows that either area is searched.
    std::filesystem::create_directories(m_save + "content/sub");
    {
        FILE* f = std::fopen((m_game + "preview.png").c_str(), "wb");
        std::fclose(f);
    }
    m_fake.ClearLog();
    const double create = Num("steam_ugc_create_item", {MakeReal(480), MakeReal(0)});
    // Uses the id the fake will give the new item, before the creation's answer has arrived; the
    // calls don't depend on each other here.
    RValue update = Call("steam_ugc_start_item_update", {MakeReal(480), MakeInt64(9000)});
    const int64_t handle = Int64Of(update);
    EXPECT_EQ(Num("steam_ugc_set_item_title", {MakeInt64(handle), Str("Castle")}), 1);
    EXPECT_EQ(Num("steam_ugc_set_item_visibility", {MakeInt64(handle), MakeReal(2)}), 1);
    EXPECT_EQ(Num("steam_ugc_set_item_content", {MakeInt64(handle), Str("content")}), 1);
    // A folder that doesn't exist answers 0 and leaves no line in the log below.
    EXPECT_EQ(Num("steam_ugc_set_item_content", {MakeInt64(handle), Str("absent")}), 0);
    EXPECT_EQ(Num("steam_ugc_set_item_preview", {MakeInt64(handle), Str("preview.png")}), 1);
    EXPECT_EQ(Num("steam_ugc_set_item_preview", {MakeInt64(handle), Str("absent.png")}), 0);
    EXPECT_TRUE(Printed("ERROR:failed to find content directory absent\n")) << s_console;
    EXPECT_TRUE(Printed("ERROR:failed to find preview file absent.png\n")) << s_console;
    const double submit = Num("steam_ugc_submit_item_update", {MakeInt64(handle), Str("first")});
    const double subscribe = Num("steam_ugc_subscribe_item", {MakeInt64(9000)});
    const double details = Num("steam_ugc_request_item_details", {MakeInt64(123456), MakeReal(60)});
    // Local names reach the library as full paths, while titles and notes go through unchanged.
    EXPECT_EQ(m_fake.LogText(),
              "CreateItem(480,0)\nRegisterCallResult(3403)\nStartItemUpdate(480,9000)\n"
              "SetItemTitle(Castle)\nSetItemVisibility(2)\nSetItemContent(" +
                  m_save + "content)\nSetItemPreview(" + m_game +
                  "preview.png)\nSubmitItemUpdate(90000,first)\nRegisterCallResult(3404)\n"
                  "SubscribeItem(9000)\nRegisterCallResult(1313)\nRequestUGCDetails(123456,60)\n"
                  "RegisterCallResult(3402)\n");
    // All four answers arrive in one step, and their events keep the order of the requests, which
    // the indexes below rely on.
    Step();
    std::vector<int> maps = TakeEventMaps();
    ASSERT_EQ(maps.size(), 4u);
    CDS_Map* m = GetDsMap(maps[0]);
    EXPECT_EQ(Text(m, "event_type"), "ugc_create_item");
    EXPECT_EQ(Real(m, "id"), create);
    EXPECT_EQ(Real(m, "result"), 1);
    EXPECT_EQ(Real(m, "legal_agreement_required"), 1);
    EXPECT_EQ(Int64(m, "published_file_id"), 9000);
    m = GetDsMap(maps[1]);
    EXPECT_EQ(Text(m, "event_type"), "ugc_update_item");
    EXPECT_EQ(Real(m, "id"), submit);
    EXPECT_EQ(Real(m, "legal_agreement_required"), 0);
    m = GetDsMap(maps[2]);
    EXPECT_EQ(Text(m, "event_type"), "ugc_subscribe_item");
    EXPECT_EQ(Real(m, "id"), subscribe);
    EXPECT_EQ(Int64(m, "published_file_id"), 9000);
    // An item that does not exist: its own failure code and no item keys.
    m = GetDsMap(maps[3]);
    EXPECT_EQ(Text(m, "event_type"), "ugc_item_details");
    EXPECT_EQ(Real(m, "id"), details);
    EXPECT_EQ(Real(m, "result"), 9);
    EXPECT_EQ(Real(m, "cached_data"), 1);
    // The four keys are event_type, id, result and cached_data; no item key is filled with an
    // invented value.
    EXPECT_EQ(m->Size(), 4);
    for (int map : maps) DestroyDsMap(map);

    // An I/O failure still raises the event, with result 0.
    m_fake.FailNextCalls(1);
    Num("steam_ugc_unsubscribe_item", {MakeInt64(9000)});
    Step();
    maps = TakeEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(Text(GetDsMap(maps[0]), "event_type"), "ugc_unsubscribe_item");
    EXPECT_EQ(Real(GetDsMap(maps[0]), "result"), 0);
    DestroyDsMap(maps[0]);

    const int progress = dsMapCreate();
    // The call still succeeds for a status the wrapper has no name for; just the text says
    // "unknown".
    m_fake.SetUpdateStatus(7);
    EXPECT_EQ(Num("steam_ugc_get_item_update_progress", {MakeInt64(handle), MakeReal(progress)}), 1);
    EXPECT_EQ(Text(GetDsMap(progress), "status_string"), "unknown");
    m_fake.SetUpdateStatus(3);
    // The same map is filled again, so the new text replaces "unknown".
    Num("steam_ugc_get_item_update_progress", {MakeInt64(handle), MakeReal(progress)});
    EXPECT_EQ(Text(GetDsMap(progress), "status_string"), "UploadingContent");
    EXPECT_EQ(Real(GetDsMap(progress), "bytes_processed"), 40);
    EXPECT_EQ(Real(GetDsMap(progress), "bytes_total"), 100);
    DestroyDsMap(progress);
}

// Installed items' folders become readable through the sandbox, never writable; a folder the
// library reports that would open more than the item is not admitted.
TEST_F(SteamWrapper, InstalledItemFoldersAreReadableOnly)
{
    // Beside the game and save folders, not inside them, so access to these files can come from
    // nothing but the admitted item folders.
    const std::string items = m_root + "/workshop/";
    std::filesystem::create_directories(items + "601");
    std::filesystem::create_directories(items + "602");
    PlaceLibrary();
    m_fake.AddItem(601, "Castle", "level", 4, (items + "601").c_str(), true);
    // Adding 2 to the state marks a legacy item, which the wrapper later reports as legacy_item 1.
    m_fake.AddItem(602, "Old", "level", 4 | 2, (items + "602/old.bin").c_str(), true);
    m_fake.AddItem(603, "Root", "level", 4, "/", true);
    // Climbs from the item's folder to the test's root, which would open the game and save folders
    // along with everything else there.
    m_fake.AddItem(604, "Climb", "level", 4, (items + "601/../..").c_str(), true);
    // Started after the items are in place, because the start is what lists the subscribed ones.
    Start();
    EXPECT_TRUE(Printed("Found 4 subscribed items\n")) << s_console;
    EXPECT_TRUE(Printed("Adding Workshop Item to whitelist: " + items + "601/\n")) << s_console;
    // A legacy item's path is a file: its folder is admitted.
    EXPECT_TRUE(Printed("Adding Workshop Item to whitelist: " + items + "602/\n")) << s_console;
    EXPECT_TRUE(Printed("Not adding Workshop Item folder to whitelist: \"/\"\n")) << s_console;
    EXPECT_TRUE(Printed("Not adding Workshop Item folder to whitelist: \"" + items + "601/../..\"\n")) << s_console;

    const std::string file = items + "601/map.txt";
    // The same path resolves for reading and gives "" for writing.
    EXPECT_EQ(LoadSave::BundleFileName(file.c_str()), file);
    EXPECT_EQ(LoadSave::SaveFileName(file.c_str()), "");
    // "6010" begins with the admitted "601". It stays closed because the admitted path ends in a
    // separator.
    EXPECT_EQ(LoadSave::BundleFileName((items + "6010/x").c_str()), "");
    EXPECT_EQ(LoadSave::BundleFileName((m_root + "/other.txt").c_str()), "");

    // Asked again, an item already admitted adds nothing.
    s_console.clear();
    const int info = dsMapCreate();
    EXPECT_EQ(Num("steam_ugc_get_item_install_info", {MakeInt64(602), MakeReal(info)}), 1);
    EXPECT_EQ(s_console, "");
    EXPECT_EQ(Real(GetDsMap(info), "legacy_item"), 1);
    EXPECT_EQ(Real(GetDsMap(info), "size_on_disk"), 4096);
    // The script gets the path as the library reported it, the file itself for a legacy item, not
    // the folder that was admitted.
    EXPECT_EQ(Text(GetDsMap(info), "folder"), items + "602/old.bin");
    EXPECT_EQ(Num("steam_ugc_get_item_install_info", {MakeInt64(999), MakeReal(info)}), 0);
    // A failed query empties the map, so the values of item 602 can't be taken for those of 999.
    EXPECT_EQ(GetDsMap(info)->Size(), 0);
    EXPECT_EQ(Num("steam_ugc_get_item_update_info", {MakeInt64(601), MakeReal(info)}), 1);
    EXPECT_EQ(Real(GetDsMap(info), "is_installed"), 1);
    EXPECT_EQ(Real(GetDsMap(info), "is_legacy"), 0);
    EXPECT_EQ(Real(GetDsMap(info), "bytes_downloaded"), 5);
    DestroyDsMap(info);

    // The count includes the two items whose folders were not admitted; they are still subscribed.
    EXPECT_EQ(Num("steam_ugc_num_subscribed_items"), 4);
    const int list = dsListCreate();
    EXPECT_EQ(Num("steam_ugc_get_subscribed_items", {MakeReal(list)}), 4);
    const RValue* first = F_DsListGetCDS(list)->GetValue(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Int64Of(*first), 601);
    DestroyDsList(list);

    // Callbacks for this game raise events without an id; another game's are ignored.
    m_fake.QueueCallback(3405, 605, 999);
    // Queued after the foreign callback, so the two events that do arrive also show that an
    // ignored one doesn't stop those behind it.
    m_fake.QueueCallback(1321, 601, 480);
    m_fake.QueueCallback(3405, 601, 480);
    Step();
    std::vector<int> maps = TakeEventMaps();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(Text(GetDsMap(maps[0]), "event_type"), "ugc_item_subscribed");
    EXPECT_EQ(Text(GetDsMap(maps[1]), "event_type"), "ugc_item_installed");
    EXPECT_EQ(Int64(GetDsMap(maps[1]), "published_file_id"), 601);
    // Nothing in the script asked for these events, so there is no request id to give.
    EXPECT_EQ(Value(GetDsMap(maps[1]), "id"), nullptr);
    for (int map : maps) DestroyDsMap(map);
}

TEST_F(SteamWrapper, DownloadLandsInTheSaveArea)
{
    StartRunning();
    m_fake.ClearLog();
    const double id = Num("steam_ugc_download", {MakeInt64(4242), Str("levels/one.dat")});
    // The library is given the full path inside the save folder.
    EXPECT_EQ(m_fake.LogText(),
              "UGCDownloadToLocation(4242," + m_save + "levels/one.dat,0)\nRegisterCallResult(1317)\n");
    Step();
    std::vector<int> maps = TakeEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    CDS_Map* m = GetDsMap(maps[0]);
    EXPECT_EQ(Text(m, "event_type"), "ugc_download");
    EXPECT_EQ(Real(m, "id"), id);
    EXPECT_EQ(Real(m, "result"), 1);
    EXPECT_EQ(Text(m, "original_filename"), "remote_4242.dat");
    // The event names the target as the script wrote it, not the full path used for the download.
    EXPECT_EQ(Text(m, "dest_filename"), "levels/one.dat");
    EXPECT_EQ(Int64(m, "ugc_handle"), 4242);
    DestroyDsMap(maps[0]);
}

TEST_F(SteamWrapper, OverlayScreenshotsAndAccount)
{
    StartRunning();
    m_fake.ClearLog();
    // 6 and -1 lie just outside the range of dialogs and are refused without a library call; 5 is
    // the last that is accepted.
    EXPECT_EQ(Num("steam_activate_overlay", {MakeReal(6)}), 0);
    EXPECT_EQ(Num("steam_activate_overlay", {MakeReal(-1)}), 0);
    EXPECT_EQ(Num("steam_activate_overlay", {MakeReal(5)}), 1);
    // The app id is cut to a whole number, 480 from 480.7.
    EXPECT_EQ(Num("steam_activate_overlay_store", {MakeReal(480.7)}), 1);
    EXPECT_EQ(Num("steam_activate_overlay_user", {Str("steamid"), MakeInt64(42)}), 1);
    EXPECT_EQ(Num("steam_activate_overlay_browser", {Str("https://example.org/")}), 1);
    EXPECT_EQ(m_fake.LogText(),
              "ActivateGameOverlay(Achievements)\nActivateGameOverlayToStore(480)\n"
              "ActivateGameOverlayToUser(steamid)\nActivateGameOverlayToWebPage(https://example.org/)\n");
    EXPECT_EQ(Num("steam_is_overlay_activated"), 0);
    // The state follows the client's callback and changes in the step that delivers it, not when a
    // script opens an overlay.
    m_fake.QueueCallback(331, 1, 0);
    Step();
    EXPECT_EQ(Num("steam_is_overlay_activated"), 1);
    EXPECT_TRUE(Printed("Steam overlay now active\n")) << s_console;
    m_fake.QueueCallback(331, 0, 0);
    Step();
    EXPECT_EQ(Num("steam_is_overlay_activated"), 0);

    EXPECT_EQ(Num("steam_is_screenshot_requested"), 0);
    m_fake.QueueCallback(2302, 0, 0);
    Step();
    // Reading the flag clears it, so one request from the client is answered once; the second call
    // gives 0.
    EXPECT_EQ(Num("steam_is_screenshot_requested"), 1);
    EXPECT_EQ(Num("steam_is_screenshot_requested"), 0);
    {
        // An empty file is enough, since the wrapper needs to find it but not to read an image.
        FILE* f = std::fopen((m_save + "shot.png").c_str(), "wb");
        std::fclose(f);
    }
    m_fake.ClearLog();
    // 300 is the handle the fake gives the screenshot and is passed on to the script; a file that
    // can't be found gives -1 instead.
    EXPECT_EQ(Num("steam_send_screenshot", {Str("shot.png"), MakeReal(640), MakeReal(480)}), 300);
    EXPECT_EQ(m_fake.LogText(), "AddScreenshotToLibrary(" + m_save + "shot.png,null,640,480)\n");
    EXPECT_EQ(Num("steam_send_screenshot", {Str("none.png"), MakeReal(640), MakeReal(480)}), -1);
    EXPECT_TRUE(Printed("steam_send_screenshot: failed to find file none.png\n")) << s_console;

    RValue name = Call("steam_get_persona_name");
    EXPECT_EQ(TextOf(name), "Player One");
    FREE_RValue(&name);
    RValue language = Call("steam_current_game_language", {MakeReal(0)});
    EXPECT_EQ(TextOf(language), "english");
    FREE_RValue(&language);
    RValue id = Call("steam_get_user_steam_id");
    EXPECT_EQ(Int64Of(id), int64_t(m_fake.Self()));
    EXPECT_EQ(Num("steam_get_user_account_id"), double(uint32_t(m_fake.Self())));
    EXPECT_EQ(Num("steam_get_app_id"), 480);
    EXPECT_EQ(Num("steam_is_user_logged_on"), 1);
    // 0 is the client's own answer here; a stopped wrapper would give -1.
    EXPECT_EQ(Num("steam_is_overlay_enabled"), 0);
}

// A publication waits for its shares; a failed preview share publishes nothing and leaves the
// way open for the next one.
TEST_F(SteamWrapper, WorkshopPublishWaitsForItsShares)
{
    StartRunning();
    // Both files have to be in the cloud first, since publishing works on cloud files and refuses
    // a name it can't find there.
    Num("steam_file_write", {Str("level.dat"), Str("data"), MakeReal(4)});
    Num("steam_file_write", {Str("preview.png"), Str("png"), MakeReal(3)});
    EXPECT_EQ(Steam_RemoteStorage_PublishWorkshopFile("missing.dat", "", "T", "D"), 0);
    EXPECT_TRUE(Printed("Write file \"missing.dat\" to remote storage first\n")) << s_console;
    m_fake.ClearLog();
    // Makes the shares fail that the next publication begins with; 1 below sets them to succeed
    // again.
    m_fake.SetShareResult(5);
    EXPECT_EQ(Steam_RemoteStorage_PublishWorkshopFile("level.dat", "preview.png", "Castle", "Big"), 1);
    // One publication at a time: the first is still waiting for its shares, so this one is turned
    // away.
    EXPECT_EQ(Steam_RemoteStorage_PublishWorkshopFile("level.dat", "", "Castle", "Big"), 0);
    EXPECT_TRUE(Printed("Workshop publish already in progress...\n")) << s_console;
    Step();
    EXPECT_TRUE(Printed("File share failed with error: 5\n")) << s_console;
    EXPECT_EQ(m_fake.LogText().find("PublishWorkshopFile"), std::string::npos);
    m_fake.SetShareResult(1);
    // Accepted now, which shows that the failed attempt cleared its "in progress" state.
    EXPECT_EQ(Steam_RemoteStorage_PublishWorkshopFile("level.dat", "", "Castle", "Big"), 1);
    // The first step completes the share and sends the publication, the second brings its result.
    Step(2);
    EXPECT_NE(m_fake.LogText().find("PublishWorkshopFile(level.dat,,480,Castle,Big,0,none,0)\n"), std::string::npos)
        << m_fake.LogText();
    EXPECT_TRUE(Printed("workshop publish success\n")) << s_console;
}

// Calls still in flight at quit are released, and nothing of them is left behind.
TEST_F(SteamWrapper, ShutdownReleasesPendingCalls)
{
    StartRunning();
    m_fake.AddBoard("Marathon", 2);
    // Starts a find that is never answered, because no step runs before the shutdown.
    Num("steam_upload_score", {Str("Marathon"), MakeReal(1)});
    // Waits for the same find, so only one call is bound to the library when the shutdown begins.
    Num("steam_download_scores", {Str("Marathon"), MakeReal(1), MakeReal(5)});
    m_fake.ClearLog();
    Steam_Shutdown();
    // The pending find, 1104, is unbound before Shutdown. Answers delivered later would otherwise
    // reach objects that no longer exist.
    EXPECT_EQ(m_fake.LogText(),
              "UnregisterCallback(1101)\nUnregisterCallback(1103)\nUnregisterCallback(1102)\n"
              "UnregisterCallResult(1104)\nUnregisterCallback(2302)\nUnregisterCallback(331)\n"
              "UnregisterCallback(3405)\nUnregisterCallback(1322)\nUnregisterCallback(1321)\nShutdown\n");
    EXPECT_EQ(m_fake.Pending(), 2);  // the statistics and the find, never delivered now
    EXPECT_FALSE(Steam_IsInitialised());
    // A request after the shutdown gets the stopped answer.
    EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(2)}), -1);
}

}  // namespace
