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

#include "runner/core/console.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/buffer.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_native.h"
#include "runner/data/map.h"
#include "runner/data/sandbox.h"
#include "runner/net/async_events.h"
#include "runner/net/http_requests.h"
#include "runner/net/steam.h"
#include "runner/net/steam_builtins.h"
#include "runner/net/steam_userstats.h"
#include "tests/net/completed_events.h"
#include "tests/net/steam_fake/fake_steam_control.h"

namespace {

std::string s_console;
void Sink(const char* text, bool) { s_console += text; }
bool Printed(const std::string& text) { return s_console.find(text) != std::string::npos; }

// One Steam event as scripts read it from async_load; a number stands as its decimal text.
struct SEvent {
    std::string type, name, entries, persona;
    double id = -99, status = -99, entryCount = -99, success = -99, updated = -99, postId = -99, score = -99;
    bool nameIsNumber = false, entriesIsNumber = false;
    int64_t steamId = 0;
};

const RValue* Value(CDS_Map* m, const char* key)
{
    RValue k = MakeUndefined();
    VXCreateString(&k, key);
    CDS_MapNode* n = m->Find(&k);
    FREE_RValue(&k);
    return n ? &n->value : nullptr;
}
double Real(CDS_Map* m, const char* key)
{
    const RValue* v = Value(m, key);
    return v && KIND_RValue(v) == VALUE_REAL ? v->val : -99;
}
std::string Text(CDS_Map* m, const char* key)
{
    const RValue* v = Value(m, key);
    const char* t = v && KIND_RValue(v) == VALUE_STRING ? VXStringText(v) : nullptr;
    return t ? t : "";
}

// Every finished request's Steam event, oldest first; pending downloads stay.
std::vector<SEvent> TakeEvents()
{
    std::vector<SEvent> out;
    DispatchCompletedEvents([&](int number, int map) {
        CDS_Map* m = number == kSteamAsyncEvent ? GetDsMap(map) : nullptr;
        if (!m) return;
        SEvent e;
        e.type = Text(m, "event_type");
        e.id = Real(m, "id");
        e.status = Real(m, "status");
        e.name = Text(m, "lb_name");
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
    });
    return out;
}

// A built-in by name, as a compiled game calls it.
RValue Call(const char* name, std::vector<RValue> args = {})
{
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    RValue result = MakeReal(-777);
    if (id >= 0) the_functions[id].f_routine(result, nullptr, nullptr, int(args.size()), args.data());
    for (RValue& a : args) FREE_RValue(&a);
    return result;
}
double Num(const char* name, std::vector<RValue> args = {})
{
    RValue r = Call(name, std::move(args));
    const double d = KIND_RValue(&r) == VALUE_REAL ? r.val : -12345;
    FREE_RValue(&r);
    return d;
}
RValue Str(const char* text)
{
    RValue v = MakeUndefined();
    VXCreateString(&v, text);
    return v;
}

class SteamWrapper : public ::testing::Test {
protected:
    std::string m_root, m_game, m_save;
    fake_steam::Controls m_fake;

    void SetUp() override
    {
        g_pConsoleSink = Sink;
        s_console.clear();
        std::string pattern = testing::TempDir() + "/steam_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        UseFolders(m_root + "/game/", m_root + "/save/");
        // Given by the shell: no "steam_appid.txt" is written beside the test executable.
        g_SteamAppId = -480;
    }
    void TearDown() override
    {
        Steam_Shutdown();
        HTTP_FreeAll();
        g_pConsoleSink = nullptr;
        std::filesystem::remove_all(m_root);
    }

    void UseFolders(const std::string& game, const std::string& save)
    {
        m_game = game;
        m_save = save;
        std::filesystem::create_directories(m_game);
        std::filesystem::create_directories(m_save);
        Files_SetFolders(m_game, m_game, m_save);
    }

    // The fake in the game's folder, opened by the test first so it can be set up.
    void PlaceLibrary(const char* built = VX_FAKE_STEAM)
    {
        const std::string to = m_game + kSteamLibraryName;
        std::filesystem::copy_file(built, to);
        ASSERT_TRUE(fake_steam::Open(to, m_fake));
    }

