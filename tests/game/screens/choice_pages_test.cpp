// labels: screens game
// links: vx_game
// The two pages that choose a game, in the real game headless on the harness's save folder, keys
// pressed frame by frame: the game mode page (its buttons in screen order, the hardest mode's only
// while open, the best of each mode but relaxed, the icon row, the wrapping cursor under arrows
// that dim at the ends) and the album page (its list by mode, the album object, the states from
// entering to the start of a game behind the fade, the fan of outlines, the way back, no album at
// all, and a player's pack whose texts would be commands), read from the menu controller by
// generated id and from the call trace, and pictures of both compared with stored ones.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/game/save_area.h"
#include "tests/game/screens/menu_walk.h"
#include "tests/game/screens/screen_pages.h"

using namespace menu_walk;
using game_values::AsGame;
using game_values::SetGame;

namespace {

const bool s_choicePagesEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kMainMenuState = 1, kIntroPause = 3, kAudioIdle = 0, kVerbs = 14;
constexpr int kFadeCovered = 2;
constexpr int kScore = 12345;
const char* const kScoreText = "12,345";

void DestroyAll(int object)
{
    if (Count(object) > 0) Harness::Call("instance_destroy", {Value(object)});
}
int State() { return kvl::Int(Menu(var::state)); }
Value Album(int v) { return kvl::Get(kvl::Object(obj::album_obj), v); }
double ColourOf(int k) { return kvl::Real(Colour(k)); }

Value TrackList(const char* mode)
{
    return Harness::Call("ds_map_find_value", {kvl::Get(kvl::Object(obj::audio_obj), var::trackmap), Value(mode)});
}
std::vector<std::string> ListOf(const char* mode)
{
    std::vector<std::string> out;
    const Value list = TrackList(mode);
    for (int i = 0, n = kvl::Int(Harness::Call("ds_list_size", {list})); i < n; ++i)
        out.push_back(Str(Harness::Call("ds_list_find_value", {list, Value(i)})));
    return out;
}
void SetList(const char* mode, const std::vector<std::string>& packs)
{
    const Value list = TrackList(mode);
    Harness::Call("ds_list_clear", {list});
    for (const std::string& p : packs) Harness::Call("ds_list_add", {list, Value(p.c_str())});
}
// A player's pack in the save folder's music folder, its data.json holding this "info".
void WritePack(const std::string& name, const std::string& info)
{
    const std::filesystem::path folder = save_area::Root(Game()->SaveFolder()) + "data/music/" + name;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "data.json") << "{\"info\": " << info << "}";
}

// The calls of one name made in one frame.
std::vector<Call> In(int frame, const char* name)
{
    std::vector<Call> out;
    for (const Call& c : Trace::Get().Of(name, frame))
        if (c.frame == frame) out.push_back(c);
    return out;
}
// The text renderer's draws of a frame at a place.
std::vector<Call> GlintAt(int frame, double x, double y)
{
    std::vector<Call> out;
    for (const Call& c : In(frame, "glint_draw"))
        if (c.N(0) == x && c.N(1) == y) out.push_back(c);
    return out;
}
// The sprite draws of a frame of one sprite.
std::vector<Call> SpriteDraws(int frame, int sprite)
{
    std::vector<Call> out;
    for (const Call& c : In(frame, "draw_sprite_ext"))
        if (c.N(0) == sprite) out.push_back(c);
    return out;
}
// The side arrows' colours in a frame: left, right.
std::pair<double, double> ArrowColours(int frame)
{
    const std::vector<Call> arrows = SpriteDraws(frame, spr::menu_arrow_spr);
    EXPECT_EQ(arrows.size(), 2u);
    if (arrows.size() != 2) return {-1, -1};
    EXPECT_EQ(arrows[0].N(2), 30);
    EXPECT_EQ(arrows[1].N(2), 290);
    EXPECT_EQ(arrows[1].N(4), -1);
    return {arrows[0].N(7), arrows[1].N(7)};
}
// One frame with nothing pressed; its number.
int ChoicePagesDrawn()
{
    const int f = Game()->Frame();
    Idle();
    return f;
}
int Pressing(int key)
{
    const int f = Game()->Frame();
    Press({key});
    return f;
}

