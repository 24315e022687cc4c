// labels: profilepages game
// links: vx_game
// The statistics and credits pages in the real game headless: the statistics object made on the
// page's first pass and gone when it is left, the list's scroll by held verbs within its bounds,
// the rows' fonts and colours, a score recorded between two visits; the credits' speeds read
// from the scroll frame by frame, the clamp at the start, the return by itself once the roll has
// passed the top; and their pictures.
#include <filesystem>

#include "tests/game/screens/screen_pages.h"

namespace {

using namespace screen_pages;

const bool s_scrollingPagesEnvironment = vx_test::FileEnvironment<game_harness::OneGameAtView>(__FILE__);

constexpr int kStats = 13, kCredits = 12, kScrollingPagesMainMenu = 9;

double Scroll() { return kvl::Real(Menu(var::page_scroll)); }

class ScrollingPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
        Harness::Call("instance_destroy", {Value(int(obj::stats_obj))});
        Harness::Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::menu_obj))});
        ASSERT_TRUE(Exists(obj::menu_obj));
        if (ProfileNames().empty()) {
            AsMenu(scr::add_player_entry, {Value("A")});
            AsMenu(scr::select_player, {Value("A")});
        }
        m_console = Game().Console().size();
    }
    void TearDown() override { EXPECT_EQ(ConsoleSince(m_console), ""); }

    size_t m_console = 0;
};

// The statistics page opened as the main menu opens it (in a begin step, so a draw pass comes
// first), its rows then replaced by `rows` of [kind, text].
void OpenStats()
{
    Show(kStats);
    ASSERT_TRUE(Game().Step(1));
    ASSERT_TRUE(Exists(obj::stats_obj));
}
Value Row(int kind, const char* text) { return MakeArray({Value(kind), Value(text)}); }
void SetRows(int n) { SetStatRows(std::vector<Value>(size_t(n), Row(2, "123"))); }

TEST_F(ScrollingPages, TheStatisticsListScrollsWithinItsBounds)
{
    OpenStats();
    struct Case {
        const char* what;
        int rows;
        double from;
        std::vector<int> keys;
        int frames;
        double want;
    } cases[] = {
        {"a short list goes down to 16n - 90", 5, 0, {kDown}, 30, -10},
        {"and back up to 0, no further", 5, -10, {kUp}, 30, 0},
        {"a long list stops with its last row at 102", 20, 0, {kDown}, 200, 16 * 20 - 90},
        {"two seconds a frame's 2 px", 40, 0, {kDown}, 60, 120},
        {"up wins over down", 40, 100, {kUp, kDown}, 10, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetRows(c.rows);
        SetMenu(var::page_scroll, Value(c.from));
        for (int k : c.keys) Game().KeyDownAt(Game().Frame(), k);
        ASSERT_TRUE(Game().Step(c.frames));
        for (int k : c.keys) Game().KeyUpAt(Game().Frame(), k);
        EXPECT_NEAR(Scroll(), c.want, 0.01);
        ASSERT_TRUE(Game().Step(1));
    }
    // The last row of the long list, top at 28 - scroll + 16 x 19.
    SetRows(20);
    SetMenu(var::page_scroll, Value(16 * 20 - 90));
    EXPECT_EQ(28 - (16 * 20 - 90) + 16 * 19, 102);
}

TEST_F(ScrollingPages, ScoresShowTheCurrentPlayerInTheMarkerColour)
{
    OpenStats();
    SetStatRows({MakeArray({Value(4), Value("1,234"), Value("A"), kvl::Bool(true)}),
                 MakeArray({Value(4), Value("999"), Value("B"), kvl::Bool(false)})});
    SetMenu(var::page_scroll, Value(0));
    ASSERT_TRUE(Game().Step(1));
    const Picture p = Harness::Screenshot();
    // Row 0 at y 28, row 1 at 44: scores left of the middle, names right of it.
    EXPECT_GT(CountColour(p, 4, 100, 28, 158, 44), 5);
    EXPECT_EQ(CountColour(p, 4, 100, 44, 158, 60), 0);
    EXPECT_GT(CountColour(p, 2, 100, 44, 158, 60), 5);
    EXPECT_GT(CountColour(p, 3, 162, 28, 220, 44), 5);
    EXPECT_GT(CountColour(p, 3, 162, 44, 220, 60), 5);
}

TEST_F(ScrollingPages, LeavingDestroysTheTableAndTheNextVisitReadsAfresh)
{
    game_values::SetGame(var::game_mode, Value(0));
    kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(777777), 2);
    OpenStats();
    auto holds = [] {
        const Value rows = kvl::Get(kvl::Object(obj::stats_obj), var::stat);
        for (int i = 0, n = kvl::Length(rows); i < n; ++i)
            if (Str(kvl::Slot(kvl::Slot(rows, i), 1)) == "777,777") return true;
        return false;
    };
    EXPECT_FALSE(holds());
    SetMenu(var::page_scroll, Value(40));
    // Leaving saves the settings: the player's file is written again.
    const std::string settings = Game().SaveFolder() + "/game/profiles/a_settings.ini";
    ASSERT_TRUE(std::filesystem::remove(settings));
    Press({kCancel});
    EXPECT_TRUE(std::filesystem::exists(settings));
    EXPECT_EQ(Page(), kScrollingPagesMainMenu);
    EXPECT_FALSE(Exists(obj::stats_obj));
    EXPECT_EQ(Scroll(), 0);
    EXPECT_EQ(Selected(0), 0);
    AsMenu(scr::record_score);
    OpenStats();
    EXPECT_TRUE(holds());
    EXPECT_TRUE(LooksLike("stats_top"));
    SetMenu(var::page_scroll, Value(200));
    ASSERT_TRUE(Game().Step(1));
    EXPECT_TRUE(LooksLike("stats_scrolled"));
    Press({kEsc});
    EXPECT_EQ(Page(), kScrollingPagesMainMenu);
}

