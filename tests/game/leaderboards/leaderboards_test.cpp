// The leaderboards in the real game headless, logged on to the fake client library beside this
// executable, on the harness's temporary save folder: downloads for the page's board, filter and
// page read back from the fake's call log and the rows they give; uploads by mode and event and
// the offline score file they fall back to; the start-up retry; the achievement checks through a
// recording stand-in; the listeners as the event bus holds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/leaderboards/leaderboards_fixture.h"
#include "tests/game/script_standins.h"
#include "tests/support/tree_path.h"

namespace {

using namespace leaderboards;
using game_values::Game;
using game_values::SetGame;
using game_values::Str;
using game_values::Undef;
using save_area::Bytes;
namespace fs = std::filesystem;

// One running game serves the whole process, so what a test changes in it carries over to the
// next. The fixtures below put back the state their tests rely on.
Harness* s_game = nullptr;
// These and the player's own row make the thirty rows of "Marathon", so kOthers + 1 is the size of
// the full board.
constexpr int kOthers = 29;
// The ranks that filter 1 asks for are counted from this one: offset 0 is rank 15, offset -10 is
// rank 5.
constexpr int kOwnRank = 15;

// Fills the boards and then starts the one game, before the first test runs. A fatal failure in
// SetUp keeps the tests from running, so they need not check s_game for null.
class SteamGame : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(SetUpFake(true)) << "the fake library lacks a control: " << VX_FAKE_STEAM;
        // Marathon: thirty rows, 30,000 down to 1,000, the player's own fifteenth.
        for (int rank = 1; rank <= kOthers + 1; ++rank) {
            // The player's own row carries the fake's own user id and no name. The download test
            // expects "Player One" there, where the other rows give "P" and their rank.
            const uint64_t user = rank == kOwnRank ? Fake().Self() : uint64_t(1000 + rank);
            const std::string name = "P" + std::to_string(rank);
            Fake().AddRow("Marathon", user, rank == kOwnRank ? nullptr : name.c_str(), 31000 - 1000 * rank, nullptr, 0);
        }
        // Times are in milliseconds, and the longer one is laid first, so the order the page shows
        // has to come from the board's sorting and not from the order of these calls.
        Fake().AddRow("Marathon Speedrun", 2001, "Quick", 245123, nullptr, 0);
        Fake().AddRow("Marathon Speedrun", 2002, "Slower", 1000, nullptr, 0);
        // A name with a tab, a line break and characters that look like text formatting, for the
        // test of how names reach the page.
        Fake().AddRow("Intense", 2003, "Tab\there [scale,x]\n#sprite", 77, nullptr, 0);
        s_game = new Harness;
        ASSERT_TRUE(s_game->Start()) << s_game->Error();
    }
    void TearDown() override
    {
        // Also right after a failed start: s_game is then either null, which delete accepts, or a
        // game that did not come up.
        delete s_game;
        s_game = nullptr;
    }
};
// Initialising this constant registers the environment before main runs the tests. GoogleTest
// takes ownership and deletes the object, so nothing here may delete it.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new SteamGame);

std::string Area() { return save_area::Root(s_game->SaveFolder()); }
void Lay(const std::string& name, const Bytes& bytes) { save_area::Lay(Area(), name, bytes); }
// Empty when the file does not exist, which is how the tests below check that nothing is queued.
Bytes Read(const std::string& name) { return save_area::Read(Area(), name); }

kvl::Target Page() { return kvl::Object(obj::steam_leaderboards_obj); }
int Count(int object) { return kvl::Int(Call("instance_number", {Value(object)})); }

// Frames until the page's status leaves `from` (at most a second).
int StatusAfter(int from)
{
    // The status is read before each step, so a change that has already happened costs no frame.
    // Getting `from` back means that nothing changed in sixty frames, which the test of stale
    // results relies on.
    for (int i = 0; i < 60; ++i) {
        const int status = kvl::Int(kvl::Get(Page(), var::status));
        if (status != from) return status;
        EXPECT_TRUE(s_game->Step(1)) << s_game->Console();
    }
    return kvl::Int(kvl::Get(Page(), var::status));
}