class Choice : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        game_harness::OneGame::PastTheFirstFrame();
        // The how-to-play picture fades in over the first seconds, wherever a test's frames stand:
        // kept out of the pictures.
        DestroyAll(obj::demo_tutorial_obj);
        StartTrace();
        Trace& t = Trace::Get();
        t.Script<scr::draw_rect_outline>();
        t.Script<scr::load_file_buffer>();
        t.Script<scr::stop_menu_music>();
        t.Script<scr::start_gameplay>();
        t.Script<scr::create_fade>();
        t.Builtin(fn::draw_sprite);
        t.Builtin(fn::shader_set);
        t.Builtin(fn::shader_set_uniform_f);
        s_standard = ListOf("standard");
        s_rush = ListOf("rush");
        s_player = Harness::Call("ds_map_create", {});
    }
    // Out of play in the menus with the test player, its scores none, the data's album lists, the
    // dark palette, and a fresh menu controller.
    void SetUp() override
    {
        AsGame(scr::destroy_board);
        for (int o : {obj::album_obj, obj::fade_obj, obj::gameover_obj}) DestroyAll(o);
        SetGame(var::state, Value(kMainMenuState));
        kvl::Set(kvl::Object(obj::audio_obj), var::state, Value(kAudioIdle));
        SetGame(var::player_data, s_player);
        SetGame(var::current_player, Value("Rook"));
        Harness::Call("ds_map_delete", {s_player, Value("high_scores")});
        SetList("standard", s_standard);
        SetList("rush", s_rush);
        SetGame(var::game_mode, Value(0));
        SetGame(var::impossible, kvl::Bool(false));
        Palette(0);
        FreshMenu();
        AsMenu(scr::create_game_mode_menu);
        kvl::Set(kvl::Object(obj::menu_obj), var::state, Value(1));
        m_console = Game()->Console().size();
    }
    void TearDown() override { EXPECT_EQ(screen_pages::ConsoleSince(m_console), ""); }

    static void Palette(int palette)
    {
        SetSetting(0, Value(palette));
        AsGame(scr::swap_palette);
        AsGame(scr::apply_palette);
    }
    // A finished game's score in a mode, recorded as the game records it.
    static void Record(int mode, int score)
    {
        SetGame(var::game_mode, Value(mode));
        kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(score), 2);
        AsGame(scr::record_score);
        SetGame(var::game_mode, Value(0));
    }

    static inline std::vector<std::string> s_standard, s_rush;
    static inline Value s_player;
    size_t m_console = 0;
};

// ---- the game mode page --------------------------------------------------------------------------

