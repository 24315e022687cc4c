// labels: profilepages game
// links: vx_game
// The online leaderboards page in the real game headless, without Steam: the leaderboard object
// made as its creation makes it (its variables set here by id), "CONNECTION FAILED" after the
// first input pass and after every filter and board change, the heading, the focus and the board
// and filter choices wrapping, the page moves only where the pagination allows them, and a page
// of rows set by id drawn in its ten striped slots; and the pictures of both.
#include "tests/game/screens/screen_pages.h"

namespace {

using namespace screen_pages;

const bool s_leaderboardPageEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kBoards = 14, kMainMenu = 9;
enum Status { loading = 0, loaded = 1, failed = 2, reload = 3 };

kvl::Target Board() { return kvl::Object(obj::steam_leaderboards_obj); }
Value BoardVar(int v) { return kvl::Get(Board(), v); }
int BoardInt(int v) { return kvl::Int(BoardVar(v)); }
void SetBoard(int v, const Value& value) { kvl::Set(Board(), v, value); }

Value Texts(std::initializer_list<const char*> keys)
{
    Value a = MakeArray(int(keys.size()));
    int i = 0;
    for (const char* k : keys) kvl::SetSlot(a, i++, Localized(k), nullptr);
    return a;
}

// The leaderboard object with what its creation gives it.
void MakeBoard(bool hardest)
{
    Harness::Call("instance_create_layer",
                  {Value(0), Value(0), Value("Instances"), Value(int(obj::steam_leaderboards_obj))});
    SetBoard(var::status, Value(reload));
    SetBoard(var::board_display_names, hardest ? Texts({"mode_marathon", "mode_endless", "mode_intense", "mode_rush",
                                                        "leaderboard_name_marathon_speedrun", "mode_impossible",
                                                        "leaderboard_name_impossible_speedrun"})
                                               : Texts({"mode_marathon", "mode_endless", "mode_intense", "mode_rush",
                                                        "leaderboard_name_marathon_speedrun"}));
    SetBoard(var::board_names_len, Value(hardest ? 7 : 5));
    SetBoard(var::selected_board, Value(0));
    SetBoard(var::filter_names,
             Texts({"leaderboard_filter_top_scores", "leaderboard_filter_my_score", "leaderboard_filter_friends"}));
    SetBoard(var::filter_names_len, Value(3));
    SetBoard(var::selected_filter, Value(0));
    SetBoard(var::scroll, Value(0));
    SetBoard(var::selected, Value(1));
    SetBoard(var::menu_len, Value(3));
    SetBoard(var::leaderboard_list, Harness::Call("ds_list_create", {}));
}

// The list holding entries [rank, name, score text] of the given ranks (0 for a missing one).
void SetEntries(const std::vector<int>& ranks)
{
    const Value list = BoardVar(var::leaderboard_list);
    Harness::Call("ds_list_clear", {list});
    for (int rank : ranks) {
        if (rank == 0) {
            Harness::Call("ds_list_add", {list, kvl::Undefined()});
            continue;
        }
        Harness::Call("ds_list_add", {list, MakeArray({Value(rank), Value(rank % 2 ? "[scale,x]" : "A#B"),
                                                       Value(std::to_string(rank * 1000).c_str())})});
    }
}
std::vector<int> Ranks(int first, int n)
{
    std::vector<int> r;
    for (int i = 0; i < n; ++i) r.push_back(first + i);
    return r;
}

class LeaderboardPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
        Harness::Call("instance_destroy", {Value(int(obj::steam_leaderboards_obj))});
        Harness::Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::menu_obj))});
        AsMenu(scr::create_steam_leaderboard_menu);
        MakeBoard(false);
        Show(kBoards);
        m_console = Game().Console().size();
    }
    void TearDown() override { EXPECT_EQ(ConsoleSince(m_console), ""); }
    size_t m_console = 0;
};

TEST_F(LeaderboardPage, ItsRecordHasNoButtonsAndGoesBackToTheMainMenu)
{
    const Value record = kvl::Slot(Menu(var::pages), kBoards);
    EXPECT_EQ(kvl::Int(kvl::Slot(record, 1)), kMainMenu);
    EXPECT_EQ(kvl::Length(kvl::Slot(record, 2)), 0);
    Press({kEsc});
    EXPECT_EQ(Page(), kMainMenu);
    EXPECT_FALSE(Exists(obj::steam_leaderboards_obj));
}

TEST_F(LeaderboardPage, WithoutSteamEveryRequestFails)
{
    ASSERT_FALSE(kvl::Truthy(Harness::Call("steam_initialised", {})));
    ASSERT_TRUE(Game().Step(1));
    EXPECT_EQ(BoardInt(var::status), failed);
    EXPECT_TRUE(LooksLike("leaderboard_connection_failed"));
    // A filter change (focus moved to it, then down) and a board change fail again.
    SetBoard(var::status, Value(loading));
    Press({kLeft});
    EXPECT_EQ(BoardInt(var::selected), 0);
    EXPECT_EQ(BoardInt(var::status), loading);  // moving the focus asks for nothing
    Press({kDown});
    EXPECT_EQ(BoardInt(var::selected_filter), 1);
    EXPECT_EQ(BoardInt(var::status), failed);
    SetBoard(var::status, Value(loading));
    Press({kRight});
    Press({kUp});
    EXPECT_EQ(BoardInt(var::selected_board), 4);
    EXPECT_EQ(BoardInt(var::status), failed);
    // The heading names both, in the filter's colour 3 at y 43.
    EXPECT_GT(CountColour(Harness::Screenshot(), 3, 0, 43, kWidth, 56), 20);
    EXPECT_GT(CountColour(Harness::Screenshot(), 2, 0, 96, kWidth, 110), 20);
}