// Equality lets whole lists of rows be compared at once, and the stream operator below makes
// GoogleTest print a differing row as readable text.
struct Row {
    int rank;
    std::string name, score;
    bool operator==(const Row& o) const { return rank == o.rank && name == o.name && score == o.score; }
};
std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.rank << " " << r.name << " " << r.score; }

// Copies the page's list into plain values, so a result kept from one call can be compared with
// the page after later requests. Slot 2 is the finished text, such as "30,000" or "4:05.123", not
// the number.
std::vector<Row> Rows()
{
    std::vector<Row> out;
    const Value list = kvl::Get(Page(), var::leaderboard_list);
    for (int i = 0, n = kvl::Int(Call("ds_list_size", {list})); i < n; ++i) {
        const Value row = Call("ds_list_find_value", {list, Value(i)});
        out.push_back({kvl::Int(kvl::Slot(row, 0)), Str(kvl::Slot(row, 1)), Str(kvl::Slot(row, 2))});
    }
    return out;
}

// Gives each test a newly made page with five boards. The tests read the page's status as 3 before
// any request, 0 while one is under way, 1 once rows have arrived (even none) and 2 after a
// failure.
class Downloads : public ::testing::Test {
protected:
    void SetUp() override { Open(false); }
    void TearDown() override
    {
        Call("instance_destroy", {Value(int(obj::steam_leaderboards_obj))});
        // One test ends logged off, and the game is shared, so the login has to be restored here
        // for the tests that follow.
        Fake().SetLoggedOn(true);
        ASSERT_TRUE(s_game->Step(1)) << s_game->Console();
    }
    void Open(bool hardest)
    {
        // Tests may open a second page over the one from SetUp. The old one goes first, so that
        // Page() finds the new one.
        Call("instance_destroy", {Value(int(obj::steam_leaderboards_obj))});
        // Has to be set before the page is created: the new page has seven boards with it and five
        // without.
        SetGame(var::impossible, kvl::Bool(hardest));
        Call("instance_create_layer",
             {Value(0), Value(0), Value("Instances"), Value(int(obj::steam_leaderboards_obj))});
    }
    // Only changes the selection; nothing is requested until Ask runs a script. The board is an
    // index into the page's board_names, and one step of scroll is ten ranks.
    void Select(int board, int filter, int scroll)
    {
        kvl::Set(Page(), var::selected_board, Value(board));
        kvl::Set(Page(), var::selected_filter, Value(filter));
        kvl::Set(Page(), var::scroll, Value(scroll));
    }
    // Asks as the page does; the calls the fake saw in the next frames (a board's first use
    // looks it up first). m_status is the page's state the request left.
    std::vector<std::string> Ask(int script = scr::steam_get_scores)
    {
        // Taken before the script runs, so that downloads logged by earlier requests are not
        // counted as this one's.
        const size_t from = LogSize();
        RunGameScript(script);
        // Read before the frames below, because the result may arrive during them and replace the
        // state the request itself left.
        m_status = kvl::Int(kvl::Get(Page(), var::status));
        // Stops at the first download call. A request that never starts uses up all ten frames and
        // gives an empty list.
        for (int i = 0; i < 10 && Calls("DownloadLeaderboardEntries(", from).empty(); ++i)
            EXPECT_TRUE(s_game->Step(1)) << s_game->Console();
        return Calls("DownloadLeaderboardEntries(", from);
    }
    int m_status = -1;
};