// Each row of the page by its place on screen: the mode its button stores, its name, its
// description and, with a best recorded, the best's two lines, which relaxed never shows.
TEST_F(Choice, EachModeRowShowsItsTextsAndBestAndStoresItsMode)
{
    struct Case {
        int row;
        bool impossible, recorded;
        int mode;
        const char *label, *description;
    } cases[] = {
        {0, false, true, 0, "mode_marathon", "gamemode_desc_marathon"},
        {1, false, false, 1, "mode_endless", "gamemode_desc_endless"},
        {2, false, true, 4, "mode_rush", "gamemode_desc_rush"},
        {2, true, false, 4, "mode_rush", "gamemode_desc_rush"},
        {3, false, true, 2, "mode_intense", "gamemode_desc_intense"},
        {4, false, true, 3, "mode_relaxed", "gamemode_desc_relaxed"},
        {4, false, false, 3, "mode_relaxed", "gamemode_desc_relaxed"},
        {5, true, true, 5, "mode_impossible", "gamemode_desc_impossible"},
        {5, true, false, 5, "mode_impossible", "gamemode_desc_impossible"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (c.impossible ? " open" : "") + (c.recorded ? " recorded" : ""));
        DestroyAll(obj::album_obj);
        Harness::Call("ds_map_delete", {s_player, Value("high_scores")});
        if (c.recorded) Record(c.mode, kScore);
        SetGame(var::impossible, kvl::Bool(c.impossible));
        AsMenu(scr::create_game_mode_menu);
        ASSERT_EQ(kvl::Length(Buttons(10)), c.impossible ? 6 : 5);
        Show(10, c.row, 3);
        const int f = ChoicePagesDrawn();

        const std::vector<Call> name = GlintAt(f, 160, 42);
        ASSERT_EQ(name.size(), 1u);
        EXPECT_EQ(name[0].S(2), Str(Text(c.label)));
        EXPECT_EQ(name[0].glintColour, ColourOf(3));
        const std::vector<Call> description = GlintAt(f, 160, 54);
        ASSERT_EQ(description.size(), 1u);
        EXPECT_EQ(description[0].S(2), "[font1]" + Str(Text(c.description)));
        EXPECT_EQ(description[0].glintColour, ColourOf(2));
        const std::vector<Call> caption = GlintAt(f, 160, 110), best = GlintAt(f, 160, 126);
        if (c.recorded && c.row != 4) {
            ASSERT_EQ(caption.size(), 1u);
            EXPECT_EQ(caption[0].S(2), "[font1]" + Str(Text("gamemode_my_high_score")));
            ASSERT_EQ(best.size(), 1u);
            EXPECT_EQ(best[0].S(2), std::string("[thin_numbers_spr]") + kScoreText);
            EXPECT_EQ(best[0].glintColour, ColourOf(2));
        } else {
            EXPECT_TRUE(caption.empty());
            EXPECT_TRUE(best.empty());
        }

        const int confirmed = Pressing(kConfirm);
        EXPECT_EQ(kvl::Int(game_values::Game(var::game_mode)), c.mode);
        EXPECT_EQ(Page(), 11);
        EXPECT_EQ(Row(), c.row);
        EXPECT_EQ(Column(), 3);
        EXPECT_EQ(Sounds(confirmed), std::vector<std::string>{"select"});
    }
}

// The icons one icon's width apart around the middle, the current one lit behind: five, and six
// with the hardest mode open.
TEST_F(Choice, TheIconRowHoldsFiveOrSixIcons)
{
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "six" : "five");
        SetGame(var::impossible, kvl::Bool(open));
        AsMenu(scr::create_game_mode_menu);
        const int n = open ? 6 : 5, at = n - 2;
        Show(10, at);
        const std::vector<Call> icons = SpriteDraws(ChoicePagesDrawn(), spr::mode_icons_spr);
        ASSERT_EQ(int(icons.size()), n + 1);
        const int w = kvl::Int(Harness::Call("sprite_get_width", {Value(int(spr::mode_icons_spr))}));
        size_t k = 0;
        for (int i = 1; i <= n; ++i) {
            const double x = 160 + i * w - (n + 1) * w / 2;
            if (i - 1 == at) {
                EXPECT_EQ(icons[k].N(1), 0);
                EXPECT_EQ(icons[k].N(2), x);
                EXPECT_EQ(icons[k++].N(7), ColourOf(4));
            }
            EXPECT_EQ(icons[k].N(1), i) << i;
            EXPECT_EQ(icons[k].N(2), x) << i;
            EXPECT_EQ(icons[k].N(3), 90) << i;
            EXPECT_EQ(icons[k++].N(7), ColourOf(i - 1 == at ? 2 : 1)) << i;
        }
    }
}

// Left from the first mode goes to the last and right from the last to the first, with the "move"
// sound; the arrow of an end is dim though it wraps. Cancel and esc go back to the main menu.
TEST_F(Choice, TheModeCursorWrapsBothWaysUnderDimmingArrows)
{
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "six" : "five");
        SetGame(var::impossible, kvl::Bool(open));
        AsMenu(scr::create_game_mode_menu);
        const int last = open ? 5 : 4;
        Show(10, 0);
        EXPECT_EQ(ArrowColours(ChoicePagesDrawn()), std::make_pair(ColourOf(1), ColourOf(2)));
        int f = Pressing(kLeft);
        EXPECT_EQ(Row(), last);
        EXPECT_EQ(Sounds(f), std::vector<std::string>{"move"});
        EXPECT_EQ(ArrowColours(f), std::make_pair(ColourOf(2), ColourOf(1)));
        f = Pressing(kRight);
        EXPECT_EQ(Row(), 0);
        Press({kRight});
        EXPECT_EQ(ArrowColours(ChoicePagesDrawn()), std::make_pair(ColourOf(2), ColourOf(2)));
    }
    for (int key : {kCancel, kEsc}) {
        Show(10, 2, 1);
        const int f = Pressing(key);
        EXPECT_EQ(Page(), 9) << key;
        EXPECT_EQ(Row(), 0);
        EXPECT_EQ(Column(), 0);
        EXPECT_EQ(Sounds(f), std::vector<std::string>{"back"});
    }
}

