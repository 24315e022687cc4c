// labels: gameplay game
// links: vx_game
// one process per test
// Every page of the menus reached by a player, once with the keyboard's default keys and once
// with a test pad's default buttons, from start-up: the warning, the title, then from the main
// menu every page its rows turn to, depth first through the pages those turn to (each left again
// by cancel to the page it came from), the settings from the main menu and from the pause page,
// each of the five open modes started from the mode and album pages, paused and ended from the
// pause page (one restarted from it first), and one game played to its end page, left by its last
// row, its score then among the high scores once; last the pages that
// only a name or a deletion opens: a new player's name typed on the on-screen keyboard (a letter
// taken back by cancel, an empty name refused), the name that opens the sixth mode, whose game is
// then started too, that player renamed, then deleted after the confirmation's cancel row was
// taken once. On those pages their texts are checked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "game/menu_kind_ids.h"
#include "tests/game/screens/drawn_texts.h"
#include "tests/game/screens/menu_walk.h"

namespace {

using game_harness::Harness;
using kvl::Value;
using menu_walk::Exists;
using menu_walk::Game;
using menu_walk::Row;

// The file's one game, in an executable of its own.
::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new game_harness::OneGameAtView);

constexpr int kWarning = 0, kTitle = 1, kPausePage = 2, kMainMenu = 9, kModes = 10, kAlbums = 11;
constexpr int kSettings = 15, kEndPage = 21, kNewPlayer = 4, kRename = 7;
constexpr int kPlayers = 3, kDeleteChoice = 5, kRenameChoice = 6, kConfirmDelete = 8;
constexpr int kNameRow = 6, kNewPlayerRow = 1;
constexpr int kSettingsRow = 1, kOpenModes = 5, kPauseRestartRow = 2, kPauseEndRow = 3, kEndBackRow = 3;
constexpr int kFalling = 7;
constexpr int kModeOfRow[kOpenModes + 1] = {0, 1, 4, 2, 3, 5};
// A player's name that opens the hardest mode by itself.
constexpr const char* kUnlockName = "fandoweltrumb";

int Page() { return Exists(obj::menu_obj) ? menu_walk::Page() : -1; }
int State() { return kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)); }
double Score() { return kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::game_stats, 2)); }

// How many of the current player's high scores of a mode are this score.
int TimesRecorded(const char* mode, double score)
{
    const Value scores = Harness::Call("ds_map_find_value", {kvl::Get(kvl::Object(obj::game_obj), var::player_data),
                                                             Value("high_scores")});
    const Value list = Harness::Call("ds_map_find_value", {scores, Value(mode)});
    int n = 0;
    for (int i = 0, size = kvl::Int(Harness::Call("ds_list_size", {list})); i < size; ++i)
        n += kvl::Real(Harness::Call("ds_list_find_value", {list, Value(i)})) == score;
    return n;
}

// The verbs a walk presses, by the keyboard's keys or the pad's buttons.
enum Verb { kUp, kDown, kRight, kConfirm, kCancel, kPause, kSpinLeft, kSpinRight, kHardDrop, kLeft };
struct Device {
    bool pad;
    void Down(Verb v) const
    {
        if (pad) Game()->PadAt(Game()->Frame(), kButton[v]);
        else Game()->KeyDownAt(Game()->Frame(), kKey[v]);
    }
    void Up(Verb v, int after) const
    {
        // A pad's button is held three frames at least, so that a poll of the pad sees it down.
        if (pad) Game()->PadAt(Game()->Frame() + std::max(after, 3), std::string("-") + kButton[v]);
        else Game()->KeyUpAt(Game()->Frame() + after, kKey[v]);
    }
    static constexpr int kKey[] = {38, 40, 39, 88, 90, 27, 90, 88, 40, 37};
    static constexpr const char* kButton[] = {"gp_padu",  "gp_padd",      "gp_padr",      "gp_face1", "gp_face2",
                                              "gp_start", "gp_shoulderl", "gp_shoulderr", "gp_padd",  "gp_padl"};
};