    // Starts the wrapper and registers the built-ins, as the runner's registration does.
    void Start() { InitSteamFunctions(); }
    void StartRunning()
    {
        PlaceLibrary();
        Start();
        ASSERT_TRUE(Steam_IsInitialised()) << s_console;
    }
    void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) Steam_Process();
    }

    // What every built-in answers while the wrapper is not running.
    void ExpectStoppedValues()
    {
        EXPECT_FALSE(Steam_IsInitialised());
        EXPECT_EQ(Num("steam_initialised"), 0);
        EXPECT_EQ(Num("steam_stats_ready"), -1);
        EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(10)}), -1);
        EXPECT_EQ(Num("steam_download_scores", {Str("Marathon"), MakeReal(1), MakeReal(10)}), -1);
        EXPECT_EQ(Num("steam_set_achievement", {Str("ACH")}), -1);
        EXPECT_EQ(Num("steam_get_stat_int", {Str("games")}), -1);
        EXPECT_EQ(Num("steam_create_leaderboard", {Str("Marathon"), MakeReal(2), MakeReal(1)}), -1);
        EXPECT_EQ(Num("steam_get_user_persona_name", {MakeReal(42)}), 0);
        // The resets leave the result as the caller prepared it.
        EXPECT_EQ(Num("steam_reset_all_stats"), -777);
        Steam_Process();
        EXPECT_TRUE(TakeEvents().empty());
    }
};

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
    EXPECT_EQ(m_fake.Versions(), versions);
    EXPECT_EQ(m_fake.LogText(),
              "InitSafe\nRegisterCallback(1102)\nRegisterCallback(1103)\nRegisterCallback(1101)\n"
              "RequestCurrentStats\n");
    // Nothing beside the executable: the first place's two lines, then the game's folder.
    EXPECT_TRUE(Printed("Steam being initialised with appId 480\n")) << s_console;
    EXPECT_TRUE(Printed("Error: Failed to load libsteam_api.so from  ")) << s_console;
    EXPECT_TRUE(Printed("dlerror:")) << s_console;
    EXPECT_TRUE(Printed("fake client: warnings reach the runner\n")) << s_console;
    EXPECT_TRUE(Printed("LoadSteamLib and _steamInit both ok\n")) << s_console;
    EXPECT_EQ(Num("steam_initialised"), 1);

    s_console.clear();
    Steam_Init();
    EXPECT_EQ(s_console, "Steam already initialised\n");

    Steam_Shutdown();
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_NE(m_fake.LogText().find("UnregisterCallback(1101)\nUnregisterCallback(1103)\nUnregisterCallback(1102)\n"
                                    "Shutdown\n"),
              std::string::npos)
        << m_fake.LogText();
    EXPECT_TRUE(Printed("Steam_Shutdown1\n") && Printed("Steam_Shutdown9\n")) << s_console;
}

TEST_F(SteamWrapper, AbsentLibraryRunsWithoutIt)
{
    Start();
    EXPECT_TRUE(Printed("Failed LoadSteamLib() call: Error loading libsteam_api.so\n")) << s_console;
    EXPECT_TRUE(Printed("SteamInit failed: Error loading libsteam_api.so\n")) << s_console;
    ExpectStoppedValues();
    s_console.clear();
    Steam_Init();
    EXPECT_EQ(s_console, "Steam already initialised\n");
    s_console.clear();
    Steam_Shutdown();
    EXPECT_EQ(s_console, "Not shutting down steam as it is not initialised\n");
}

TEST_F(SteamWrapper, FailedInitRunsWithoutIt)
{
    PlaceLibrary();
    m_fake.SetInitResult(false);
    Start();
    EXPECT_TRUE(Printed("Steam - SteamAPI_InitSafe\nSteamAPI_InitSafe() failed\n")) << s_console;
    EXPECT_TRUE(Printed("SteamInit failed: ")) << s_console;
    EXPECT_EQ(m_fake.LogText(), "InitSafe\n");
    ExpectStoppedValues();
}

TEST_F(SteamWrapper, LibraryWithoutInitSafeIsRefused)
{
    PlaceLibrary(VX_FAKE_STEAM_WITHOUT_INIT_SAFE);
    Start();
    EXPECT_TRUE(Printed("ERROR: Failed to find function SteamAPI_InitSafe :error ")) << s_console;
    EXPECT_TRUE(Printed("SteamInit failed: libsteam_api.so lacks entry points the runner calls\n")) << s_console;
    EXPECT_EQ(m_fake.LogText(), "");
    ExpectStoppedValues();
}