TEST_F(Choice, TheModePageMatchesTheStoredPictures)
{
    Record(0, kScore);
    Show(10, 0);
    Idle(2);
    EXPECT_TRUE(screen_pages::LooksLike("choice_mode_best"));
    SetGame(var::impossible, kvl::Bool(true));
    AsMenu(scr::create_game_mode_menu);
    Show(10, 5);
    Idle(2);
    EXPECT_TRUE(screen_pages::LooksLike("choice_mode_six"));
}

// ---- the album page -----------------------------------------------------------------------------

// Entering, browsing, confirming, the fade covering the screen, then the start of a game with the
// album on show: no menu or album object left and no verb still held.
TEST_F(Choice, AConfirmedAlbumFadesOutThenStartsTheGame)
{
    Show(11, 0, 0);
    ASSERT_EQ(State(), 1);
    int f = ChoicePagesDrawn();
    EXPECT_EQ(State(), 2);
    ASSERT_TRUE(Exists(obj::album_obj));
    EXPECT_EQ(kvl::Int(Album(var::track_num)), 0);

    f = Pressing(kRight);
    EXPECT_EQ(Column(), 1);
    EXPECT_EQ(kvl::Int(Album(var::track_num)), 1);
    EXPECT_EQ(Sounds(f), std::vector<std::string>{"move"});

    f = Pressing(kConfirm);
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(Sounds(f), std::vector<std::string>{"select"});
    EXPECT_EQ(In(f, "stop_menu_music").size(), 1u);
    EXPECT_EQ(kvl::Real(Menu(var::t)), 0);
    ASSERT_EQ(Count(obj::fade_obj), 1);
    EXPECT_EQ(In(f, "create_fade").size(), 1u);

    // While it fades nothing the player presses acts.
    for (int key : {kLeft, kRight, kConfirm, kCancel}) {
        f = Pressing(key);
        EXPECT_EQ(State(), 3) << key;
        EXPECT_EQ(Page(), 11) << key;
        EXPECT_EQ(Column(), 1) << key;
        EXPECT_TRUE(Sounds(f).empty()) << key;
    }
    EXPECT_EQ(Count(obj::fade_obj), 1);
    for (int i = 0; i < 600 && State() == 3; ++i) Idle();
    ASSERT_EQ(State(), 0);
    EXPECT_EQ(kvl::Int(kvl::Get(kvl::Object(obj::fade_obj), var::state)), kFadeCovered);
    EXPECT_TRUE(Exists(obj::menu_obj));

    // A key held into the start is let go of by the game.
    Game()->KeyDownAt(Game()->Frame(), kUp);
    f = ChoicePagesDrawn();
    EXPECT_FALSE(Exists(obj::menu_obj));
    EXPECT_FALSE(Exists(obj::album_obj));
    EXPECT_EQ(kvl::Int(kvl::Get(kvl::Object(obj::audio_obj), var::track)), 1);
    EXPECT_EQ(In(f, "start_gameplay").size(), 1u);
    // The gameplay start ran in the same frame: the board is there and the intro pause follows.
    EXPECT_TRUE(Exists(obj::board_obj));
    EXPECT_EQ(kvl::Int(game_values::Game(var::state)), kIntroPause);
    for (int v = 0; v < kVerbs; ++v) {
        EXPECT_FALSE(kvl::Truthy(kvl::Get(kvl::Object(obj::input_obj), var::check, v))) << v;
        EXPECT_EQ(kvl::Real(kvl::Get(kvl::Object(obj::input_obj), var::hold, v)), 0) << v;
    }
    Game()->KeyUpAt(Game()->Frame(), kUp);
    Idle();
}