TEST_F(LeaderboardPage, ChoicesAndFocusWrap)
{
    struct Case {
        bool hardest;
        int focus, key, from, want;
        int choice;
    } cases[] = {
        {false, 1, kDown, 4, 0, var::selected_board}, {false, 1, kUp, 0, 4, var::selected_board},
        {true, 1, kDown, 6, 0, var::selected_board},  {true, 1, kUp, 0, 6, var::selected_board},
        {false, 0, kUp, 0, 2, var::selected_filter},  {false, 0, kDown, 2, 0, var::selected_filter},
        {false, 0, kLeft, 0, 2, var::selected},       {false, 2, kRight, 2, 0, var::selected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.focus) + " " + std::to_string(c.key) + " from " + std::to_string(c.from));
        Harness::Call("instance_destroy", {Value(int(obj::steam_leaderboards_obj))});
        MakeBoard(c.hardest);
        SetBoard(var::selected, Value(c.focus));
        SetBoard(c.choice, Value(c.from));
        SetBoard(var::scroll, Value(3));
        Press({c.key});
        EXPECT_EQ(BoardInt(c.choice), c.want);
        if (c.choice != var::selected) EXPECT_EQ(BoardInt(var::scroll), 0);
    }
    // Only the first of the four directions acts: up with right changes the board, not the focus.
    SetBoard(var::selected, Value(1));
    SetBoard(var::selected_board, Value(2));
    Game().KeyDownAt(Game().Frame(), kUp);
    Game().KeyDownAt(Game().Frame(), kRight);
    ASSERT_TRUE(Game().Step(1));
    Game().KeyUpAt(Game().Frame(), kUp);
    Game().KeyUpAt(Game().Frame(), kRight);
    ASSERT_TRUE(Game().Step(1));
    EXPECT_EQ(BoardInt(var::selected_board), 1);
    EXPECT_EQ(BoardInt(var::selected), 1);
}

Value Pagination()
{
    return kvl::Script(VXKVL_FindInstance(obj::menu_obj), nullptr, scr::check_leaderboard_pagination);
}

TEST_F(LeaderboardPage, PaginationAndPageMoves)
{
    struct Case {
        const char* what;
        int status, filter, scroll;
        std::vector<int> ranks;
        bool up, down;
    } cases[] = {
        {"not loaded", loading, 0, 0, Ranks(1, 10), false, false},
        {"top page 0: no up", loaded, 0, 0, Ranks(1, 10), false, true},
        {"fewer than ten: no down", loaded, 0, 1, Ranks(11, 4), true, false},
        {"around the player, page 0", loaded, 1, 0, Ranks(37, 10), true, true},
        {"around the player, page -1", loaded, 1, -1, Ranks(27, 10), true, true},
        {"friends, ten back", loaded, 2, 0, Ranks(4, 10), true, true},
        {"friends from the first", loaded, 2, 0, Ranks(1, 3), false, false},
        {"empty at page 0", loaded, 0, 0, {}, false, false},
        {"empty at page 2", loaded, 0, 2, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBoard(var::status, Value(c.status));
        SetBoard(var::selected_filter, Value(c.filter));
        SetBoard(var::scroll, Value(c.scroll));
        SetEntries(c.ranks);
        {
            // Read before any frame runs: the collector does not see this function's values.
            const Value p = Pagination();
            EXPECT_EQ(kvl::Truthy(kvl::Slot(p, 0)), c.up);
            EXPECT_EQ(kvl::Truthy(kvl::Slot(p, 1)), c.down);
        }
        // On the page list, a possible move asks for its page; an impossible one does nothing.
        SetBoard(var::selected, Value(2));
        for (int key : {kUp, kDown}) {
            SetBoard(var::status, Value(c.status));
            SetBoard(var::scroll, Value(c.scroll));
            const bool possible = key == kUp ? c.up : c.down;
            Press({key});
            EXPECT_EQ(BoardInt(var::scroll), possible ? c.scroll + (key == kUp ? -1 : 1) : c.scroll) << key;
            EXPECT_EQ(BoardInt(var::status), possible ? failed : c.status) << key;
        }
    }
}

TEST_F(LeaderboardPage, ALoadedPageInTenStripedSlots)
{
    ASSERT_TRUE(Game().Step(1));
    SetBoard(var::status, Value(loading));
    ASSERT_TRUE(Game().Step(1));
    EXPECT_GT(CountColour(Harness::Screenshot(), 2, 100, 96, 220, 110), 10);  // "LOADING"
    // Twelve entries (ten shown), one missing keeping the others in place.
    SetBoard(var::status, Value(loaded));
    std::vector<int> ranks = Ranks(1, 12);
    ranks[4] = 0;
    SetEntries(ranks);
    ASSERT_TRUE(Game().Step(1));
    EXPECT_TRUE(LooksLike("leaderboard_loaded"));
    // No row drawn below the tenth slot (56 + 10 x 10).
    EXPECT_EQ(CountColour(Harness::Screenshot(), 2, 0, 156, kWidth, 158), 0);
    // None at all: a loaded page without rows.
    SetEntries({});
    ASSERT_TRUE(Game().Step(1));
    EXPECT_EQ(CountColour(Harness::Screenshot(), 2, 0, 56, kWidth, 150), 0);
}

}  // namespace