TEST_F(SteamWrapper, MissingInterfaceRefusesTheClient)
{
    PlaceLibrary();
    m_fake.RefuseInterface(kSteamUgcVersion);
    Start();
    EXPECT_TRUE(Printed("Steam - interface STEAMUGC_INTERFACE_VERSION007 is not available\n")) << s_console;
    EXPECT_EQ(m_fake.LogText(), "InitSafe\nShutdown\n");
    ExpectStoppedValues();
}

// A folder scripts can write is never searched for code.
TEST_F(SteamWrapper, GameFolderInsideTheSaveFolderIsNotSearched)
{
    UseFolders(m_save + "downloaded/", m_save);
    PlaceLibrary();
    Start();
    EXPECT_TRUE(Printed("Not loading libsteam_api.so from " + m_game + ": the game can write there\n")) << s_console;
    EXPECT_EQ(m_fake.LogText(), "");
    ExpectStoppedValues();
}

TEST_F(SteamWrapper, TwoUploadsToANewBoardShareOneFind)
{
    StartRunning();
    m_fake.AddBoard("Marathon", 2);
    Step();  // the statistics arrive
    m_fake.ClearLog();
    EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(100)}), 1);
    // A forced update waiting for its board is sent keeping the best score.
    EXPECT_EQ(Num("steam_upload_score_ext", {Str("Marathon"), MakeReal(200), MakeBool(true)}), 2);
    EXPECT_EQ(m_fake.LogText(), "FindLeaderboard(Marathon)\nRegisterCallResult(1104)\n");
    Step();
    EXPECT_TRUE(Printed("found leaderboard: Marathon\n")) << s_console;
    EXPECT_TRUE(Printed("Sending queued LB post: Marathon, 200 \nSending queued LB post: Marathon, 100 \n"))
        << s_console;
    Step();
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(m_fake.LogText(),
              "FindLeaderboard(Marathon)\nRegisterCallResult(1104)\nUploadLeaderboardScore(Marathon,1,200,[])\n"
              "RegisterCallResult(1106)\nUploadLeaderboardScore(Marathon,1,100,[])\nRegisterCallResult(1106)\n");
    for (const SEvent& e : events) {
        EXPECT_EQ(e.type, "leaderboard_upload");
        EXPECT_EQ(e.name, "Marathon");
        EXPECT_EQ(e.success, 1);
        EXPECT_EQ(e.id, -99);  // no "id" key
    }
    EXPECT_EQ(events[0].postId, 2);
    EXPECT_EQ(events[0].score, 200);
    EXPECT_EQ(events[0].updated, 1);
    EXPECT_EQ(events[1].postId, 1);
    EXPECT_EQ(events[1].score, 100);
    EXPECT_EQ(events[1].updated, 0);
    // The board is known now: the next upload goes out at once, forced as asked.
    m_fake.ClearLog();
    EXPECT_EQ(Num("steam_upload_score_ext", {Str("Marathon"), MakeReal(50), MakeBool(true)}), 3);
    EXPECT_EQ(m_fake.LogText(), "UploadLeaderboardScore(Marathon,2,50,[])\nRegisterCallResult(1106)\n");
}

// A found board that answers with an I/O failure is asked again.
TEST_F(SteamWrapper, FindRetriedAfterAnIoFailure)
{
    StartRunning();
    m_fake.AddBoard("Sprint", 1);
    m_fake.FailNextCalls(1);
    EXPECT_EQ(Num("steam_upload_score", {Str("Sprint"), MakeReal(61)}), 1);
    Step();
    EXPECT_TRUE(Printed("IO Error finding leaderboard \"Sprint\" - retrying\n")) << s_console;
    Step(2);
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].success, 1);
    EXPECT_EQ(events[0].score, 61);
}

TEST_F(SteamWrapper, DownloadTextIsExactJson)
{
    StartRunning();
    const int32_t details[] = {1, 2, 3};
    const int32_t allBits[] = {-1};
    m_fake.AddRow("Marathon", 11, "Ann \"the\" \\Quick\\", 900, details, 3);
    m_fake.AddRow("Marathon", 12, "Bo\nb\t\x01\x1f!", 800, nullptr, 0);
    m_fake.AddRow("Marathon", 13, "Zo\xc3\xab \xe6\x97\xa5", 700, allBits, 1);
    const double id = Num("steam_download_scores", {Str("Marathon"), MakeReal(1), MakeReal(10)});
    EXPECT_GE(id, 0);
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

TEST_F(SteamWrapper, DownloadKeepsAHundredRows)
{
    StartRunning();
    for (int i = 0; i < 150; ++i) m_fake.AddRow("Big", uint64_t(1000 + i), "p", 5000 - i, nullptr, 0);
    Num("steam_download_scores", {Str("Big"), MakeReal(1), MakeReal(200)});
    Step(2);
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].entryCount, 100);
    size_t rows = 0;
    for (size_t at = 0; (at = events[0].entries.find("{ \"name\"", at)) != std::string::npos; ++at) ++rows;
    EXPECT_EQ(rows, 100u);
    EXPECT_NE(events[0].entries.find("\"score\":4901 , \"rank\":100 }\n]}"), std::string::npos);
}