// A fade already on screen at the confirm is the one waited for: no second is made, and the game
// starts only once it covers the screen.
TEST_F(Choice, AFadeAlreadyThereIsWaitedFor)
{
    Show(11);
    Idle();
    AsMenu(scr::create_fade, {Value(6000), Value(2), Value(120), Value(1), Colour(0)});
    Trace::Get().Clear();
    Press({kConfirm});
    Idle(10);
    EXPECT_TRUE(Trace::Get().Of("create_fade").empty());
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(Count(obj::fade_obj), 1);
    kvl::Set(kvl::Object(obj::fade_obj), var::state, Value(kFadeCovered));
    Idle();
    EXPECT_EQ(State(), 0);
    EXPECT_TRUE(Exists(obj::menu_obj));
    Idle();
    EXPECT_FALSE(Exists(obj::menu_obj));
}

// The list follows the mode each frame: rush's own list in mode 4, its one album with dim arrows,
// no fan, and left and right staying on it with the "move" sound.
TEST_F(Choice, TheRushModeShowsTheRushList)
{
    ASSERT_EQ(s_rush.size(), 1u);
    WritePack("standard_a", "{\"title\": \"Standard A\", \"author\": \"Ann\"}");
    WritePack("rush_a", "{\"title\": \"Rush A\", \"author\": \"Ray\"}");
    SetList("standard", {"standard_a", "standard_b"});
    SetList("rush", {"rush_a"});
    for (int mode : {4, 0}) {
        SCOPED_TRACE(mode);
        DestroyAll(obj::album_obj);
        SetGame(var::game_mode, Value(mode));
        Show(11);
        const int f = ChoicePagesDrawn();
        const std::vector<Call> title = GlintAt(f, 160, 142), author = GlintAt(f, 160, 22);
        ASSERT_EQ(title.size(), 1u);
        ASSERT_EQ(author.size(), 1u);
        EXPECT_EQ(title[0].S(2), mode == 4 ? "Rush A" : "Standard A");
        EXPECT_EQ(author[0].S(2), mode == 4 ? "Ray" : "Ann");
        EXPECT_EQ(author[0].glintColour, ColourOf(3));
        EXPECT_EQ(title[0].glintColour, ColourOf(2));
        // The cover's frame, then one outline per album when there are several.
        EXPECT_EQ(In(f, "draw_rect_outline").size(), mode == 4 ? 1u : 3u);
        EXPECT_EQ(ArrowColours(f), std::make_pair(ColourOf(1), ColourOf(mode == 4 ? 1 : 2)));
    }
    SetGame(var::game_mode, Value(4));
    for (int key : {kLeft, kRight}) {
        const int f = Pressing(key);
        EXPECT_EQ(Column(), 0);
        EXPECT_EQ(Sounds(f), std::vector<std::string>{"move"});
    }
}

