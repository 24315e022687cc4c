// labels: options game
// links: vx_game
// The settings and remap pages reached the way a player reaches them, from the game's first
// frame by the verbs' keys alone: from the main menu through every settings page and both remap
// pages and back, from the pause page of a running game and back, from the end page of that game
// and back, and from the main menu again after a change of player. At each page its number, and
// what it drew in that frame read from the call trace: every text looked up by its key in the
// game's texts, at its place, in its palette colour and fade.
#include <cctype>
#include <cmath>

#include "tests/game/save_area.h"
#include "tests/game/screens/start_up.h"

using namespace menu_walk;

namespace {

const bool s_settingsWalkEnvironment = vx_test::FileEnvironment<GameWithAudioAtView>(__FILE__);

constexpr int kSettingsWalkHighlightY = 62;
constexpr int kSettingsWalkLabelX = 120, kSettingsWalkValueX = 136;  // the settings lists
constexpr int kRemapLabelX = 88, kEntryX = 104;
constexpr int kPromptY = 160, kBackPromptX = 8, kConfirmPromptX = 312;
constexpr int kBar = 96;

enum Kind { kPageTurn = 0, kScript = 1, kToggle = 2, kSelect = 3, kSlider = 4, kRemap = 5 };

// A settings row as it should show: its label's key, what it is, the slot it shows or the page
// it opens, its description's key, and for a select the keys of its options (none: the palette
// names, or the numbers 0 to 10 for "#").
struct Want {
    const char* label;
    int kind;
    int slot;
    const char* description;
    std::vector<const char*> options = {};
};

std::vector<Want> SettingsRows(int page)
{
    switch (page) {
    case 15: {
        std::vector<Want> rows = {{"settings_colors", kSelect, 0, "settings_colors_description"},
                                  {"settings_gameplay", kPageTurn, 17, "settings_gameplay_description"},
                                  {"settings_controls", kPageTurn, 18, "settings_controls_description"},
                                  {"settings_effects", kPageTurn, 16, "settings_effects_description"},
                                  {"settings_fullscreen", kToggle, 3, "settings_fullscreen_description"},
                                  {"settings_volume", kSlider, 10, "settings_volume_description"}};
        if (kvl::Equal(Setting(12), Value(0)) || kvl::Equal(Setting(12), Value(1)))
            rows.push_back({"settings_soundtest", kToggle, 12, "settings_soundtest_description"});
        return rows;
    }
    case 16:
        return {{"settings_shake", kToggle, 2, "settings_shake_description"},
                {"settings_bloom", kSlider, 6, "settings_bloom_description"},
                {"settings_ripple", kToggle, 7, "settings_ripple_description"},
                {"settings_particles", kToggle, 8, "settings_particles_description"},
                {"settings_flashing", kToggle, 9, "settings_flashing_description"}};
    case 17:
        return {{"settings_drop_preview", kSlider, 1, "settings_drop_preview_description"},
                {"settings_next_block",
                 kSelect,
                 4,
                 "settings_next_block_description",
                 {"settings_upper_left", "settings_upper_right", "settings_lower_left", "settings_lower_right"}},
                {"settings_precise_timer", kToggle, 11, "settings_precise_timer_description"}};
    case 18:
        return {{"settings_move_speed",
                 kSelect,
                 5,
                 "settings_move_speed_description",
                 {"settings_precise", "settings_leisurely", "settings_sticky", "settings_standard", "settings_slick",
                  "settings_reckless"}},
                {"settings_kb_move_delay", kSelect, 14, "settings_kb_move_delay_description", {"#"}},
                {"settings_gp_move_delay", kSelect, 15, "settings_gp_move_delay_description", {"#"}},
                {"settings_gamepad_rumble", kToggle, 13, "settings_rumble_extended_description"},
                {"settings_map_keyboard", kPageTurn, 19, "settings_map_keyboard_description"},
                {"settings_map_gamepad", kPageTurn, 20, "settings_map_gamepad_description"}};
    }
    return {};
}

// A remap row: its label's key, description key, and the codes bound to its verb by default.
struct RemapWant {
    const char* label;
    const char* description;
    std::vector<int> keys, buttons;
};

const std::vector<RemapWant>& RemapRows()
{
    static const std::vector<RemapWant> rows = {
        {"settings_back", "settings_back_description", {}, {}},
        {"settings_apply", "settings_apply_description", {}, {}},
        {"settings_reset", "settings_reset_description", {}, {}},
        {"mapping_up", "mapping_direction_description", {38, 87}, {32781}},
        {"mapping_down", "mapping_direction_description", {40, 83}, {32782}},
        {"mapping_left", "mapping_direction_description", {37, 65}, {32783}},
        {"mapping_right", "mapping_direction_description", {39, 68}, {32784}},
        {"mapping_back_cancel", "mapping_direction_description", {90, 74}, {32770}},
        {"mapping_ok_confirm", "mapping_direction_description", {88, 75}, {32769}},
        {"mapping_move_left", "mapping_move_left_description", {37, 65}, {32783}},
        {"mapping_move_right", "mapping_move_right_description", {39, 68}, {32784}},
        {"mapping_drop", "mapping_drop_description", {40, 83}, {32782}},
        {"mapping_spin_left", "mapping_spin_left_description", {90, 74}, {32773, 32769, 32772}},
        {"mapping_spin_right", "mapping_spin_right_description", {88, 75}, {32774, 32770, 32771}},
        {"mapping_pause", "mapping_pause_description", {27, 9}, {32778}},
        {"mapping_screenshot", "mapping_screenshot_description", {129}, {}},
    };
    return rows;
}

// A key's name as the remap page shows it: named keys in the game's texts, letters in lower case.
std::string KeyName(int code)
{
    static const std::map<int, const char*> named = {{37, "keyboard_left"}, {38, "keyboard_up"},
                                                     {39, "keyboard_right"}, {40, "keyboard_down"},
                                                     {27, "keyboard_esc"},   {9, "keyboard_tab"}};
    if (auto it = named.find(code); it != named.end()) return Str(Text(it->second));
    if (code == 129) return "F12";
    return std::string(1, char(std::tolower(code)));
}

std::string T(const char* key) { return Str(Text(key)); }
double Palette(int k) { return kvl::Real(Colour(k)); }

// The calls of one name made in one frame, those that `keep` keeps.
template <typename Keep>
std::vector<Call> SettingsWalkDrawn(int frame, const char* name, Keep keep)
{
    std::vector<Call> out;
    for (const Call& c : Trace::Get().Of(name, frame))
        if (c.frame == frame && keep(c)) out.push_back(c);
    return out;
}

// The height of "X" in the menu font, by which the centred lists place their rows.
int MenuFontHeight()
{
    Harness::Call("draw_set_font", {kvl::Get(kvl::Object(obj::game_obj), var::font, 1)});
    return kvl::Int(Harness::Call("string_height", {Value("X")}));
}

// A text drawn once by draw_text in the frame at (x, y) in the colour, fade and alignment given.
void ExpectText(int frame, const std::string& text, double x, double y, double colour, double alpha, int halign)
{
    const auto at = SettingsWalkDrawn(frame, "draw_text", [&](const Call& c) { return c.S(2) == text && c.N(1) == y; });
    ASSERT_EQ(at.size(), 1u) << "\"" << text << "\" at y " << y;
    EXPECT_EQ(at[0].N(0), x) << text;
    EXPECT_EQ(at[0].colour, colour) << text;
    EXPECT_NEAR(at[0].alpha, alpha, 1e-6) << text;
    EXPECT_EQ(at[0].halign, halign) << text;
}

// A text the text renderer drew once in the frame at (x, y) in the blend given.
void ExpectGlint(int frame, const std::string& text, double x, double y, double colour, double alpha = 1)
{
    const auto at = SettingsWalkDrawn(frame, "glint_draw", [&](const Call& c) { return c.S(2) == text; });
    std::string seen;
    for (const Call& c : SettingsWalkDrawn(frame, "glint_draw", [&](const Call& c) { return c.N(1) == y; }))
        seen += " \"" + c.S(2) + "\"";
    ASSERT_EQ(at.size(), 1u) << "\"" << text << "\"; drawn at y " << y << ":" << seen;
    EXPECT_EQ(at[0].N(0), x) << text;
    EXPECT_EQ(at[0].N(1), y) << text;
    EXPECT_EQ(at[0].glintColour, colour) << text;
    EXPECT_NEAR(at[0].glintAlpha, alpha, 1e-6) << text;
}

// The prompts of the bottom line: confirm always, back when the page has it.
void ExpectPrompts(int frame, bool back)
{
    const std::string ok = KeyName(88) + " = " + T("prompt_ok"), cancel = KeyName(90) + " = " + T("prompt_back");
    ExpectGlint(frame, ok, kConfirmPromptX, kPromptY, Palette(2));
    if (back) ExpectGlint(frame, cancel, kBackPromptX, kPromptY, Palette(2));
    else EXPECT_TRUE(SettingsWalkDrawn(frame, "glint_draw", [&](const Call& c) { return c.S(2) == cancel; }).empty());
}

// The band's text across the top, centred at 160 in the text colour.
void ExpectDescription(int frame, const std::string& text)
{
    const auto band =
        SettingsWalkDrawn(frame, "draw_text_ext", [](const Call& c) { return c.N(0) == 160 && c.N(1) == 3; });
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].S(2), text);
    EXPECT_EQ(band[0].colour, Palette(2));
}