class Walk {
public:
    explicit Walk(Device d) : m_d(d) {}

    template <typename Done>
    bool Until(Done done, int limit)
    {
        for (int n = 0; n < limit && !done(); ++n)
            if (!Game()->Step(1)) break;
        Seen();
        return done();
    }
    void Tap(Verb v, int gap = 4)
    {
        m_d.Down(v);
        m_d.Up(v, 1);
        Game()->Step((m_d.pad ? 3 : 1) + gap);
        Seen();
    }
    void Hold(std::initializer_list<Verb> vs, int frames)
    {
        for (Verb v : vs) m_d.Down(v), m_d.Up(v, frames);
    }
    void Taps(Verb v, int times)
    {
        for (int i = 0; i < times; ++i) Tap(v);
    }
    void ToRow(int row)
    {
        for (int i = 0; i < 40 && Row() != row; ++i) Tap(kDown);
    }
    void Seen()
    {
        if (Page() >= 0) pages.insert(Page());
    }

    // Every page-turn row of `page`, depth first; each target left by cancel.
    void TurnPages(int page)
    {
        const Value buttons = kvl::Slot(kvl::Slot(menu_walk::Menu(var::pages), page), 2);
        for (int row = 0, n = kvl::Length(buttons); row < n; ++row) {
            const Value b = kvl::Slot(buttons, row);
            if (kvl::Int(kvl::Slot(b, 1)) != menu_kind::page_turn) continue;
            const int target = kvl::Int(kvl::Slot(b, 2));
            // The name entries are left only through their on-screen keyboards: not walked here.
            if (pages.count(target) || target == kNewPlayer || target == kRename) continue;
            ToRow(row);
            Tap(kConfirm, 10);
            ASSERT_TRUE(Until([&] { return Page() == target; }, 120)) << "row " << row << " of page " << page;
            TurnPages(target);
            if (::testing::Test::HasFatalFailure()) return;
            Leave(target, page);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    // Back from `page` to `to`: by cancel, or where the page keeps cancel for itself (the remap
    // pages), by its own row that turns back.
    void Leave(int page, int to)
    {
        Tap(kCancel, 10);
        if (Until([&] { return Page() == to; }, 60)) return;
        const Value buttons = kvl::Slot(kvl::Slot(menu_walk::Menu(var::pages), page), 2);
        for (int row = 0, n = kvl::Length(buttons); row < n; ++row) {
            const Value b = kvl::Slot(buttons, row);
            if (kvl::Int(kvl::Slot(b, 1)) != menu_kind::page_turn || kvl::Int(kvl::Slot(b, 2)) != to) continue;
            ToRow(row);
            Tap(kConfirm, 10);
            break;
        }
        ASSERT_TRUE(Until([&] { return Page() == to; }, 120)) << "no way back from page " << page << " to " << to;
    }

    // The open mode of row `r` started from the mode page, paused, then ended from the pause page.
    void PlayMode(int r, bool toTheEnd)
    {
        ASSERT_EQ(Page(), kModes);
        for (int i = 0; i < r; ++i) Tap(kRight, 8);
        Tap(kConfirm, 10);
        ASSERT_TRUE(Until([] { return Page() == kAlbums; }, 60)) << "mode row " << r;
        EXPECT_EQ(kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::game_mode)), kModeOfRow[r]);
        Game()->Step(30);
        Tap(kConfirm, 1);
        ASSERT_TRUE(Until([] { return State() == kFalling; }, 1500)) << "play of mode row " << r;
        Game()->Step(20);
        Tap(kPause, 20);
        ASSERT_TRUE(Until([] { return Page() == kPausePage; }, 60));
        if (!m_d.pad && !pages.count(kSettings + 100)) {
            // The settings from the pause page, and back to it.
            ToRow(kSettingsRow);
            Tap(kConfirm, 20);
            EXPECT_TRUE(Until([] { return Page() == kSettings; }, 60)) << "settings from the pause page";
            Tap(kCancel, 20);
            ASSERT_TRUE(Until([] { return Page() == kPausePage; }, 60)) << "back to the pause page";
            pages.insert(kSettings + 100);
        }
        if (r == 1) {
            // A restart: play again from a new board, and paused once more.
            ToRow(kPauseRestartRow);
            Tap(kConfirm, 20);
            ASSERT_TRUE(Until([] { return !Exists(obj::menu_obj) && State() == kFalling; }, 900)) << "the restart";
            EXPECT_EQ(Score(), 0);
            Game()->Step(20);
            Tap(kPause, 20);
            ASSERT_TRUE(Until([] { return Page() == kPausePage; }, 60)) << "paused after the restart";
        }
        double score = -1;
        if (toTheEnd) {
            ToRow(0);  // resume
            Tap(kConfirm, 20);
            for (int i = 0; i < 8000 && !Exists(obj::gameover_obj); ++i) {
                if (State() == kFalling) Tap(kHardDrop, 2);
                else Game()->Step(1);
            }
            ASSERT_TRUE(Exists(obj::gameover_obj));
            Game()->Step(60);
            for (int i = 0; i < 100 && Page() != kEndPage; ++i) {
                Hold({kSpinLeft, kSpinRight}, 1);
                Game()->Step(3);
            }
            Seen();
            ASSERT_EQ(Page(), kEndPage);
            Game()->Step(60);
            score = Score();
            ToRow(kEndBackRow);
        } else {
            ToRow(kPauseEndRow);
        }
        Tap(kConfirm, 20);
        ASSERT_TRUE(Until([] { return Page() == kModes; }, 300)) << "back to the modes from mode row " << r;
        // The finished game's score among the high scores once, however the end page was left.
        if (toTheEnd) {
            EXPECT_EQ(TimesRecorded("marathon", score), 1) << "score " << score;
        }
        Game()->Step(20);
    }