// The other albums' outlines around the current one, shrinking and fading with the distance; the
// cover through its shader in the text and background colours.
TEST_F(Choice, TheFanAndTheCover)
{
    SetList("standard", {"a", "b", "c", "d", "e", "f", "g"});
    Show(11, 0, 3);
    const int f = ChoicePagesDrawn();
    const std::vector<Call> outlines = In(f, "draw_rect_outline");
    ASSERT_EQ(outlines.size(), 8u);
    EXPECT_EQ(std::vector<double>({outlines[0].N(0), outlines[0].N(1), outlines[0].N(2), outlines[0].N(3)}),
              std::vector<double>({111, 41, 208, 138}));
    // By distance: the centre's offset and the half size as the page computes them.
    const struct {
        int d;
        double offset, half, alpha;
    } fan[] = {{0, 0, 48, 1}, {1, 27.2, 40.8, 0.8}, {2, 46.24, 34.68, 0.6}, {3, 58.956, 29.478, 0.4}};
    for (int i = 0; i < 7; ++i) {
        const Call& c = outlines[1 + i];
        const int d = 3 - i;
        const auto& row = fan[std::abs(d)];
        const double x = 160 - (d < 0 ? -row.offset : row.offset);
        EXPECT_EQ(c.N(0), std::nearbyint(x - row.half)) << i;
        EXPECT_EQ(c.N(1), std::nearbyint(90 - row.half)) << i;
        EXPECT_EQ(c.N(2), std::nearbyint(x + row.half)) << i;
        EXPECT_EQ(c.N(3), std::nearbyint(90 + row.half)) << i;
        EXPECT_NEAR(c.N(5), row.alpha, 1e-9) << i;
        EXPECT_EQ(c.N(4), ColourOf(1)) << i;
    }
    // The two uniforms set after the cover's shader, then the cover.
    std::vector<Call> uniforms;
    bool cover = false;
    for (const Call& c : Trace::Get().Calls()) {
        if (c.frame != f) continue;
        if (c.name == "shader_set") cover = c.N(0) == int(shader::cover_shader);
        else if (cover && c.name == "shader_set_uniform_f") uniforms.push_back(c);
    }
    ASSERT_EQ(uniforms.size(), 2u);
    const int text = kvl::Int(Colour(2)), back = kvl::Int(Colour(0));
    EXPECT_EQ(uniforms[0].N(1), back & 255);
    EXPECT_EQ(uniforms[0].N(3), (back >> 16) & 255);
    EXPECT_EQ(uniforms[1].N(2), (text >> 8) & 255);
    const std::vector<Call> covers = In(f, "draw_sprite");
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0].N(0), int(spr::default_cover_spr));
    EXPECT_EQ(covers[0].N(2), 112);
    EXPECT_EQ(covers[0].N(3), 42);
}

// Cancel and esc go back to the mode page with both cursors at 0 and leave no album object.
TEST_F(Choice, CancelGoesBackAndTakesTheAlbumAway)
{
    for (int key : {kCancel, kEsc}) {
        Show(11, 2, 1);
        Idle();
        ASSERT_TRUE(Exists(obj::album_obj));
        const int f = Pressing(key);
        EXPECT_EQ(Page(), 10) << key;
        EXPECT_EQ(Row(), 0);
        EXPECT_EQ(Column(), 0);
        EXPECT_EQ(Sounds(f), std::vector<std::string>{"back"});
        EXPECT_FALSE(Exists(obj::album_obj));
    }
}

// An album's record is read when it first shows; moving back to it reads nothing.
TEST_F(Choice, AnAlbumShownAgainLoadsNothing)
{
    WritePack("one", "{\"title\": \"One\"}");
    WritePack("two", "{\"title\": \"Two\"}");
    SetList("standard", {"one", "two"});
    Show(11);
    int f = ChoicePagesDrawn();
    EXPECT_EQ(In(f, "load_file_buffer").size(), 1u);
    f = Pressing(kRight);
    EXPECT_EQ(In(f, "load_file_buffer").size(), 1u);
    for (int key : {kLeft, kRight, kRight}) {
        f = Pressing(key);
        EXPECT_TRUE(In(f, "load_file_buffer").empty()) << key;
    }
    EXPECT_EQ(GlintAt(f, 160, 142).at(0).S(2), "One");
}

// No album in the mode's list: no album object, the frame and dim arrows, nothing to browse or
// start, and the way back still there.
TEST_F(Choice, AnEmptyListShowsTheFrameAndOnlyGoesBack)
{
    SetList("standard", {});
    Show(11);
    int f = ChoicePagesDrawn();
    EXPECT_FALSE(Exists(obj::album_obj));
    EXPECT_EQ(ArrowColours(f), std::make_pair(ColourOf(1), ColourOf(1)));
    EXPECT_EQ(In(f, "draw_rect_outline").size(), 1u);
    EXPECT_TRUE(In(f, "draw_sprite").empty());
    EXPECT_TRUE(GlintAt(f, 160, 22).empty());
    for (int key : {kLeft, kRight, kConfirm}) {
        f = Pressing(key);
        EXPECT_EQ(State(), 2) << key;
        EXPECT_EQ(Page(), 11) << key;
        EXPECT_EQ(Column(), 0) << key;
        EXPECT_TRUE(Sounds(f).empty()) << key;
        EXPECT_FALSE(Exists(obj::fade_obj)) << key;
        EXPECT_FALSE(Exists(obj::album_obj)) << key;
    }
    for (int key : {kCancel, kEsc}) {
        Show(11);
        f = Pressing(key);
        EXPECT_EQ(Page(), 10) << key;
        EXPECT_EQ(Sounds(f), std::vector<std::string>{"back"});
    }
}