// The row marker left of the highlighted label, in the marker colour.
void ExpectMarker(int frame, double labelX, double y)
{
    const auto marks = SettingsWalkDrawn(frame, "draw_sprite_ext", [&](const Call& c) {
        return c.N(0) == int(spr::block_spr) && c.N(1) == 3 && c.N(3) == y + 8;
    });
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_LT(marks[0].N(2), labelX - 10);
    EXPECT_EQ(marks[0].N(7), Palette(4));
}

// The page-turn arrow at the value column.
void ExpectArrow(int frame, double x, double y, double colour, double alpha)
{
    const auto arrows = SettingsWalkDrawn(frame, "draw_sprite_ext", [&](const Call& c) {
        return c.N(0) == int(spr::page_turn_spr) && c.N(2) == x && c.N(3) == y + 3;
    });
    ASSERT_EQ(arrows.size(), 1u) << "arrow at y " << y;
    EXPECT_EQ(arrows[0].N(7), colour);
    EXPECT_NEAR(arrows[0].N(8), alpha, 1e-6);
}

// A settings page as the last frame drew it.
void ExpectSettingsPage(int page)
{
    SCOPED_TRACE("page " + std::to_string(page));
    const int frame = Game()->Frame() - 1, sel = Row();
    const std::vector<Want> rows = SettingsRows(page);
    ASSERT_EQ(kvl::Length(Buttons(page)), int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const Want& w = rows[i];
        SCOPED_TRACE(w.label);
        const double alpha = 1 - std::abs(i - sel) / 5.0, y = kSettingsWalkHighlightY + 20 * (i - sel);
        const double colour = Palette(i == sel ? 3 : 2);
        const std::string label = T(w.label);
        if (alpha <= 0) {
            EXPECT_TRUE(SettingsWalkDrawn(frame, "draw_text", [&](const Call& c) { return c.S(2) == label; }).empty());
            continue;
        }
        ExpectText(frame, label, kSettingsWalkLabelX, y, colour, alpha, 2);
        const Value setting = w.kind == kPageTurn ? Value(0) : Setting(w.slot);
        if (w.kind == kToggle) {
            ExpectText(frame, T(kvl::Truthy(setting) ? "settings_on" : "settings_off"), kSettingsWalkValueX, y, colour,
                       alpha, 0);
        } else if (w.kind == kSelect) {
            const int v = kvl::Int(setting);
            const std::string option = w.options.empty()                ? Str(kvl::Slot(game_values::Game(var::palette_names), v))
                                       : std::string(w.options[0]) == "#" ? std::to_string(v)
                                                                          : T(w.options.at(v));
            ExpectText(frame, option, kSettingsWalkValueX, y, colour, alpha, 0);
        } else if (w.kind == kSlider) {
            const double kx = kSettingsWalkValueX + kBar * kvl::Real(setting);
            const auto bars = SettingsWalkDrawn(frame, "draw_rectangle",
                                                [&](const Call& c) { return c.N(1) >= y && c.N(1) <= y + 8; });
            ASSERT_EQ(bars.size(), 2u);
            EXPECT_EQ(std::vector<double>({bars[0].N(0), bars[0].N(1), bars[0].N(2), bars[0].N(3)}),
                      std::vector<double>({kSettingsWalkValueX, y + 7, kSettingsWalkValueX + kBar, y + 8}));
            EXPECT_EQ(std::vector<double>({bars[1].N(0), bars[1].N(1), bars[1].N(2), bars[1].N(3)}),
                      std::vector<double>({kx - 1, y + 4, kx + 1, y + 11}));
            for (const Call& b : bars) {
                EXPECT_EQ(b.colour, colour);
                EXPECT_NEAR(b.alpha, alpha, 1e-6);
            }
        } else if (w.kind == kPageTurn) {
            ExpectArrow(frame, kSettingsWalkValueX, y, colour, alpha);
        }
    }
    ExpectMarker(frame, kSettingsWalkLabelX, kSettingsWalkHighlightY);
    const Value authors = game_values::Game(var::palette_authors);
    const std::string author = Str(kvl::Slot(authors, kvl::Int(Setting(0))));
    ExpectDescription(frame, page == 15 && sel == 0 && !author.empty() ? T("settings_palette_by") + "\n" + author
                                                                       : T(rows[sel].description));
    ExpectPrompts(frame, true);
}