TEST_F(Downloads, EachFilterAsksForItsRanksAndTheRowsArriveInOrder)
{
    // Filter 0 counts from the top of the board: scroll 2 asks for 2 * 10 + 1 = 21 to 30. Filter 1
    // counts from the player: scroll -1 asks for offsets -10 to -1, ranks 5 to 14 around the own
    // rank 15. Filter 2 brings all thirty rows whatever the scroll, and its call is given only up
    // to the last comma.
    struct Case {
        int filter, scroll;
        const char* call;
        int firstRank, rows;
    } cases[] = {
        {0, 0, "DownloadLeaderboardEntries(Marathon,0,1,10)", 1, 10},
        {0, 2, "DownloadLeaderboardEntries(Marathon,0,21,30)", 21, 10},
        {1, 0, "DownloadLeaderboardEntries(Marathon,1,0,9)", kOwnRank, 10},
        {1, -1, "DownloadLeaderboardEntries(Marathon,1,-10,-1)", kOwnRank - 10, 10},
        {2, 4, "DownloadLeaderboardEntries(Marathon,2,", 1, kOthers + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Select(0, c.filter, c.scroll);
        const std::vector<std::string> asked = Ask();
        ASSERT_EQ(asked.size(), 1u);
        // Compares just the beginning, since the entry for filter 2 leaves the end of the call
        // open.
        EXPECT_EQ(asked[0].compare(0, std::string(c.call).size(), c.call), 0) << asked[0];
        EXPECT_EQ(m_status, 0);
        ASSERT_EQ(StatusAfter(0), 1);
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(int(rows.size()), c.rows);
        for (int i = 0; i < c.rows; ++i) {
            const int rank = c.firstRank + i;
            const std::string name = rank == kOwnRank ? "Player One" : "P" + std::to_string(rank);
            const int score = 31000 - 1000 * rank;
            EXPECT_EQ(rows[i], (Row{rank, name, Str(RunGameScript(scr::format_number_string, {Value(score)}))}));
        }
        // The loop takes its expected text from the game's own formatter, so this fixes the format
        // itself with a literal: rank 1 has 31000 - 1000, shown as "30,000".
        EXPECT_EQ(rows[0].score, c.firstRank == 1 ? "30,000" : rows[0].score);
    }
}

TEST_F(Downloads, SpeedrunBoardsShowTimesAndAPersonaNameArrivesWholeWithoutControlCharacters)
{
    // Board 4 is "Marathon Speedrun", where the lowest value ranks first. 245123 ms is 4 minutes
    // (240000) and 5123 ms, hence "4:05.123".
    Select(4, 0, 0);
    Ask();
    ASSERT_EQ(StatusAfter(0), 1);
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, "Slower", "0:01.000"}, {2, "Quick", "4:05.123"}}));
    // The page draws rows with draw_text, which reads no formatting commands: "[" and "#" stay.
    Select(2, 0, 0);
    Ask();
    ASSERT_EQ(StatusAfter(0), 1);
    // The tab and the line break have each become one space; the rest of the name is untouched.
    EXPECT_EQ(Rows(), (std::vector<Row>{{1, "Tab here [scale,x] #sprite", "77"}}));
}

// The steps build on each other: the rows and the board lookup of the first request are used by
// the later ones.
TEST_F(Downloads, StaleEmptyFailedAndUnstartedRequests)
{
    // Rows that a later result must leave as they are.
    Select(0, 0, 0);
    Ask();
    ASSERT_EQ(StatusAfter(0), 1);
    const std::vector<Row> shown = Rows();
    // A result for an older request: the player moved on before it came.
    Select(0, 0, 1);
    Ask();
    // Replaces the request id the game is waiting for after the real request has gone out, so the
    // arriving result no longer matches. That request was for ranks 11 to 20, so if its rows were
    // taken they would differ from `shown`.
    kvl::Set(kvl::Object(obj::steam_obj), var::score_get, Value(-77));
    // Puts the page back to waiting in case the result came during Ask, so that the next line
    // watches for a change from 0.
    kvl::Set(Page(), var::status, Value(0));
    // All sixty frames pass and the page is still waiting: a result that does not match changes
    // neither status nor rows.
    EXPECT_EQ(StatusAfter(0), 0);
    EXPECT_EQ(Rows(), shown);
    // A board with no rows.
    Select(3, 0, 0);
    Ask();
    // No rows at all still counts as a successful download, and the rows shown before are cleared.
    EXPECT_EQ(StatusAfter(0), 1);
    EXPECT_TRUE(Rows().empty());
    // A download that fails, and one that cannot start: both show the failed connection.
    Select(0, 0, 0);
    // "Marathon" was already looked up earlier in this test, so the single failure falls on the
    // download and not on a lookup.
    Fake().FailNextCalls(1);
    Ask();
    EXPECT_EQ(StatusAfter(0), 2);
    Fake().SetLoggedOn(false);
    Select(0, 1, 0);
    EXPECT_EQ(Ask().size(), 0u);
    // The failure is visible as soon as the script returns, without a frame, unlike the failed
    // download above that is reported later.
    EXPECT_EQ(m_status, 2);
    EXPECT_EQ(kvl::Int(kvl::Get(Page(), var::status)), 2);
    // With no request under way the awaited id is -1, so no later result can be mistaken for this
    // one's.
    EXPECT_EQ(kvl::Int(kvl::Get(kvl::Object(obj::steam_obj), var::score_get)), -1);
}