// A board that does not exist: its queued download fails, its queued upload goes silently.
TEST_F(SteamWrapper, UnknownBoardFailsTheDownload)
{
    StartRunning();
    EXPECT_EQ(Num("steam_upload_score", {Str("Nowhere"), MakeReal(5)}), 1);
    const double id = Num("steam_download_scores_around_user", {Str("Nowhere"), MakeReal(-2), MakeReal(2)});
    Step(2);
    EXPECT_TRUE(Printed("Failed to find leaderboard \"Nowhere\"\n")) << s_console;
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "leaderboard_download");
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].status, -1);
    EXPECT_TRUE(events[0].nameIsNumber);
    EXPECT_TRUE(events[0].entriesIsNumber);
    EXPECT_EQ(events[0].entryCount, 0);
    // The record went with the board: a later request starts a new find.
    m_fake.ClearLog();
    Num("steam_upload_score", {Str("Nowhere"), MakeReal(6)});
    EXPECT_EQ(m_fake.LogText(), "FindLeaderboard(Nowhere)\nRegisterCallResult(1104)\n");
}

TEST_F(SteamWrapper, UploadDetailsComeFromTheBuffer)
{
    StartRunning();
    EXPECT_EQ(Num("steam_create_leaderboard", {Str("Board"), MakeReal(2), MakeReal(1)}), 1);
    Step();
    const int buffer = CreateBuffer(512, eBuffer_Format_Fixed, 1);
    IBuffer* b = GetIBuffer(buffer);
    for (int i = 0; i < 512; ++i) b->data[i] = uint8_t(i + 1);
    b->position = 5;
    m_fake.ClearLog();
    Num("steam_upload_score_buffer", {Str("Board"), MakeReal(10), MakeReal(buffer)});
    EXPECT_EQ(m_fake.LogText(), "UploadLeaderboardScore(Board,1,10,[67305985 5])\nRegisterCallResult(1106)\n");

    b->position = 300;
    m_fake.ClearLog();
    Num("steam_upload_score_buffer_ext", {Str("Board"), MakeReal(11), MakeReal(buffer), MakeBool(true)});
    EXPECT_TRUE(Printed("steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n"))
        << s_console;
    const std::string log = m_fake.LogText();
    const std::string values = log.substr(log.find('[') + 1, log.find(']') - log.find('[') - 1);
    EXPECT_EQ(std::count(values.begin(), values.end(), ' ') + 1, 64) << log;
    EXPECT_EQ(log.rfind("UploadLeaderboardScore(Board,2,11,[67305985 134678021 ", 0), 0u) << log;

    Num("steam_upload_score_buffer", {Str("Board"), MakeReal(12), MakeReal(buffer + 50)});
    EXPECT_TRUE(Printed("buffer index " + std::to_string(buffer + 50) + " does not exist - no data will be uploaded\n"))
        << s_console;
}

TEST_F(SteamWrapper, StatisticsAndAchievementsRoundTrip)
{
    StartRunning();
    // Nothing is set before the statistics have arrived.
    EXPECT_EQ(Num("steam_stats_ready"), 0);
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
    EXPECT_EQ(Num("steam_set_stat_int", {Str("games"), MakeReal(7.9)}), 1);
    EXPECT_EQ(Num("steam_get_stat_int", {Str("games")}), 7);
    EXPECT_EQ(Num("steam_set_stat_float", {Str("best"), MakeReal(2.5)}), 1);
    EXPECT_EQ(Num("steam_get_stat_float", {Str("best")}), 2.5);
    EXPECT_EQ(Num("steam_set_stat_avg_rate", {Str("rate"), MakeReal(10), MakeReal(4)}), 1);
    EXPECT_EQ(Num("steam_get_stat_avg_rate", {Str("rate")}), 2.5);
    EXPECT_EQ(Num("steam_get_stat_int", {Str("unknown")}), 0);

    // The changes are stored once, by the next step.
    s_console.clear();
    Step(2);
    EXPECT_EQ(s_console, "StoreStats called\nStoreStats - success\n");

    // A refused store is tried again on the next step.
    m_fake.RefuseStores(1);
    Num("steam_set_stat_int", {Str("games"), MakeReal(8)});
    s_console.clear();
    Step();
    EXPECT_EQ(s_console, "StoreStats called\n");
    Step();
    EXPECT_EQ(s_console, "StoreStats called\nStoreStats called\n");
    Step(2);
    EXPECT_EQ(s_console, "StoreStats called\nStoreStats called\nStoreStats - success\n");

    RValue kept = Call("steam_reset_all_stats_achievements");
    EXPECT_EQ(kept.val, 1);
    EXPECT_EQ(Num("steam_get_stat_int", {Str("games")}), 0);
    EXPECT_NE(m_fake.LogText().find("ResetAllStats(1)\n"), std::string::npos);
}