// A remap page as the last frame drew it, the bindings the defaults.
void ExpectRemapPage(int page)
{
    SCOPED_TRACE("page " + std::to_string(page));
    const int frame = Game()->Frame() - 1, sel = Row();
    std::vector<RemapWant> rows = RemapRows();
    if (page == 20) rows.pop_back();
    ASSERT_EQ(kvl::Length(Buttons(page)), int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const RemapWant& w = rows[i];
        SCOPED_TRACE(w.label);
        const double alpha = 1 - std::abs(i - sel) / 5.0, y = kSettingsWalkHighlightY + 20 * (i - sel);
        const double colour = Palette(i == sel ? 3 : 2);
        if (alpha <= 0) continue;
        ExpectText(frame, T(w.label), kRemapLabelX, y, colour, alpha, 2);
        if (i == 0) ExpectArrow(frame, kEntryX, y, colour, alpha);
        if (i < 3) continue;
        // The codes, then the add mark while fewer than three, the remove mark from two on.
        std::vector<std::string> entries;
        const std::vector<int>& codes = page == 19 ? w.keys : w.buttons;
        for (int code : codes)
            entries.push_back(page == 19 ? KeyName(code) : Str(AsMenu(scr::get_key_string, {Value(code)})));
        if (codes.size() < 3) entries.push_back("[plus_spr]");
        if (codes.size() >= 2) entries.push_back("[trash_spr]");
        const auto drawn =
            SettingsWalkDrawn(frame, "glint_draw", [&](const Call& c) { return c.N(1) == y && c.N(0) >= kEntryX; });
        ASSERT_EQ(drawn.size(), entries.size());
        for (size_t j = 0; j < entries.size(); ++j) {
            EXPECT_EQ(drawn[j].S(2), "[fa_left]" + entries[j] + " ");
            EXPECT_EQ(drawn[j].glintColour, Palette(2)) << entries[j];
            EXPECT_NEAR(drawn[j].glintAlpha, alpha, 1e-6) << entries[j];
            if (j == 0) EXPECT_EQ(drawn[j].N(0), kEntryX);
            else EXPECT_GE(drawn[j].N(0) - drawn[j - 1].N(0), 48) << entries[j];
        }
    }
    ExpectMarker(frame, kRemapLabelX, kSettingsWalkHighlightY);
    ExpectDescription(frame, sel == 1 || sel == 2 ? T(rows[sel].description) + "\n" + T("mapping_affects_all_profiles")
                                                  : T(rows[sel].description));
    ExpectPrompts(frame, false);
}