TEST_F(Downloads, FiveBoardsOrSevenWithTheHardestModeAndTheirTitles)
{
    // The five-board page has the first five names of the seven in the same order, so a board
    // index means the same board on both pages.
    for (bool hardest : {false, true}) {
        SCOPED_TRACE(hardest);
        Open(hardest);
        const Value names = kvl::Get(Page(), var::board_names);
        const Value titles = kvl::Get(Page(), var::board_display_names);
        const int n = hardest ? 7 : 5;
        ASSERT_EQ(kvl::Length(names), n);
        EXPECT_EQ(kvl::Int(kvl::Get(Page(), var::board_names_len)), n);
        ASSERT_EQ(kvl::Length(titles), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(Str(kvl::Slot(names, i)), kBoards[i]);
        EXPECT_EQ(Str(kvl::Slot(titles, 4)), "Marathon speedrun");
        if (hardest) EXPECT_EQ(Str(kvl::Slot(titles, 6)), "Impossible speedrun");
        EXPECT_EQ(kvl::Int(kvl::Get(Page(), var::status)), 3);
        EXPECT_EQ(kvl::Length(kvl::Get(Page(), var::filter_names)), 3);
        EXPECT_EQ(kvl::Int(kvl::Get(Page(), var::selected)), 1);
    }
}

TEST_F(Downloads, MyScoreAsksForTheOwnRowOfTheModesBoardAndNothingWithoutThePage)
{
    // Mode numbers are not board indexes: mode 4 is "Rush", which is board 3. Mode 3 has no board
    // of its own, and mode 5's is missing on a page of five; in both cases the selection stays and
    // the request goes to the selected board.
    struct Case {
        int mode, boardBefore, boardAfter;
        const char* call;
    } cases[] = {
        {4, 0, 3, "DownloadLeaderboardEntries(Rush,1,0,0)"},
        {3, 2, 2, "DownloadLeaderboardEntries(Intense,1,0,0)"},
        // The hardest mode's board is not on a page of five.
        {5, 1, 1, "DownloadLeaderboardEntries(Endless,1,0,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        SetGame(var::game_mode, Value(c.mode));
        kvl::Set(Page(), var::selected_board, Value(c.boardBefore));
        // The offsets 0,0 around the player ask for the own row alone.
        EXPECT_EQ(Ask(scr::steam_get_my_score), std::vector<std::string>{c.call});
        EXPECT_EQ(kvl::Int(kvl::Get(Page(), var::selected_board)), c.boardAfter);
        // The player has no row laid on these boards, and the request still ends as a success.
        EXPECT_EQ(StatusAfter(0), 1);
    }
    Call("instance_destroy", {Value(int(obj::steam_leaderboards_obj))});
    ASSERT_TRUE(s_game->Step(1));
    // With the page gone both scripts must return without a request. The log is marked after the
    // frame, so only these two calls are looked at.
    const size_t from = LogSize();
    RunGameScript(scr::steam_get_my_score);
    RunGameScript(scr::steam_get_scores);
    EXPECT_TRUE(Calls("Download", from).empty());
}

// ---- uploads and the offline file ----------------------------------------------------------------

class Uploads : public ::testing::Test {
protected:
    // Removes the offline files of every user, so each test starts with nothing queued, and logs
    // on, since the shared fake keeps the last login state.
    void SetUp() override
    {
        std::error_code ec;
        fs::remove_all(Area() + "profiles", ec);
        Fake().SetLoggedOn(true);
    }
    void TearDown() override { Fake().SetLoggedOn(true); }

    // The uploads the fake saw once the game has had its frames.
    std::vector<std::string> Uploaded(size_t from)
    {
        // Six frames leave time for a board's lookup, the upload and its result, so a failed
        // upload has also reached the offline file by then.
        EXPECT_TRUE(s_game->Step(6)) << s_game->Console();
        return Calls("UploadLeaderboardScore(", from);
    }
    // Goes through VerifiedJson, so a comparison with the expected members also depends on the
    // file's signature.
    std::vector<std::string> Queued() { return Members(VerifiedJson(Read(QueueName()))); }
};

// One character of the JSON part changed after signing.
std::string Tampered(std::string file)
{
    // The character always changes: an 'A' becomes 'B' and anything else becomes 'A'. The file
    // must have at least 13 characters.
    file[12] = file[12] == 'A' ? 'B' : 'A';
    return file;
}

std::string Upload(const char* board, int value)
{
    return std::string("UploadLeaderboardScore(") + board + ",1," + std::to_string(value) + ",[])";
}

TEST_F(Uploads, EachModeSendsToItsBoardsOnlyWhenTheScoreLogAddsUp)
{
    // A score is sent only if the log's entries sum to it: 100 + 200 gives 300 and passes, while
    // 301 with the same log sends nothing, not even the time. An empty log sums to 0, so "rush"
    // with score 0 is still sent.
    struct Case {
        const char* what;
        int mode;
        double score;
        std::vector<double> log;
        bool finished;
        std::vector<std::string> sent;
    } cases[] = {
        {"marathon", 0, 300, {100, 200}, true, {Upload("Marathon", 300), Upload("Marathon Speedrun", 250000)}},
        {"intense", 2, 40, {40}, true, {Upload("Intense", 40), Upload("Marathon Speedrun", 250000)}},
        {"hardest", 5, 7, {7}, true, {Upload("Impossible", 7), Upload("Impossible Speedrun", 250000)}},
        {"endless", 1, 9, {9}, false, {Upload("Endless", 9)}},
        {"rush", 4, 0, {}, false, {Upload("Rush", 0)}},
        {"relaxed", 3, 50, {50}, true, {}},
        {"log off", 0, 301, {100, 200}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndOfGame(c.mode, 250000, c.score, c.log);
        const size_t from = LogSize();
        RunGameScript(scr::notify, {Value("game_end")});
        if (c.finished)
            RunGameScript(scr::notify, {Value("finish_marathon"), Value(c.mode), Value(250000), Value(c.score)});
        // Both events are raised in every case, whatever the mode. The expected lists show that
        // they add no upload of their own: "endless" sends its score once, for game_end.
        RunGameScript(scr::notify, {Value("endless_end"), Value(250000), Value(c.score)});
        RunGameScript(scr::notify, {Value("rush_end"), Value(c.score)});
        EXPECT_EQ(Uploaded(from), c.sent);
        EXPECT_FALSE(Read(QueueName()));
    }
}

TEST_F(Uploads, TheToastShowsForAnUpdatedBoardAndAFailedUploadIsQueued)
{
    EndOfGame(1, 1000, 123456, {123456});
    const size_t from = LogSize();
    RunGameScript(scr::notify, {Value("game_end")});
    EXPECT_EQ(Uploaded(from), std::vector<std::string>{Upload("Endless", 123456)});
    bool toast = false;
    // Toasts from earlier uploads may still be there in the shared game, so all of them are
    // searched instead of taking the first.
    for (int i = 0, n = Count(obj::notification_obj); i < n; ++i) {
        const Value id = Call("instance_find", {Value(int(obj::notification_obj)), Value(i)});
        toast |= Str(Harness::OfInstance(kvl::Int(id), var::txt)) == "Endless Leaderboard Updated!";
    }
    EXPECT_TRUE(toast);
    EXPECT_FALSE(Read(QueueName()));
    // Steam takes the call, then reports it failed.
    Fake().FailNextCalls(1);
    // The mode, score and log set above still hold, so the same event sends the same value again,
    // this time to the failing call.
    RunGameScript(scr::notify, {Value("game_end")});
    EXPECT_TRUE(s_game->Step(6));
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Endless=123456", "id=\"" + UserId() + "\""}));
}

