// labels: profilepages game
// links: vx_game
// The profile pages walked by verbs alone from the real start-up's main menu, on the harness's
// save folder whose one profile ("P1") the game made at start-up: the statistics and the credits
// and back, the player selection, a new player typed on the on-screen keyboard, a rename, and a
// deletion abandoned on its cancel row and then confirmed. At each page its number and, from the
// call trace of its draw pass, its texts (by key in the game's localisation), their places and
// their colours; at each verb the menu sound it made: a move, a confirm, a way back, and a move
// against the end of a list that stops there all sound.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "tests/game/screens/drawn_texts.h"
#include "tests/game/screens/main_menu_road.h"
#include "tests/game/screens/screen_pages.h"

using namespace menu_walk;

namespace {

// A walk is one long test in an executable of its own.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new GameWithAudio);

constexpr int kCx = 160, kCy = 90;
constexpr int kStats = 13, kCredits = 12, kSelect = 3, kNew = 4, kDelete = 5, kRename = 6, kRenameEntry = 7,
              kConfirmDelete = 8;

std::string Key(const char* key) { return Str(Text(key)); }
int Last() { return Game()->Frame() - 1; }

// A palette entry by its colour, -1 for none.
int Entry(double colour)
{
    for (int k = 0; k < 8; ++k)
        if (kvl::Real(Colour(k)) == colour) return k;
    return -1;
}

// One draw of a text: where and in which palette entry.
struct Drawn {
    std::string text;
    int x, y, colour, halign;
    bool operator==(const Drawn& o) const
    {
        return text == o.text && x == o.x && y == o.y && colour == o.colour && halign == o.halign;
    }
};
std::ostream& operator<<(std::ostream& os, const Drawn& d)
{
    return os << "\"" << d.text << "\" @" << d.x << "," << d.y << " colour " << d.colour << " align " << d.halign;
}

// The texts a frame drew through the text renderer (colour and alignment its own) or the
// engine's draw_text, in order.
std::vector<Drawn> GlintTexts(int frame)
{
    std::vector<Drawn> out;
    for (const Call& c : Trace::Get().Of("glint_draw", frame))
        if (c.frame == frame) out.push_back({c.S(2), int(c.N(0)), int(c.N(1)), Entry(c.glintColour), 0});
    return out;
}
std::vector<Drawn> EngineTexts(int frame)
{
    std::vector<Drawn> out;
    for (const Call& c : Trace::Get().Of("draw_text", frame))
        if (c.frame == frame) out.push_back({c.S(2), int(c.N(0)), int(c.N(1)), Entry(c.colour), c.halign});
    return out;
}
// The draws of the frame's texts that are among `texts`.
std::vector<Drawn> Among(const std::vector<Drawn>& drawn, const std::vector<std::string>& texts)
{
    std::vector<Drawn> out;
    for (const Drawn& d : drawn)
        if (std::find(texts.begin(), texts.end(), d.text) != texts.end()) out.push_back(d);
    return out;
}

// Half the height of the list font's line, which the lists centre on.
int HalfLine()
{
    Harness::Call("draw_set_font", {kvl::Get(kvl::Object(obj::game_obj), var::font, 1)});
    return int(kvl::Real(Harness::Call("string_height", {Value("X")})) / 2);
}

// A list page's rows as the list drawer places them: one column of 14-pixel rows centred on the
// screen's middle, the highlighted row in palette colour 3, the others in 2.
std::vector<Drawn> ListRows(const std::vector<std::string>& labels, int highlighted)
{
    const int n = int(labels.size());
    const int top = kCy - 7 * (n - 1) - HalfLine();
    std::vector<Drawn> out;
    for (int i = 0; i < n; ++i) out.push_back({labels[i], kCx, top + 14 * i, i == highlighted ? 3 : 2, 0});
    return out;
}
// The main menu's: six 12-pixel rows, and the player's name above them in colour 4 unless
// highlighted (drawn last).
std::vector<Drawn> MainMenuRows(const std::string& name, int highlighted)
{
    const char* keys[] = {"mainmenu_start", "menu_settings", "mainmenu_scores_stats",
                          "menu_credits",   "menu_discord",  "menu_quit_game"};
    const int top = kCy - 6 * 6 - HalfLine();
    std::vector<Drawn> out;
    for (int i = 0; i < 6; ++i) out.push_back({Key(keys[i]), kCx, top + 12 * (i + 1), i == highlighted ? 3 : 2, 0});
    out.push_back({name, kCx, top - 6, highlighted == 6 ? 3 : 4, 0});
    return out;
}
std::vector<std::string> Texts(const std::vector<Drawn>& rows)
{
    std::vector<std::string> out;
    for (const Drawn& d : rows) out.push_back(d.text);
    return out;
}

// A verb's key pressed, then a frame with nothing pressed; its menu sounds are `sounds`.
void Verb(int key, std::vector<std::string> sounds)
{
    const int from = Game()->Frame();
    Press({key});
    Idle(1);
    EXPECT_EQ(Sounds(from), sounds) << "key " << key << " on page " << Page();
}
void Move(int key, int times = 1)
{
    for (int i = 0; i < times; ++i) Verb(key, {"move"});
}
void Confirm() { Verb(kConfirm, {"select"}); }
void Back() { Verb(kCancel, {"back"}); }

void ExpectList(const std::vector<Drawn>& rows)
{
    EXPECT_EQ(Among(GlintTexts(Last()), Texts(rows)), rows) << "page " << Page();
}
void ExpectPage(int page, const std::vector<std::string>& labels, int highlighted)
{
    ASSERT_EQ(Page(), page);
    EXPECT_EQ(Row(), highlighted);
    ExpectList(ListRows(labels, highlighted));
}

// The statistics page: each row of the statistics object's table whose place is on the screen,
// at 28 + 16 i: headings and labels centred (labels in colour 3), a score's name right of the
// middle's left and its figure left of its right, the current player's name in colour 4.
std::vector<Drawn> StatsRows()
{
    const Value rows = kvl::Get(kvl::Object(obj::stats_obj), var::stat);
    std::vector<Drawn> out;
    for (int i = 0, n = kvl::Length(rows); i < n; ++i) {
        const Value row = kvl::Slot(rows, i);
        const int y = 28 + 16 * i, kind = kvl::Int(kvl::Slot(row, 0));
        if (y >= 180) break;
        if (kind == 4) {
            out.push_back({Str(kvl::Slot(row, 2)), kCx + 2, y, 3, 0});
            out.push_back({Str(kvl::Slot(row, 1)), kCx - 2, y, kvl::Truthy(kvl::Slot(row, 3)) ? 4 : 2, 2});
        } else {
            out.push_back({Str(kvl::Slot(row, 1)), kCx, y, kind == 1 ? 3 : 2, 1});
        }
    }
    return out;
}

// The credits roll: its first heading (by key) and the line below it, 10 pixels apart from the
// bottom edge up by the scroll, the heading in colour 3 and the line in colour 2.
std::vector<Drawn> CreditsTop(double scroll)
{
    const int top = int(std::floor(180 - scroll));
    return {{Key("credits_developed_by"), kCx, top, 3, 1},
            {"The Olvantira runner and its own tools", kCx, top + 10, 2, 1}};
}

// The name entry: its page and the keyboard's text, and how both show.
void ExpectNameEntry(int page, const std::string& typed, const std::string& highlighted)
{
    ASSERT_EQ(Page(), page);
    ASSERT_TRUE(Exists(obj::onscreen_keyboard_obj));
    EXPECT_EQ(Str(kvl::Get(kvl::Object(obj::onscreen_keyboard_obj), var::str)), typed);
    EXPECT_TRUE(drawn_texts::NameEntryDrawn(Last(), typed, highlighted));
}

// On the keyboard from its first key: the lower-case letter of `column` typed, then the ok key.
void Steps(KeyboardSteps s)
{
    Move(kDown, s.down);
    Move(kRight, s.right);
}
void TypeLetter(int column)
{
    Steps(ToLetter(column));
    Confirm();
    Steps(LetterToOk(column));
}

std::string Current() { return Str(kvl::Get(kvl::Object(obj::game_obj), var::current_player)); }
std::string NewPlayer() { return "[new_player_spr] " + Key("menu_new_player"); }
std::string RenameRow() { return "[edit_spr] " + Key("menu_edit_name"); }

TEST(ProfileWalk, FromTheMainMenuThroughEveryProfilePageByVerbsAlone)
{
    StartTrace();
    std::string why;
    ASSERT_TRUE(ToTheMainMenu(&why)) << why;
    const size_t console = Game()->Console().size();
    ASSERT_EQ(Current(), "P1");
    ExpectList(MainMenuRows("P1", 0));

    // The statistics and back.
    Move(kDown, 2);
    ExpectList(MainMenuRows("P1", 2));
    Confirm();
    ASSERT_EQ(Page(), kStats);
    ASSERT_TRUE(Exists(obj::stats_obj));
    const std::vector<Drawn> stats = StatsRows();
    ASSERT_FALSE(stats.empty());
    EXPECT_EQ(Among(EngineTexts(Last()), Texts(stats)), stats);
    Back();
    EXPECT_EQ(Page(), kMainMenuPage);
    EXPECT_FALSE(Exists(obj::stats_obj));

    // The credits, rising by themselves for three seconds, and back.
    Move(kDown, 3);
    Confirm();
    ASSERT_EQ(Page(), kCredits);
    // The page's first draw is at the start, the roll's top on the bottom edge; the next one has
    // risen by a frame's 5/60 pixel, its top at 179 and drawn.
    EXPECT_TRUE(Among(EngineTexts(Last() - 1), {Key("credits_developed_by")}).empty());
    EXPECT_EQ(Among(EngineTexts(Last()), {Key("credits_developed_by")}), std::vector<Drawn>{CreditsTop(0.1)[0]});
    Idle(180);
    const double scroll = kvl::Real(Menu(var::page_scroll)) - 5.0 / 60;
    const std::vector<Drawn> credits = CreditsTop(scroll);
    EXPECT_EQ(Among(EngineTexts(Last()), Texts(credits)), credits) << "scroll " << scroll;
    Back();
    ASSERT_EQ(Page(), kMainMenuPage);

    // The player's name, above the list, opens the selection.
    Move(kUp);
    ExpectList(MainMenuRows("P1", 6));
    Confirm();
    ExpectPage(kSelect, {"P1", NewPlayer(), RenameRow(), "[trash_spr]"}, 0);

    // A new player, "c", typed on the keyboard: the main menu under its name.
    Move(kDown);
    Confirm();
    ExpectNameEntry(kNew, "", "1");
    TypeLetter(2);
    ExpectNameEntry(kNew, "c", "[ok_icon_spr]");
    Confirm();
    ASSERT_EQ(Page(), kMainMenuPage);
    const std::string c = Current();
    EXPECT_EQ(c.size(), 1u);
    EXPECT_EQ(std::tolower(c[0]), 'c');
    ExpectList(MainMenuRows(c, 0));

    // Renamed to "d": the rename list stops at its last row, sounding; the entry starts on the
    // old name, which cancel takes back a letter at a time.
    Move(kUp);
    Confirm();
    ExpectPage(kSelect, {"P1", c, NewPlayer(), RenameRow(), "[trash_spr]"}, 0);
    Move(kDown, 3);
    Confirm();
    ExpectPage(kRename, {"[edit_spr] P1", "[edit_spr] " + c}, 0);
    Move(kDown, 2);
    ExpectPage(kRename, {"[edit_spr] P1", "[edit_spr] " + c}, 1);
    Confirm();
    ExpectNameEntry(kRenameEntry, c, "1");
    Back();
    ExpectNameEntry(kRenameEntry, "", "1");
    TypeLetter(3);
    Confirm();
    ASSERT_EQ(Page(), kMainMenuPage);
    const std::string d = Current();
    EXPECT_EQ(std::tolower(d[0]), 'd');

    // Deletion: up from the first row wraps to the bin; the list stops at its first row, sounding.
    Move(kUp);
    Confirm();
    ExpectPage(kSelect, {"P1", d, NewPlayer(), RenameRow(), "[trash_spr]"}, 0);
    Move(kUp);
    EXPECT_EQ(Row(), 4);
    Confirm();
    ExpectPage(kDelete, {"[trash_spr] P1", "[trash_spr] " + d}, 0);
    Move(kUp);
    ExpectPage(kDelete, {"[trash_spr] P1", "[trash_spr] " + d}, 0);
    Move(kDown);
    Confirm();
    const std::vector<std::string> confirmRows = {Key("menu_cancel"), Key("menu_delete_profile") + ": " + d};
    ExpectPage(kConfirmDelete, confirmRows, 0);
    // Its cancel row: back on the list, nobody deleted, the current player as it was.
    Confirm();
    ExpectPage(kDelete, {"[trash_spr] P1", "[trash_spr] " + d}, 0);
    EXPECT_EQ(Current(), d);
    Move(kDown);
    Confirm();
    ExpectPage(kConfirmDelete, confirmRows, 0);
    Move(kDown);
    ExpectPage(kConfirmDelete, confirmRows, 1);
    Confirm();
    ExpectPage(kSelect, {"P1", NewPlayer(), RenameRow(), "[trash_spr]"}, 0);
    EXPECT_EQ(Current(), "P1");

    EXPECT_EQ(Game()->Console().substr(console).find("ERROR"), std::string::npos) << Game()->Console().substr(console);
}

// Beside the walk: the statistics rows just off the screen undrawn, and the credits' return once
// the roll has passed the top, with the way back's sound and no key pressed.
TEST(ProfileWalk, RowsJustOffTheStatisticsPageAndTheCreditsReturnByThemselves)
{
    FreshMenu();
    // A profile loaded, as the title leaves the game before the main menu opens this page.
    AsMenu(scr::load_last_profile);
    Show(kStats);
    Idle(1);
    ASSERT_TRUE(Exists(obj::stats_obj));
    {
        // Held here only until the game's own table holds them: the collector sees no value of
        // this code, so none may outlive the frames to come.
        std::vector<Value> rows;
        for (int i = 0; i < 12; ++i)
            rows.push_back(screen_pages::MakeArray({Value(0), Value(("row " + std::to_string(i)).c_str())}));
        screen_pages::SetStatRows(rows);
    }
    // Row i at 28 - scroll + 16 i: scrolled by 44, row 0 is at -16.
    SetMenu(var::page_scroll, Value(28 + 16));
    Idle(1);
    const auto placed = [] {
        std::vector<std::string> out;
        for (const Drawn& d : EngineTexts(Last()))
            if (d.text.rfind("row ", 0) == 0) out.push_back(d.text + " @" + std::to_string(d.y));
        return out;
    };
    // Row 0 at -16 is off; rows 1 to 11 at 0 to 160.
    std::vector<std::string> want;
    for (int i = 1; i < 12; ++i) want.push_back("row " + std::to_string(i) + " @" + std::to_string(16 * (i - 1)));
    EXPECT_EQ(placed(), want);
    // Scrolled by 24, row 11 is at 180, off; rows 0 to 10 at 4 to 164.
    SetMenu(var::page_scroll, Value(28 - 180 + 16 * 11));
    Idle(1);
    want.clear();
    for (int i = 0; i < 11; ++i) want.push_back("row " + std::to_string(i) + " @" + std::to_string(4 + 16 * i));
    EXPECT_EQ(placed(), want);
    Verb(kEsc, {"back"});

    // The credits: 180 - 1130 is -950, not yet past the top; the next draw is, and the input pass
    // after it goes back, sounding, with nothing pressed.
    Show(kCredits);
    Idle(1);
    SetMenu(var::page_scroll, Value(1130));
    const int from = Game()->Frame();
    Idle(1);
    EXPECT_EQ(Page(), kCredits);
    Idle(2);
    EXPECT_EQ(Page(), kMainMenuPage);
    EXPECT_EQ(Sounds(from), std::vector<std::string>{"back"});
}

}  // namespace