// A centred list of the texts given, from its first row's top, `pitch` apart, as the last frame
// drew it; the highlighted row in the highlight colour, the others in `colour`.
void ExpectCentredRows(int frame, const std::vector<std::string>& texts, double top, int pitch, int first = 0)
{
    for (int i = 0; i < int(texts.size()); ++i)
        ExpectGlint(frame, texts[i], 160, top + pitch * i, Palette(first + i == Row() ? 3 : 2));
}

void ExpectMainMenu()
{
    SCOPED_TRACE("page 9");
    const int frame = Game()->Frame() - 1;
    const int y0 = 90 - 36 - MenuFontHeight() / 2;
    ExpectCentredRows(frame,
                      {T("mainmenu_start"), T("menu_settings"), T("mainmenu_scores_stats"), T("menu_credits"),
                       T("menu_discord"), T("menu_quit_game")},
                      y0 + 12, 12);
    const std::string player = Str(game_values::Game(var::current_player));
    ExpectGlint(frame, player, 160, y0 - 6, Palette(Row() == 6 ? 3 : 4));
    ExpectPrompts(frame, true);
}

void ExpectPausePage()
{
    SCOPED_TRACE("page 2");
    const int frame = Game()->Frame() - 1;
    ExpectCentredRows(frame,
                      {T("pausemenu_resume"), T("menu_settings"), T("pausemenu_restart"), T("pausemenu_end")},
                      90 - 21 - MenuFontHeight() / 2, 14);
    ExpectPrompts(frame, false);
}