TEST_F(Uploads, LoggedOffTheValueWaitsInTheSignedFileAndTheBetterOneIsKept)
{
    Fake().SetLoggedOn(false);
    EndOfGame(0, 250000, 500, {500});
    const size_t from = LogSize();
    RunGameScript(scr::notify, {Value("game_end")});
    RunGameScript(scr::notify, {Value("finish_marathon"), Value(0), Value(250000), Value(500)});
    EXPECT_TRUE(Uploaded(from).empty());
    EXPECT_EQ(Queued(),
              (std::vector<std::string>{"Marathon Speedrun=250000", "Marathon=500", "id=\"" + UserId() + "\""}));

    // For a score the higher value is kept, for a speedrun the lower: 300000 then 240000 leaves
    // 240000, and so does the reverse order. An equal value counts as no better.
    struct Case {
        const char* board;
        int first, second, kept;
    } cases[] = {
        {"Rush", 1000, 900, 1000},
        {"Rush", 900, 1000, 1000},
        {"Rush", 1000, 1000, 1000},
        {"Marathon Speedrun", 300000, 240000, 240000},
        {"Marathon Speedrun", 240000, 300000, 240000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.board) + " " + std::to_string(c.first) + " then " + std::to_string(c.second));
        // Removes the file left by the previous case, whose value would otherwise compete with
        // this one's.
        Lay(QueueName(), std::nullopt);
        RunGameScript(scr::steam_save_offline_score, {Value(c.board), Value(c.first)});
        const Bytes before = Read(QueueName());
        RunGameScript(scr::steam_save_offline_score, {Value(c.board), Value(c.second)});
        EXPECT_EQ(Queued(), (std::vector<std::string>{std::string(c.board) + "=" + std::to_string(c.kept),
                                                      "id=\"" + UserId() + "\""}));
        // A value that is no better leaves the file's bytes as they were.
        if (c.kept == c.first) EXPECT_EQ(Read(QueueName()), before);
    }
}