// A player's pack whose author is a text-renderer command and whose title is a number: both are
// drawn as they stand, and nothing stops the game.
TEST_F(Choice, APacksTextsAreDrawnAsPlainText)
{
    WritePack("odd", "{\"author\": \"[scale,x]\", \"title\": 42}");
    SetList("standard", {"odd"});
    Show(11);
    int f = ChoicePagesDrawn();
    ASSERT_EQ(GlintAt(f, 160, 22).size(), 1u);
    EXPECT_EQ(GlintAt(f, 160, 22)[0].S(2), "[[scale,x]");
    // The album object keeps only texts; a number in its record is drawn as its digits.
    const Value record = Harness::Call("ds_list_find_value", {Album(var::tracklist), Value(0)});
    Harness::Call("ds_map_replace", {record, Value("title"), Value(42)});
    Harness::Call("ds_map_replace", {record, Value("author"), Value("[wave]#[c_red]")});
    f = ChoicePagesDrawn();
    ASSERT_EQ(GlintAt(f, 160, 142).size(), 1u);
    EXPECT_EQ(GlintAt(f, 160, 142)[0].S(2), "42");
    EXPECT_EQ(GlintAt(f, 160, 22)[0].S(2), "[[wave] [[c_red]");
    Idle(2);
}

// A title or an author too wide for the picture keeps as many of its first characters as fit,
// followed by "...": the caption stays inside the 320-pixel picture with its margins; one that fits
// is drawn whole.
TEST_F(Choice, ALongTitleIsCutToThePicturesWidth)
{
    const std::string longTitle(200, 'W');
    WritePack("long", "{\"author\": \"" + std::string(90, 'm') + "\", \"title\": \"" + longTitle + "\"}");
    SetList("standard", {"long"});
    DestroyAll(obj::album_obj);
    Show(11);
    const int f = ChoicePagesDrawn();
    for (int y : {142, 22}) {
        ASSERT_EQ(GlintAt(f, 160, y).size(), 1u) << y;
        const std::string shown = GlintAt(f, 160, y)[0].S(2);
        ASSERT_GT(shown.size(), 3u) << y;
        EXPECT_EQ(shown.substr(shown.size() - 3), "...") << y;
        const double width = kvl::Real(AsMenu(scr::glint_get_width, {Value(shown.c_str())}));
        EXPECT_LE(width, 320 - 16) << y << ": " << shown;
        // One character more would not have fitted.
        const std::string longer = shown.substr(0, shown.size() - 3) + (y == 142 ? "W..." : "m...");
        EXPECT_GT(kvl::Real(AsMenu(scr::glint_get_width, {Value(longer.c_str())})), 320 - 16) << y;
    }
    WritePack("short", "{\"author\": \"Olvantira\", \"title\": \"Tidepool Glass\"}");
    SetList("standard", {"short"});
    DestroyAll(obj::album_obj);
    Show(11);
    const int g = ChoicePagesDrawn();
    ASSERT_EQ(GlintAt(g, 160, 142).size(), 1u);
    EXPECT_EQ(GlintAt(g, 160, 142)[0].S(2), "Tidepool Glass");
    Idle(2);
}

TEST_F(Choice, TheAlbumPageMatchesTheStoredPictures)
{
    const struct {
        int palette;
        const char* name;
    } cases[] = {{0, "choice_music_dark"}, {5, "choice_music_light"}};
    for (const auto& c : cases) {
        Palette(c.palette);
        const double v = kvl::Real(Harness::Call("color_get_value", {Colour(0)}));
        ASSERT_EQ(v > 128, c.palette == 5) << v;
        DestroyAll(obj::album_obj);
        Show(11, 0, 1);
        Idle(2);
        EXPECT_TRUE(screen_pages::LooksLike(c.name));
    }
}

}  // namespace