void ExpectPage(int page)
{
    ASSERT_EQ(Page(), page);
    if (page >= 15 && page <= 18) ExpectSettingsPage(page);
    else if (page == 19 || page == 20) ExpectRemapPage(page);
    else if (page == 9) ExpectMainMenu();
    else if (page == 2) ExpectPausePage();
}

int BackOf(int page) { return kvl::Int(kvl::Slot(Record(page), 1)); }

// Keys pressed for a frame, then two frames with none, the page and its drawing checked after
// each; the pages shown in turn.
std::string g_steps;  // each step's page and row, for a walk that went astray
std::vector<int> Walk(const std::vector<std::vector<int>>& steps)
{
    std::vector<int> pages = {Page()};
    ExpectPage(Page());
    for (const std::vector<int>& keys : steps) {
        Press(keys);
        Idle(2);
        g_steps += " " + std::to_string(keys.empty() ? 0 : keys[0]) + ">" + std::to_string(Page()) + "/" +
                   std::to_string(Row());
        ExpectPage(Page());
        if (pages.back() != Page()) pages.push_back(Page());
    }
    return pages;
}

TEST(SettingsWalk, FromTheMainMenuAPausedGameAndTheEndPageByKeysAlone)
{
    // A second player, with settings of its own, on the profile list the game read at start-up.
    save_area::Lay(save_area::Root(Game()->SaveFolder()), "profiles/second_settings.ini",
                   std::string("[user_settings]\npreview_opacity=\"0.75\"\nnext_block_location=\"2\"\n"
                               "move_speed=\"5\"\nboard_shake=\"0\"\n"));
    StartTrace();
    ASSERT_TRUE(start_up::ToMainMenu()) << "page " << Page();
    Harness::Call("ds_list_add", {Harness::Call("ds_map_find_value", {game_values::Game(var::profile_map),
                                                                      Value("player_list")}),
                                  Value("second")});
    AsMenu(scr::refresh_profile_menus);
    const size_t console = Game()->Console().size();
    ASSERT_EQ(Row(), 0);

    // From the main menu through every settings page and both remap pages.
    EXPECT_EQ(Walk({{kDown}}), (std::vector<int>{9}));
    ASSERT_EQ(Row(), 1);
    // Each press is a press of its own: the first confirm opens the settings, and cancel right
    // after a page has opened takes it back, as esc does.
    const int atMenu = Game()->Frame();
    Press({kConfirm});
    Idle(2);
    ASSERT_EQ(Page(), 15) << "row " << Row() << " sounds " << Sounds(atMenu).size() << " mode "
                          << kvl::Real(kvl::Get(kvl::Object(obj::input_obj), var::mode));
    const std::vector<int> pages = Walk({
        {kDown},    {kDown}, {kDown}, {kConfirm}, {kCancel}, {kDown},   {kConfirm}, {kEsc},
        {kDown},    {kDown},    {kConfirm},                                                        // 18
        {kDown},    {kDown},    {kDown}, {kDown}, {kConfirm}, {kConfirm},                          // 19, 18
        {kUp},      {kConfirm}, {kConfirm},                                                        // 20, 18
        {kCancel},  {kCancel},
    });
    EXPECT_EQ(pages, (std::vector<int>{15, 16, 15, 17, 15, 18, 19, 18, 20, 18, 15, 9})) << g_steps;

    // From the pause page of a running game and back, still paused.
    ASSERT_TRUE(start_up::StartPlay()) << "page " << Page() << " state " << start_up::GameState();
    Idle(20);
    ASSERT_TRUE(start_up::PauseGame());
    Idle(10);
    EXPECT_EQ(Walk({{kDown}, {kConfirm}}), (std::vector<int>{2, 15}));
    EXPECT_EQ(BackOf(15), 2);
    EXPECT_EQ(Walk({{kEsc}}), (std::vector<int>{15, 2}));
    EXPECT_EQ(start_up::GameState(), start_up::kPaused);

    // From the end page of that game and back by cancel.
    Idle(10);
    Press({kPause});
    ASSERT_TRUE(start_up::StepUntil([] { return start_up::GameState() != start_up::kPaused; }, 30));
    ASSERT_TRUE(start_up::PlayToTheEnd());
    Idle(10);
    Press({kDown});
    Press({kConfirm});
    ASSERT_EQ(Page(), 15);
    ExpectPage(15);
    EXPECT_EQ(BackOf(15), start_up::kEnd);
    Press({kCancel});
    EXPECT_EQ(Page(), start_up::kEnd);

    // Back to the menus, then the second player chosen on the player page: the settings go back
    // to the main menu and show that player's values.
    for (int i = 0; i < 3; ++i) Press({kDown});
    Press({kConfirm});
    ASSERT_TRUE(start_up::StepUntil([] { return Page() == start_up::kModes; }, 60));
    Idle(10);
    Press({kCancel});
    ASSERT_TRUE(start_up::StepUntil([] { return Page() == 9; }, 30));
    Press({kUp});
    Press({kConfirm});
    ASSERT_EQ(Page(), 3);
    const int rows = kvl::Length(Buttons(3));
    for (int i = 0; i < rows && Str(kvl::Slot(Button(3, Row()), 0)) != "second"; ++i) Press({kDown});
    ASSERT_EQ(Str(kvl::Slot(Button(3, Row()), 0)), "second");
    Press({kConfirm});
    ASSERT_EQ(Str(game_values::Game(var::current_player)), "second");
    ASSERT_EQ(Page(), 9);
    EXPECT_EQ(BackOf(15), 9);
    for (int i = 0; i < 10 && Row() != 1; ++i) Press({kDown});
    EXPECT_EQ(Walk({{kConfirm}, {kDown}, {kConfirm}}), (std::vector<int>{9, 15, 17}));
    EXPECT_EQ(kvl::Real(Setting(1)), 0.75);
    EXPECT_EQ(kvl::Real(Setting(4)), 2);
    EXPECT_EQ(Walk({{kEsc}, {kDown}, {kDown}, {kConfirm}}), (std::vector<int>{17, 15, 18}));
    EXPECT_EQ(kvl::Real(Setting(5)), 5);
    EXPECT_EQ(Walk({{kEsc}, {kDown}, {kDown}, {kDown}, {kConfirm}}), (std::vector<int>{18, 15, 16}));
    EXPECT_FALSE(kvl::Truthy(Setting(2)));
    EXPECT_EQ(Walk({{kCancel}, {kCancel}}), (std::vector<int>{16, 15, 9}));
    // Cancel on the main menu goes back to the title.
    EXPECT_EQ(Walk({{kCancel}}), (std::vector<int>{9, start_up::kTitle}));

    EXPECT_EQ(Game()->Console().substr(console).find("rror"), std::string::npos) << Game()->Console().substr(console);
}

}  // namespace