    // The name entry's page, the keyboard's text, and both as drawn in the last frame.
    void NameEntry(int page, const std::string& typed, const std::string& highlighted)
    {
        ASSERT_EQ(Page(), page);
        ASSERT_TRUE(Exists(obj::onscreen_keyboard_obj));
        EXPECT_EQ(menu_walk::Str(kvl::Get(kvl::Object(obj::onscreen_keyboard_obj), var::str)), typed);
        EXPECT_TRUE(drawn_texts::NameEntryDrawn(Game()->Frame() - 1, typed, highlighted));
    }
    // The keyboard's cursor moved onto a key, found in the keyboard's own grid.
    void ToKey(const std::string& key)
    {
        const Value grid = kvl::Get(kvl::Object(obj::onscreen_keyboard_obj), var::kb_lowercase_array);
        int row = -1, column = -1;
        for (int r = 0; r < kvl::Length(grid); ++r)
            for (int c = 0; c < kvl::Length(kvl::Slot(grid, r)); ++c)
                if (menu_walk::Str(kvl::Slot(kvl::Slot(grid, r), c)) == key) row = r, column = c;
        ASSERT_GE(row, 0) << "no key " << key;
        for (int i = 0; i < 8 && Row() != row; ++i) Tap(Row() < row ? kDown : kUp);
        for (int i = 0; i < 16 && menu_walk::Column() != column; ++i) Tap(menu_walk::Column() < column ? kRight : kLeft);
        ASSERT_EQ(Row(), row) << key;
        ASSERT_EQ(menu_walk::Column(), column) << key;
    }
    // On the keyboard from its first key: the old name taken back by cancel a letter at a time,
    // the new one typed (its first letter taken back once and typed again), then the ok key
    // confirmed; the main menu under the new name.
    std::string TypeName(int page, const std::string& was, const std::string& name)
    {
        NameEntry(page, was, "1");
        for (size_t i = 0; i < was.size(); ++i) Tap(kCancel);
        NameEntry(page, "", "1");
        for (size_t i = 0; i < name.size(); ++i) {
            const std::string letter = name.substr(i, 1);
            ToKey(letter);
            Tap(kConfirm);
            if (i == 0) {
                NameEntry(page, letter, letter);
                Tap(kCancel);
                NameEntry(page, "", letter);
                Tap(kConfirm);
            }
        }
        ToKey("[ok_icon_spr]");
        NameEntry(page, name, "[ok_icon_spr]");
        Tap(kConfirm, 10);
        EXPECT_TRUE(Until([] { return Page() == kMainMenu; }, 60)) << "the name entry " << page << " stayed";
        return menu_walk::Str(kvl::Get(kvl::Object(obj::game_obj), var::current_player));
    }
    // Rows chosen one after another, each with the page it opens; false once one did not.
    bool Road(std::initializer_list<std::pair<int, int>> rowsAndPages)
    {
        for (const auto& [row, page] : rowsAndPages) {
            ToRow(row);
            Tap(kConfirm, 10);
            EXPECT_TRUE(Until([page = page] { return Page() == page; }, 60))
                << "row " << row << " did not open page " << page;
            if (Page() != page) return false;
        }
        return true;
    }
    void ExpectConfirmDelete(const std::string& name)
    {
        ASSERT_EQ(Page(), kConfirmDelete);
        EXPECT_EQ(menu_walk::Str(kvl::Slot(menu_walk::Button(kConfirmDelete, 1), 0)),
                  drawn_texts::Localised("menu_delete_profile") + ": " + name);
        EXPECT_TRUE(drawn_texts::Drew(Game()->Frame() - 1, drawn_texts::ListDrawn(kConfirmDelete, 160)));
    }