TEST_F(Uploads, DamagedAndForeignFilesAndMembersOfTheWrongKind)
{
    const std::string id = UserId();
    const std::string self = "\"id\": \"" + id + "\"";
    // A second user's file under its own name. Nothing done to the current user's file may touch
    // it, which the last line checks.
    const std::string other = Encoded("{ \"id\": \"12345\", \"Rush\": 5.0 }");
    Lay(QueueName("12345"), other);
    // A bad signature or a member of the wrong kind loses the old content, but 70 is queued: the
    // tampered 100 would have won had it been read. A signed file with no usable id, or no object,
    // is deleted and 70 is not queued. A file with another user's id stays as it is.
    struct Case {
        const char* what;
        Bytes file;
        std::vector<std::string> after;  // the members once 70 is queued for "Rush"; empty: no file
        bool unchanged;
    } cases[] = {
        {"tampered", Tampered(Encoded("{ " + self + ", \"Rush\": 100.0 }")), {"Rush=70", "id=\"" + id + "\""}},
        {"signed with another key",
         Encoded("{ " + self + " }", std::string(32, 'k')),
         {"Rush=70", "id=\"" + id + "\""}},
        {"another user's id", Encoded("{ \"id\": \"99\", \"Rush\": 1.0 }"), {}, true},
        {"no id", Encoded("{ \"Rush\": 1.0 }"), {}},
        {"an id that is a number", Encoded("{ \"id\": " + id + ".0, \"Rush\": 1.0 }"), {}},
        {"no object", Encoded("[ 1.0 ]"), {}},
        {"a member of the wrong kind",
         Encoded("{ " + self + ", \"Rush\": \"900\" }"),
         {"Rush=70", "id=\"" + id + "\""}},
        {"a nested member", Encoded("{ " + self + ", \"Rush\": [ 900.0 ] }"), {"Rush=70", "id=\"" + id + "\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lay(QueueName(), c.file);
        RunGameScript(scr::steam_save_offline_score, {Value("Rush"), Value(70)});
        // Has to be asked first: the unchanged case also has an empty `after`, which the next
        // branch would take to mean that the file is gone.
        if (c.unchanged) EXPECT_EQ(Read(QueueName()), c.file);
        else if (c.after.empty()) EXPECT_FALSE(Read(QueueName()));
        else EXPECT_EQ(Queued(), c.after);
    }
    EXPECT_EQ(Read(QueueName("12345")), other);
}

TEST_F(Uploads, TheRetrySendsInBoardOrderDeletesTheFileAndQueuesAgainWhenItCannot)
{
    const std::string id = UserId();
    // Members deliberately out of board order, with three that cannot be sent: "Bogus" is no
    // board, "Endless" holds an array and "Intense" a string. Each value is the board's place in
    // the order, so the uploads should read 1, 4, 5, 6, 7.
    const std::string all =
        "{ \"Impossible Speedrun\": 7.0, \"Rush\": 4.0, \"Bogus\": 9.0, \"Endless\": [ 2.0 ], \"Marathon\": 1.0, "
        "\"Intense\": \"3\", \"Impossible\": 6.0, \"Marathon Speedrun\": 5.0, \"id\": \"" +
        id + "\" }";
    Lay(QueueName(), Encoded(all));
    size_t from = LogSize();
    RunGameScript(scr::steam_update_offline_score);
    // Checked before any frame runs: the file is already gone when the script returns, not only
    // once the uploads have succeeded.
    EXPECT_FALSE(Read(QueueName()));
    EXPECT_EQ(Uploaded(from),
              (std::vector<std::string>{Upload("Marathon", 1), Upload("Rush", 4), Upload("Marathon Speedrun", 5),
                                        Upload("Impossible", 6), Upload("Impossible Speedrun", 7)}));
    // Logged off, every value goes back into a fresh file.
    Lay(QueueName(), Encoded(all));
    Fake().SetLoggedOn(false);
    from = LogSize();
    RunGameScript(scr::steam_update_offline_score);
    EXPECT_TRUE(Uploaded(from).empty());
    // Only the five values that can be sent come back; the three unusable members are lost with
    // the old file.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Impossible Speedrun=7", "Impossible=6", "Marathon Speedrun=5",
                                                  "Marathon=1", "Rush=4", "id=\"" + id + "\""}));
    // A tampered file and another user's send nothing; the first goes, the second stays.
    Fake().SetLoggedOn(true);
    struct Case {
        const char* what;
        std::string file;
        bool stays;
    } cases[] = {
        {"tampered", Tampered(Encoded(all)), false},
        {"another user's id", Encoded("{ \"id\": \"99\", \"Rush\": 1.0 }"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lay(QueueName(), c.file);
        from = LogSize();
        RunGameScript(scr::steam_update_offline_score);
        EXPECT_TRUE(Uploaded(from).empty());
        // Compares the whole content, so a file that stays must be byte for byte the one laid, and
        // one that goes must not exist.
        EXPECT_EQ(Read(QueueName()), c.stays ? Bytes(c.file) : std::nullopt);
    }
}

// ---- achievements and listeners --------------------------------------------------------------------

TEST(Achievements, EachEventReportsTheNamesItsValuesEarnInOrder)
{
    // Calls the real script, which has to happen before the next line puts the recorder in its
    // place.
    EXPECT_TRUE(Undef(RunGameScript(scr::steam_get_set_achievement, {Value("PERFECT_CLEAR")})));
    game_harness::StandIns achievements({scr::steam_get_set_achievement});
    // finish_marathon and scored take the mode from the event's first argument, while game_end
    // uses `mode` and `played` from the game's state. Time limits are exclusive, so 240000 ms
    // misses UNDER_4 and 239999 earns it; scores and played times count from the exact value, so
    // 500000 earns the half million. Where several steps are passed, the highest is reported
    // first.
    struct Case {
        const char* event;
        std::vector<double> args;
        int mode;
        double played;
        std::vector<std::string> names;
    } cases[] = {
        {"finish_marathon", {0, 239999}, 0, 0, {"FINISH_MARATHON", "UNDER_4", "UNDER_5"}},
        {"finish_marathon", {0, 240000}, 0, 0, {"FINISH_MARATHON", "UNDER_5"}},
        {"finish_marathon", {0, 300000}, 0, 0, {"FINISH_MARATHON"}},
        {"finish_marathon", {2, 400000}, 0, 0, {"FINISH_INTENSE"}},
        {"finish_marathon", {5, 250000}, 0, 0, {"FINISH_IMPOSSIBLE", "UNDER_5"}},
        {"finish_marathon", {4, 1}, 0, 0, {"UNDER_4", "UNDER_5"}},
        {"game_end", {}, 1, 599999, {}},
        {"game_end", {}, 1, 600000, {"ENDLESS_10"}},
        {"game_end", {}, 1, 1200000, {"ENDLESS_20", "ENDLESS_10"}},
        {"game_end", {}, 1, 1800000, {"ENDLESS_30", "ENDLESS_20", "ENDLESS_10"}},
        {"game_end", {}, 4, 1800000, {}},
        {"game_end", {}, 3, 1800000, {}},
        {"combo", {4, 100}, 0, 0, {}},
        {"combo", {5, 100}, 0, 0, {"COMBO_5"}},
        {"combo", {12, 100}, 0, 0, {"COMBO_10", "COMBO_5"}},
        {"scored", {0, 499999}, 0, 0, {}},
        {"scored", {0, 500000}, 0, 0, {"MARATHON_HALF_MILLION"}},
        {"scored", {0, 2000000}, 0, 0, {"MARATHON_2_MILLION", "MARATHON_1_MILLION", "MARATHON_HALF_MILLION"}},
        {"scored", {2, 1999999}, 0, 0, {}},
        {"scored", {2, 4000000}, 0, 0, {"INTENSE_4_MILLION", "INTENSE_3_MILLION", "INTENSE_2_MILLION"}},
        {"scored", {1, 9000000}, 0, 0, {}},
        {"scored", {3, 9000000}, 0, 0, {}},
        {"scored", {4, 9000000}, 0, 0, {}},
        {"scored", {5, 9000000}, 0, 0, {}},
        {"board_full", {0}, 3, 0, {"BOARD_LOCK"}},
        {"board_full", {1}, 0, 0, {}},
        {"perfect_clear", {1}, 0, 0, {"PERFECT_CLEAR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.args.empty() ? "" : " " + std::to_string(c.args[0])) + " " +
                     (c.args.size() > 1 ? std::to_string(c.args[1]) : std::to_string(c.played)));
        // A log that does not add up keeps the upload listeners of the same events quiet.
        EndOfGame(c.mode, c.played, 1, {});
        // Cleared after the state is set up, so the list holds only what the event itself reports.
        achievements.Clear();
        std::vector<Value> args{Value(c.event)};
        for (double a : c.args) args.push_back(Value(a));
        // The argument list is written out in braces, so each length needs its own call. The
        // longest event here is a name with two values.
        if (args.size() == 1) RunGameScript(scr::notify, {args[0]});
        else if (args.size() == 2) RunGameScript(scr::notify, {args[0], args[1]});
        else RunGameScript(scr::notify, {args[0], args[1], args[2]});
        std::vector<std::string> reported;
        // Keeps the first argument of each recorded call, the achievement's name, in the order of
        // the calls.
        for (const game_harness::Logged& l : achievements.Calls()) reported.push_back(l.texts.at(0));
        EXPECT_EQ(reported, c.names);
    }
}

TEST(SteamObject, ListenersInTheBusOrderBoardNamesAndNoResetForReleaseData)
{
    EXPECT_EQ(Count(obj::steam_obj), 1);
    EXPECT_EQ(Subscriptions(), TheTenSubscriptions());
    const Value names = kvl::Get(kvl::Object(obj::steam_obj), var::lb_names);
    ASSERT_EQ(kvl::Length(names), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Str(kvl::Slot(names, i)), kBoards[i]);
    EXPECT_FALSE(kvl::Truthy(kvl::Get(kvl::Global(), var::debug_mode)));
    // No starting point is given, so this covers the log from the start, including the creation of
    // the game's own steam_obj.
    EXPECT_TRUE(Calls("ResetAllStats(").empty());
    EXPECT_TRUE(kvl::Truthy(Call("steam_initialised", {})));
}

}  // namespace