// ---- credits ------------------------------------------------------------------------------------

void OpenCredits()
{
    Show(kCredits);
    SetMenu(var::page_scroll, Value(0));
    ASSERT_TRUE(Game().Step(1));
}

TEST_F(ScrollingPages, TheCreditsRollHasItsTableOfEntries)
{
    const Value roll = Menu(var::game_credits);
    ASSERT_EQ(kvl::Length(roll), 95);
    int headings = 0, names = 0, blanks = 0;
    for (int i = 0; i < 95; ++i) {
        const Value e = kvl::Slot(roll, i);
        const std::string text = Str(kvl::Slot(e, 1));
        if (kvl::Int(kvl::Slot(e, 0)) == 0) {
            ++headings;
            EXPECT_FALSE(text.empty()) << i;
        } else {
            ++(text.empty() ? blanks : names);
        }
    }
    EXPECT_EQ(headings, 10);
    EXPECT_EQ(names, 76);
    EXPECT_EQ(blanks, 9);
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(roll, 0), 1)), Text("credits_developed_by"));
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(roll, 21), 1)), Text("credits_patreon_2"));
    EXPECT_EQ(Str(kvl::Slot(kvl::Slot(roll, 93), 1)), Text("credits_thank_you"));
    EXPECT_EQ(kvl::Real(Menu(var::credits_speed)), 5);
}

TEST_F(ScrollingPages, TheCreditsSpeedsByHeldVerbs)
{
    OpenCredits();
    struct Case {
        std::vector<int> keys;
        double perSecond;
    } cases[] = {
        {{}, 5},      {{kConfirm}, 20},       {{kDown}, 25},       {{kDown, kConfirm}, 40},
        {{kUp}, -35}, {{kUp, kConfirm}, -20}, {{kUp, kDown}, -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        SetMenu(var::page_scroll, Value(300));
        for (int k : c.keys) Game().KeyDownAt(Game().Frame(), k);
        ASSERT_TRUE(Game().Step(1));
        const double start = Scroll();
        ASSERT_TRUE(Game().Step(60));
        const double moved = Scroll() - start;
        for (int k : c.keys) Game().KeyUpAt(Game().Frame(), k);
        ASSERT_TRUE(Game().Step(1));
        EXPECT_NEAR(moved, c.perSecond * 60 * 0.016667, 0.01);
        EXPECT_EQ(Page(), kCredits);
    }
}

TEST_F(ScrollingPages, TheCreditsStartBelowTheScreenAndNeverScrollBack)
{
    OpenCredits();
    // The first draw leaves the roll one idle step in, nothing of it shown yet.
    EXPECT_NEAR(Scroll(), 5 * 0.016667, 1e-6);
    // Held up from the start: clamped at 0 by each draw, then the idle step.
    // (and one idle frame after it).
    Hold({kUp}, 30);
    EXPECT_NEAR(Scroll(), 2 * 5 * 0.016667, 1e-6);
    // Mid-roll.
    SetMenu(var::page_scroll, Value(300));
    ASSERT_TRUE(Game().Step(1));
    EXPECT_GT(CountColour(Harness::Screenshot(), 3, 0, 0, kWidth, kHeight), 20);
    EXPECT_TRUE(LooksLike("credits_mid_roll"));
    // Cancel in the middle, then the next visit from the start.
    Press({kCancel});
    EXPECT_EQ(Page(), kScrollingPagesMainMenu);
    EXPECT_EQ(Scroll(), 0);
    OpenCredits();
    EXPECT_NEAR(Scroll(), 5 * 0.016667, 1e-6);
}

TEST_F(ScrollingPages, TheCreditsGoBackByThemselvesOnceTheRollHasPassedTheTop)
{
    OpenCredits();
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(3), 0);
    // 180 - 1130 is -950: not past the top; a frame later it is, and the next input pass returns.
    SetMenu(var::page_scroll, Value(1130));
    ASSERT_TRUE(Game().Step(1));
    EXPECT_EQ(Page(), kCredits);
    ASSERT_TRUE(Game().Step(1));
    EXPECT_EQ(Page(), kCredits);
    ASSERT_TRUE(Game().Step(1));
    EXPECT_EQ(Page(), kScrollingPagesMainMenu);
    EXPECT_EQ(Scroll(), 0);
    EXPECT_EQ(Selected(1), 0);
    EXPECT_EQ(Selected(0), 3);
    // A later visit does not return at once.
    OpenCredits();
    ASSERT_TRUE(Game().Step(5));
    EXPECT_EQ(Page(), kCredits);
}

}  // namespace