    // The pages of a name and of a deletion, from the main menu and back to it, with the first
    // player current again.
    void NamePages()
    {
        menu_walk::StartTrace();
        const std::string first = menu_walk::Str(kvl::Get(kvl::Object(obj::game_obj), var::current_player));
        if (!Road({{kNameRow, kPlayers}, {kNewPlayerRow, kNewPlayer}})) return;
        // The ok key on an empty name is refused with the entry's error line; back to the first key.
        ToKey("[ok_icon_spr]");
        Tap(kConfirm);
        NameEntry(kNewPlayer, "", "[ok_icon_spr]");
        const std::string refused = drawn_texts::Localised("newplayer_enter_name");
        int shown = 0;
        for (const drawn_texts::Drawn& d : drawn_texts::InFrame(Game()->Frame() - 1))
            shown += d.via == "glint_draw" && d.text == refused && d.colour == drawn_texts::PaletteColour(3);
        EXPECT_EQ(shown, 1) << "the error line \"" << refused << "\"";
        ToKey("1");
        // The name that opens the hardest mode: its row on the mode page, and a game of it.
        EXPECT_EQ(TypeName(kNewPlayer, "", kUnlockName), kUnlockName);
        EXPECT_TRUE(kvl::Truthy(kvl::Get(kvl::Object(obj::game_obj), var::impossible)));
        if (!Road({{0, kModes}})) return;
        EXPECT_EQ(kvl::Length(menu_walk::Buttons(kModes)), kOpenModes + 1);
        Game()->Step(20);
        PlayMode(kOpenModes, false);
        if (::testing::Test::HasFatalFailure()) return;
        Tap(kCancel, 10);
        ASSERT_TRUE(Until([] { return Page() == kMainMenu; }, 60)) << "back to the main menu from the modes";

        // Renamed: the rename choice lists both players; the entry starts on the old name.
        if (!Road({{kNameRow, kPlayers}, {3, kRenameChoice}, {1, kRename}})) return;
        const std::string renamed = TypeName(kRename, kUnlockName, "d");
        EXPECT_EQ(renamed, "d");

        // Deleted: the confirmation's cancel row first goes back to the choice, deleting nobody.
        if (!Road({{kNameRow, kPlayers}, {4, kDeleteChoice}, {1, kConfirmDelete}})) return;
        ExpectConfirmDelete(renamed);
        if (!Road({{0, kDeleteChoice}})) return;
        EXPECT_EQ(menu_walk::Str(kvl::Get(kvl::Object(obj::game_obj), var::current_player)), renamed);
        if (!Road({{1, kConfirmDelete}})) return;
        ExpectConfirmDelete(renamed);
        if (!Road({{1, kPlayers}})) return;
        EXPECT_EQ(menu_walk::Str(kvl::Get(kvl::Object(obj::game_obj), var::current_player)), first);
        EXPECT_TRUE(drawn_texts::Drew(Game()->Frame() - 1, drawn_texts::ListDrawn(kPlayers, 160)));
        Leave(kPlayers, kMainMenu);
        call_trace::Trace::Get().Clear();
    }