// Statistics for another game, or a refused request, leave them unavailable.
TEST_F(SteamWrapper, StatisticsOnlyFromThisGame)
{
    PlaceLibrary();
    m_fake.SetStatsResult(2);
    Start();
    Step();
    EXPECT_TRUE(Printed("RequestStats - failed: 2\n")) << s_console;
    m_fake.QueueStatsReceived(999, 1);
    Step();
    EXPECT_EQ(Num("steam_stats_ready"), 0);
    EXPECT_FALSE(Printed("Received stats"));
}

TEST_F(SteamWrapper, NotLoggedOnSendsNothing)
{
    PlaceLibrary();
    m_fake.SetLoggedOn(false);
    Start();
    m_fake.ClearLog();
    EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(10)}), -1);
    EXPECT_EQ(Num("steam_create_leaderboard", {Str("Marathon"), MakeReal(2), MakeReal(1)}), 0);
    EXPECT_EQ(Num("steam_download_friends_scores", {Str("Marathon")}), -1);
    EXPECT_TRUE(Printed("Upload score failed: must be logged on\n")) << s_console;
    EXPECT_TRUE(Printed("Download scores failed: must be logged on\n")) << s_console;
    Step(2);
    EXPECT_EQ(m_fake.LogText(), "");
    EXPECT_TRUE(TakeEvents().empty());
}

// The persona event carries the id the call answered, and the next request gets the next id.
TEST_F(SteamWrapper, PersonaEventKeepsItsOneId)
{
    StartRunning();
    m_fake.SetPersona(42, "Friend");
    const double id = Num("steam_get_user_persona_name", {MakeInt64(42)});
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
    Step();
    m_fake.ClearLog();
    m_fake.UnstartedNextCalls(3);
    const double id = Num("steam_download_scores", {Str("Marathon"), MakeReal(1), MakeReal(5)});
    EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(3)}), 1);
    EXPECT_EQ(Num("steam_upload_score", {Str("Elsewhere"), MakeReal(4)}), 2);
    EXPECT_EQ(m_fake.LogText(),
              "DownloadLeaderboardEntries(Marathon,0,1,5)\nUploadLeaderboardScore(Marathon,1,3,[])\n"
              "FindLeaderboard(Elsewhere)\n");
    Step(2);
    std::vector<SEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].status, -1);
    m_fake.ClearLog();
    Num("steam_upload_score", {Str("Elsewhere"), MakeReal(5)});
    EXPECT_EQ(m_fake.LogText(), "FindLeaderboard(Elsewhere)\nRegisterCallResult(1104)\n");
}

// Calls still in flight at quit are released, and nothing of them is left behind.
TEST_F(SteamWrapper, ShutdownReleasesPendingCalls)
{
    StartRunning();
    m_fake.AddBoard("Marathon", 2);
    Num("steam_upload_score", {Str("Marathon"), MakeReal(1)});
    Num("steam_download_scores", {Str("Marathon"), MakeReal(1), MakeReal(5)});
    m_fake.ClearLog();
    Steam_Shutdown();
    EXPECT_EQ(m_fake.LogText(),
              "UnregisterCallback(1101)\nUnregisterCallback(1103)\nUnregisterCallback(1102)\n"
              "UnregisterCallResult(1104)\nShutdown\n");
    EXPECT_EQ(m_fake.Pending(), 2);  // the statistics and the find, never delivered now
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_EQ(Num("steam_upload_score", {Str("Marathon"), MakeReal(2)}), -1);
}

}  // namespace