    void Everything()
    {
        ASSERT_TRUE(Until([] { return Exists(obj::menu_obj); }, 10));
        if (m_d.pad) {
            Game()->PadAt(Game()->Frame(), "attach");
            Game()->Step(5);
        }
        Seen();
        Hold({kConfirm}, 400);
        ASSERT_TRUE(Until([] { return Page() == kTitle; }, 600)) << "the warning stayed";
        // Confirm let go once the warning has gone: a pad's button still held from it would give
        // the main menu no new press.
        m_d.Up(kConfirm, 0);
        Game()->Step(2);
        Hold({kSpinLeft, kSpinRight}, 120);
        ASSERT_TRUE(Until([] { return Page() == kMainMenu; }, 600)) << "the title stayed";
        Game()->Step(150);
        // The settings row is a script's, not a page turn.
        {
            ToRow(kSettingsRow);
            Tap(kConfirm, 10);
            ASSERT_TRUE(Until([] { return Page() == kSettings; }, 60))
                << "settings from the main menu: page " << Page() << " row " << Row() << " input mode "
                << kvl::Int(kvl::Get(kvl::Object(obj::input_obj), var::mode));
            TurnPages(kSettings);
            if (::testing::Test::HasFatalFailure()) return;
            Tap(kCancel, 10);
            ASSERT_TRUE(Until([] { return Page() == kMainMenu; }, 60));
        }
        TurnPages(kMainMenu);
        if (::testing::Test::HasFatalFailure()) return;
        ToRow(0);
        Tap(kConfirm, 10);
        ASSERT_TRUE(Until([] { return Page() == kModes; }, 60));
        Game()->Step(20);
        for (int r = 0; r < kOpenModes; ++r) {
            PlayMode(r, r == 0);
            if (::testing::Test::HasFatalFailure()) return;
        }
        Tap(kCancel, 10);
        ASSERT_TRUE(Until([] { return Page() == kMainMenu; }, 60)) << "back to the main menu from the modes";
        NamePages();
        if (::testing::Test::HasFatalFailure()) return;
        pages.erase(kSettings + 100);
        // Every page of the menu table but the leaderboards, which no screen opens.
        std::set<int> want = {kWarning, kTitle, kPausePage, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, kEndPage};
        want.insert({15, 16, 17, 18, 19, 20});
        for (int p : want) EXPECT_TRUE(pages.count(p)) << "page " << p << " was never reached";
        EXPECT_EQ(Game()->Console().find("ERROR"), std::string::npos) << Game()->Console();
    }

    std::set<int> pages;

private:
    Device m_d;
};

TEST(PageWalk, EveryPageAndEveryOpenModeByTheKeyboard)
{
    Walk walk(Device{false});
    walk.Everything();
}

TEST(PageWalk, EveryPageAndEveryOpenModeByAGamepad)
{
    Walk walk(Device{true});
    walk.Everything();
}

}  // namespace
