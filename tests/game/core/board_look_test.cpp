// labels: gamelook game
// links: vx_game
// The board's drawing in the real game headless, its draw event run onto a surface between frames
// and the pixels read back: the field with its shimmer, shake, preview and hidden rule, the next
// piece in its four corners, the score panel and its gauge, the captions' fades and rises, the
// sound test's overlay; then a fixture board drawn by the running game in two palettes, and with
// the glow over the window on a dark and a light palette, compared with the stored pictures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/one_game.h"
#include "tests/game/save_area.h"
#include "tests/game/surface_canvas.h"
#include "tests/support/test_main.h"

void kvl_Object_board_obj_Draw_0(CInstance* self, CInstance* other);

namespace {

using game_harness::Harness;
using game_harness::Near;
using game_harness::Picture;
using game_harness::PixelColour;
using game_values::Game;
using game_values::SetGame;
using kvl::Value;

using game_harness::s_game;
const bool s_boardLookEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kW = 320, kH = 180, kTolerance = 3;
constexpr int kBoardLookWall = 5;
// A palette of the tests' own, far apart in every channel: background, board, then the four
// block colours (red, green, blue, yellow); entry 2 is also the labels', 3 a new best's, 4 the
// gauge's fill and the captions'.
constexpr int kPalette[] = {0x000000, 0xffffff, 0x0000ff, 0x00ff00, 0xff0000, 0x00ffff};
enum BoardLookSetting { kPreviewOpacity = 1, kShake = 2, kNextLocation = 4, kRipple = 7, kSoundTest = 12 };
enum State { kGameplayEnd = 4, kFallingPiece = 7 };
enum Mode { kMarathon = 0, kRelaxed = 3, kRush = 4, kHardest = 5 };

kvl::Target Board() { return kvl::Object(obj::board_obj); }
kvl::Target Audio() { return kvl::Object(obj::audio_obj); }
void BoardLookSetCell(int grid, int c, int r, double v)
{
    Harness::Call("ds_grid_set", {kvl::Get(Board(), grid), Value(c), Value(r), Value(v)});
}
Value ArrayOf(std::initializer_list<Value> values)
{
    Value a = Harness::Call("array_create", {Value(int(values.size())), Value(0)});
    int i = 0;
    for (const Value& v : values) kvl::SetSlot(a, i++, v, nullptr);
    return a;
}
void SetSetting(int slot, const Value& v) { kvl::Set(kvl::Object(obj::game_obj), var::user_settings, v, slot); }
Value GetSetting(int slot) { return kvl::Get(kvl::Object(obj::game_obj), var::user_settings, slot); }

// The cell's centre on the logical screen, where its sprite's origin goes.
struct Point {
    int x, y;
};
Point CellAt(int c, int r) { return {136 + 8 * c - 4 * (r % 2), 146 - 4 * r}; }

// Where a block of each code shows its colour at full strength or a known grey of it: the cells'
// drawings differ, so each code is read at a pixel of its own that no neighbour's drawing reaches.
struct Probe {
    int dx, dy;
    double level;
};
constexpr Probe kBlockProbe[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 0.85}, {-3, 0, 1}, {0, 0, 1}};
int64_t Shade(int64_t colour, double level)
{
    int64_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= int64_t(std::lround(((colour >> shift) & 255) * level)) << shift;
    return out;
}
int64_t BlockColour(int code) { return Shade(kPalette[code + 1], kBlockProbe[code].level); }
int64_t BlockPixel(const Picture& p, Point at, int code)
{
    return PixelColour(p, at.x + kBlockProbe[code].dx, at.y + kBlockProbe[code].dy);
}

// Everything the drawing reads, saved before a test and put back after it, and a board of its own.
class BoardLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int v : kGameVars) m_game.push_back(Game(v));
        for (int slot = 0; slot <= kSoundTest; ++slot) m_settings.push_back(GetSetting(slot));
        for (int v : kAudioVars) m_audio.push_back(kvl::Get(Audio(), v));
        CInstance* game = VXKVL_FindInstance(obj::game_obj);
        kvl::Script(game, game, scr::destroy_board);
        Harness::Call("instance_create_layer", {Value(160), Value(160), Value("Blocks"), Value(int(obj::board_obj))});
        m_board = VXKVL_FindInstance(obj::board_obj);
        ASSERT_NE(m_board, nullptr);

        Value palette = ArrayOf({});
        for (int k = 0; k < 6; ++k) kvl::SetSlot(palette, k, Value(kPalette[k]), nullptr);
        SetGame(var::color, palette);
        SetGame(var::game_mode, Value(kMarathon));
        SetGame(var::level, Value(3));
        SetGame(var::state, Value(kFallingPiece));
        SetGame(var::previous_highscore, Value(-1));
        SetGame(var::turn_scored, Value(0));
        SetGame(var::game_stats, ArrayOf({Value(0), Value(0), Value(0)}));
        SetGame(var::delta_t, Value(1.0 / 60));
        m_captions = Harness::Call("ds_list_create", {});
        SetGame(var::combo_list, m_captions);
        m_queue = Harness::Call("ds_list_create", {});
        for (int code : {1, 4, 2, 1}) Harness::Call("ds_list_add", {m_queue, Value(code)});
        SetGame(var::block_queue, m_queue);
        SetSetting(kPreviewOpacity, Value(1));
        SetSetting(kShake, Value(1));
        SetSetting(kNextLocation, Value(1));
        SetSetting(kSoundTest, Value(0));
        // Every empty cell out of sight (a ripple at its lowest), so that only what a test puts
        // on the board shows over the backdrop.
        SetSetting(kRipple, Value(1));
        Harness::Call("ds_grid_clear", {kvl::Get(Board(), var::automata_grid), Value(-1)});
    }
    void TearDown() override
    {
        CInstance* game = VXKVL_FindInstance(obj::game_obj);
        kvl::Script(game, game, scr::destroy_board);
        for (size_t i = 0; i < std::size(kGameVars); ++i) SetGame(kGameVars[i], m_game[i]);
        for (size_t slot = 0; slot < m_settings.size(); ++slot) SetSetting(int(slot), m_settings[slot]);
        // The arrays as the start-up makes them: the palette in use, the counters, the piece.
        kvl::Script(game, game, scr::swap_palette);
        kvl::Script(game, game, scr::apply_palette);
        SetGame(var::game_stats,
                ArrayOf({Value(0), Value(0), Value(0), Value(0), Value(0), Value(0), Value(0), Value(0)}));
        SetGame(var::tetrad, ArrayOf({ArrayOf({Value(0), Value(0)}), ArrayOf({Value(0), Value(0)}),
                                      ArrayOf({Value(0), Value(0)}), ArrayOf({Value(0), Value(0)})}));
        for (size_t i = 0; i < std::size(kAudioVars); ++i) kvl::Set(Audio(), kAudioVars[i], m_audio[i]);
        Harness::Call("ds_list_destroy", {m_captions});
        Harness::Call("ds_list_destroy", {m_queue});
    }

    // The board's draw event onto a surface cleared to black.
    Picture Draw()
    {
        game_harness::SurfaceCanvas canvas(kW, kH);
        canvas.Draw([&] { kvl_Object_board_obj_Draw_0(m_board, m_board); });
        return canvas.Pixels();
    }
    void AddCaption(const char* first, const char* second, double life)
    {
        Harness::Call("ds_list_add", {m_captions, ArrayOf({Value(first), Value(second), Value(life)})});
    }
    double Life(int i) { return kvl::Real(kvl::Slot(Harness::Call("ds_list_find_value", {m_captions, Value(i)}), 2)); }
    int Captions() { return kvl::Int(Harness::Call("ds_list_size", {m_captions})); }
    void SetPiece(std::array<std::array<int, 2>, 4> cells, int code)
    {
        Value piece = ArrayOf({});
        for (int i = 0; i < 4; ++i) {
            kvl::SetSlot(piece, i, ArrayOf({Value(cells[i][0]), Value(cells[i][1])}), nullptr);
            BoardLookSetCell(var::grid, cells[i][0], cells[i][1], code);
        }
        SetGame(var::tetrad, piece);
    }

    // Numbers and handles only: an array kept here across a frame is no root of the collector's.
    static constexpr int kGameVars[] = {var::game_mode,   var::level,   var::state,      var::previous_highscore,
                                        var::turn_scored, var::delta_t, var::combo_list, var::block_queue};
    // The song's progressions exist only once a song has been loaded: the overlay tests set them.
    static constexpr int kAudioVars[] = {var::error_log, var::current_loop_name, var::next_loop_name, var::current_loop,
                                         var::loop_t,    var::loop_len};
    CInstance* m_board = nullptr;
    Value m_captions, m_queue;
    std::vector<Value> m_game, m_settings, m_audio;
};

// ---- the field ------------------------------------------------------------------------------------

TEST_F(BoardLook, BlocksTakeTheEntryAfterTheirCode)
{
    const std::array<int, 2> cells[] = {{3, 8}, {4, 11}, {2, 14}, {5, 17}};
    for (int code = 1; code <= 4; ++code) BoardLookSetCell(var::grid, cells[code - 1][0], cells[code - 1][1], code);
    const Picture p = Draw();
    for (int code = 1; code <= 4; ++code) {
        const Point at = CellAt(cells[code - 1][0], cells[code - 1][1]);
        EXPECT_TRUE(Near(BlockPixel(p, at, code), BlockColour(code), kTolerance)) << "code " << code;
    }
}

// Empty cells shimmer with the ripple: 0.25 + 0.75 x the height held within -1 and 1, and 0.25
// whatever the ripple when the setting is off. Read at the top cell's upper rim, which nothing
// drawn later covers, against the same pixel with the cell out of sight.
TEST_F(BoardLook, EmptyCellsShimmerWithTheRipple)
{
    const Point top = CellAt(3, 28);
    const int x = top.x - 1, y = top.y - 4;
    const int64_t under = PixelColour(Draw(), x, y);
    const int64_t rim = Shade(kPalette[1], 0.4);
    struct Case {
        double height;
        bool ripple;
        double alpha;
    } cases[] = {{1, true, 1},        {2.5, true, 1}, {0, true, 0.25},  {0.5, true, 0.625},
                 {-1.0 / 3, true, 0}, {-5, true, 0},  {1, false, 0.25}, {-1, false, 0.25}};
    for (const Case& c : cases) {
        BoardLookSetCell(var::automata_grid, 3, 28, c.height);
        SetSetting(kRipple, Value(c.ripple ? 1 : 0));
        int64_t want = 0;
        for (int shift = 0; shift < 24; shift += 8)
            want |= int64_t(std::lround(((rim >> shift) & 255) * c.alpha + ((under >> shift) & 255) * (1 - c.alpha)))
                    << shift;
        EXPECT_TRUE(Near(PixelColour(Draw(), x, y), want, kTolerance + 1))
            << "height " << c.height << (c.ripple ? " with" : " without") << " the ripple";
    }
}

TEST_F(BoardLook, TheShakeMovesTheFieldByTheSetting)
{
    BoardLookSetCell(var::grid, 3, 14, 1);
    kvl::Set(Board(), var::board_offset_x, Value(3));
    kvl::Set(Board(), var::board_offset_y, Value(-2));
    const Point at = CellAt(3, 14);
    SetSetting(kShake, Value(0));
    Picture p = Draw();
    EXPECT_TRUE(Near(BlockPixel(p, at, 1), BlockColour(1), kTolerance));
    SetSetting(kShake, Value(1));
    p = Draw();
    EXPECT_TRUE(Near(BlockPixel(p, {at.x + 3, at.y - 2}, 1), BlockColour(1), kTolerance));
    EXPECT_FALSE(Near(BlockPixel(p, at, 1), BlockColour(1), 40));
}

// A piece resting on its landing place: the block over the preview; the preview alone shows in
// its own colour at the preview's opacity.
TEST_F(BoardLook, ABlockShowsOverItsPreview)
{
    const Point at = CellAt(4, 9);
    BoardLookSetCell(var::future_grid, 4, 9, 4);
    Picture p = Draw();
    EXPECT_TRUE(Near(BlockPixel(p, at, 4), BlockColour(4), kTolerance));
    BoardLookSetCell(var::grid, 4, 9, 1);
    p = Draw();
    EXPECT_TRUE(Near(BlockPixel(p, at, 1), BlockColour(1), kTolerance));
    BoardLookSetCell(var::grid, 4, 9, 0);
    SetSetting(kPreviewOpacity, Value(0));
    EXPECT_FALSE(Near(BlockPixel(Draw(), at, 4), BlockColour(4), 40));
}

// The hardest mode at its last level hides the settled blocks while play goes on; the preview
// and the falling piece stay, and the end of the game shows the blocks again.
TEST_F(BoardLook, TheHardestModeHidesTheSettledBlocks)
{
    BoardLookSetCell(var::grid, 3, 5, 1);
    BoardLookSetCell(var::future_grid, 2, 10, 4);
    SetPiece({{{3, 20}, {3, 21}, {4, 21}, {3, 22}}}, 4);
    struct Case {
        int mode, level, state;
        bool hidden;
    } cases[] = {{kHardest, 14, kFallingPiece, true},
                 {kHardest, 14, kGameplayEnd, false},
                 {kHardest, 13, kFallingPiece, false},
                 {kMarathon, 14, kFallingPiece, false}};
    for (const Case& c : cases) {
        SetGame(var::game_mode, Value(c.mode));
        SetGame(var::level, Value(c.level));
        SetGame(var::state, Value(c.state));
        const Picture p = Draw();
        const std::string what = "mode " + std::to_string(c.mode) + ", level " + std::to_string(c.level) + ", state " +
                                 std::to_string(c.state);
        EXPECT_EQ(Near(BlockPixel(p, CellAt(3, 5), 1), BlockColour(1), kTolerance), !c.hidden) << what;
        EXPECT_TRUE(Near(BlockPixel(p, CellAt(2, 10), 4), BlockColour(4), kTolerance)) << what;
        for (const Point at : {CellAt(3, 20), CellAt(3, 21), CellAt(4, 21), CellAt(3, 22)})
            EXPECT_TRUE(Near(BlockPixel(p, at, 4), BlockColour(4), kTolerance)) << what;
    }
}

// Walls are never drawn: a wall cell shows the backdrop (or nothing outside it).
TEST_F(BoardLook, WallsAreSkipped)
{
    ASSERT_EQ(kvl::Real(Harness::Call("ds_grid_get", {kvl::Get(Board(), var::grid), Value(7), Value(14)})),
              kBoardLookWall);
    BoardLookSetCell(var::future_grid, 7, 14, 1);  // a preview code the wall never shows
    EXPECT_FALSE(Near(BlockPixel(Draw(), CellAt(7, 14), 1), BlockColour(1), 40));
}

// A code past the palette (a grid written wrongly) is the runner's error for the entry, not a
// read past the palette.
TEST_F(BoardLook, ACodePastThePaletteIsAnError)
{
    BoardLookSetCell(var::future_grid, 3, 14, 7);
    EXPECT_THROW(Draw(), VXKVLException);
}

// ---- the next piece and the panel -------------------------------------------------------------------

// The queue's first four cells, bottom, left, right and top, in the corner the setting names; a
// setting out of 0 to 3 from an edited file is held within them.
TEST_F(BoardLook, TheNextPieceStandsInTheChosenCorner)
{
    const Point corners[] = {{112, 50}, {208, 50}, {112, 138}, {208, 138}};
    const struct {
        double setting;
        int corner;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, 3}, {-2, 0}, {2.5, 2}};
    for (const auto& c : cases) {
        SetSetting(kNextLocation, Value(c.setting));
        const Picture p = Draw();
        const Point b = corners[c.corner];
        const struct {
            Point at;
            int code;
        } cells[] = {{b, 1}, {{b.x - 4, b.y - 4}, 4}, {{b.x + 4, b.y - 4}, 2}, {{b.x, b.y - 8}, 1}};
        for (const auto& cell : cells)
            EXPECT_TRUE(Near(BlockPixel(p, cell.at, cell.code), BlockColour(cell.code), kTolerance))
                << "setting " << c.setting << ", cell at " << cell.at.x << "," << cell.at.y;
        for (int other = 0; other < 4; ++other)
            if (other != c.corner)
                EXPECT_FALSE(Near(BlockPixel(p, corners[other], 1), BlockColour(1), 40))
                    << "setting " << c.setting << ", corner " << other;
    }
    EXPECT_EQ(kvl::Real(GetSetting(kNextLocation)), 2.5);  // held where it is read, not rewritten
}

// The gauge's column, x 197, rows 99 to 118: which entry each row shows (-1 for none).
std::vector<int> GaugeRows(const Picture& p)
{
    std::vector<int> rows;
    for (int y = 99; y <= 118; ++y) {
        int entry = -1;
        for (int k = 1; k <= 4; ++k)
            if (Near(PixelColour(p, 197, y), kPalette[k], kTolerance)) entry = k;
        rows.push_back(entry);
    }
    return rows;
}
std::vector<int> Rows(int empty, int filled, int entryEmpty, int entryFilled)
{
    std::vector<int> rows(size_t(empty), entryEmpty);
    rows.insert(rows.end(), size_t(filled), entryFilled);
    return rows;
}

// Whether any pixel of a box is near a colour.
bool Shows(const Picture& p, int64_t colour, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Near(PixelColour(p, x, y), colour, 40)) return true;
    return false;
}

TEST_F(BoardLook, TheGaugeComparesTheScoreWithTheBest)
{
    const struct {
        double best, banked, turn;
        std::vector<int> rows;
        bool newBest;
    } cases[] = {
        {1000, 250, 0, Rows(15, 5, 1, 4), false},
        {1000, 200, 50, Rows(15, 5, 1, 4), false},  // the piece in play counts before it is banked
        {1000, 1001, 0, Rows(0, 20, 0, 3), true},
        {1000, 1000, 0, Rows(0, 20, 0, 4), false},
        {-1, 500, 0, Rows(20, 0, -1, 0), false},
        {0, 0, 0, Rows(20, 0, 1, 0), false},  // nothing to measure against: an empty gauge
        {0, 10, 0, Rows(0, 20, 0, 3), true},
    };
    for (const auto& c : cases) {
        SetGame(var::previous_highscore, Value(c.best));
        SetGame(var::game_stats, ArrayOf({Value(0), Value(0), Value(c.banked)}));
        SetGame(var::turn_scored, Value(c.turn));
        const Picture p = Draw();
        const std::string what = "best " + std::to_string(c.best) + ", score " + std::to_string(c.banked + c.turn);
        EXPECT_EQ(GaugeRows(p), c.rows) << what;
        // The score's figures, at (200, 107), in entry 3 from the moment the best is passed.
        EXPECT_EQ(Shows(p, kPalette[3], 200, 107, 240, 115), c.newBest) << what;
        EXPECT_EQ(Shows(p, kPalette[2], 200, 107, 240, 115), !c.newBest) << what;
    }
}

// A box of the picture, for comparing what two drawings show there.
std::vector<int64_t> Box(const Picture& p, int x0, int y0, int x1, int y1)
{
    std::vector<int64_t> out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) out.push_back(PixelColour(p, x, y));
    return out;
}

// The relaxed mode shows only the next piece of the panel, and its captions wait; the rush mode
// never shows more than two minutes.
TEST_F(BoardLook, TheRelaxedAndRushModesTrimThePanel)
{
    AddCaption("COMBO", "+100", 0.85);
    SetGame(var::game_mode, Value(kRelaxed));
    Picture p = Draw();
    EXPECT_FALSE(Shows(p, kPalette[2], 200, 60, 320, 125)) << "the right column";
    EXPECT_FALSE(Shows(p, kPalette[2], 40, 60, 122, 125)) << "the left column";
    EXPECT_FALSE(Shows(p, kPalette[4], 200, 40, 320, 130)) << "the captions";
    EXPECT_DOUBLE_EQ(Life(0), 0.85);
    EXPECT_TRUE(Near(BlockPixel(p, {208, 50}, 1), BlockColour(1), kTolerance));
    SetGame(var::game_mode, Value(kMarathon));
    EXPECT_TRUE(Shows(Draw(), kPalette[2], 200, 60, 320, 125));
    Harness::Call("ds_list_clear", {m_captions});

    auto timeBox = [&](int mode, double ms) {
        SetGame(var::game_mode, Value(mode));
        SetGame(var::game_stats, ArrayOf({Value(ms), Value(0), Value(0)}));
        return Box(Draw(), 40, 76, 122, 90);
    };
    const std::vector<int64_t> twoMinutes = timeBox(kRush, 120000);
    EXPECT_EQ(timeBox(kRush, 150000), twoMinutes);
    EXPECT_EQ(timeBox(kMarathon, 120000), twoMinutes);
    EXPECT_NE(timeBox(kMarathon, 150000), twoMinutes);
    EXPECT_NE(timeBox(kRush, 90000), twoMinutes);
}

// The how-to-play picture stands over the play screen's top left corner until the game reaches
// level 2 (drawn at (23, 22) from its sprite's origin): the board leaves that place empty, with
// the next piece in every corner and the panel's longest figures, a new best and two captions.
TEST_F(BoardLook, ThePlayScreenLeavesTheTutorialPicturesPlaceEmpty)
{
    auto sprite = [](const char* builtin) { return kvl::Int(Harness::Call(builtin, {Value(int(spr::tutorial_spr))})); };
    const int x0 = 23 - sprite("sprite_get_xoffset"), y0 = 22 - sprite("sprite_get_yoffset");
    const int x1 = x0 + sprite("sprite_get_width"), y1 = y0 + sprite("sprite_get_height");
    ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= kW && y1 <= kH && x1 - x0 > 32 && y1 - y0 > 16);
    SetGame(var::game_stats, ArrayOf({Value(5999990), Value(123456), Value(9876543)}));
    SetGame(var::previous_highscore, Value(1000));
    SetGame(var::level, Value(13));
    AddCaption("2x COMBO", "+1,200", 0.85);
    AddCaption("PERFECT CLEAR", "+5,000", 0.5);
    for (int mode : {kMarathon, kRush})
        for (int corner = 0; corner < 4; ++corner) {
            SetGame(var::game_mode, Value(mode));
            SetSetting(kNextLocation, Value(corner));
            const Picture p = Draw();
            int drawn = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) drawn += PixelColour(p, x, y) != 0;
            EXPECT_EQ(drawn, 0) << "mode " << mode << ", next piece in corner " << corner;
            EXPECT_TRUE(Shows(p, kPalette[2], 40, 60, 122, 125)) << "the left column is drawn";
        }
}

// ---- captions -----------------------------------------------------------------------------------

// The box of a caption's pixels (entry 4, over black) right of the panel, and its brightest blue.
struct Ink {
    int top = -1, peak = 0;
};
Ink CaptionInk(const Picture& p)
{
    Ink ink;
    for (int y = 0; y < kH; ++y)
        for (int x = 232; x < kW; ++x) {
            const int64_t c = PixelColour(p, x, y);
            const int blue = int(c >> 16 & 255);
            if (blue == 0 || (c & 0xffff) != 0) continue;
            if (ink.top < 0) ink.top = y;
            ink.peak = std::max(ink.peak, blue);
        }
    return ink;
}

// A caption fades in over its first tenth of life, holds, fades out over its last four fifths and
// rises 48 pixels on an ease-out, a life of 1 lasting four seconds; a life above 1 is unseen.
TEST_F(BoardLook, CaptionsFadeAndRiseWithTheirLife)
{
    auto ease2 = [](double t) { return t * (2 - t); };
    auto ease3 = [](double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; };
    AddCaption("COMBO", "+100", 0.85);
    const Ink held = CaptionInk(Draw());
    ASSERT_GT(held.top, 0);
    ASSERT_GT(held.peak, 200);
    EXPECT_NEAR(Life(0), 0.85 - 1.0 / 240, 1e-9);
    const double heldRise = ease2(0.15) * 48;
    const struct {
        double life, alpha;
    } cases[] = {{0.95, 1 - ease3(0.5)}, {0.9, 1}, {0.85, 1}, {0.8, 1}, {0.4, ease3(0.5)}, {0.2, ease3(0.25)},
                 {0.99, 1 - ease3(0.9)}};
    for (const auto& c : cases) {
        Harness::Call("ds_list_clear", {m_captions});
        AddCaption("COMBO", "+100", c.life);
        const Ink ink = CaptionInk(Draw());
        const double rise = ease2(1 - c.life) * 48;
        EXPECT_NEAR(ink.top, held.top - (rise - heldRise), 1.01) << "life " << c.life;
        EXPECT_NEAR(ink.peak, held.peak * c.alpha, 4) << "life " << c.life;
    }
    for (double life : {1.0, 1.2}) {
        Harness::Call("ds_list_clear", {m_captions});
        AddCaption("COMBO", "+100", life);
        EXPECT_EQ(CaptionInk(Draw()).top, -1) << "life " << life;
    }
}

// Two captions pushed in one frame: the second waits 0.3 of a life (1.2 s) behind the first. Two
// that run out in one frame both go, and the one after them is still drawn and aged.
TEST_F(BoardLook, CaptionsQueueAndExpireTogether)
{
    const double step = 1.0 / 240;
    AddCaption("COMBO", "+100", 1);
    AddCaption("PERFECT", "+500", 1);
    Draw();
    ASSERT_EQ(Captions(), 2);
    EXPECT_NEAR(Life(0), 1 - step, 1e-9);
    EXPECT_NEAR(Life(1), 1.3 - step, 1e-9);
    for (int frame = 0; frame < 72; ++frame) Draw();
    EXPECT_NEAR(Life(1) - Life(0), 0.3, 1e-9);

    Harness::Call("ds_list_clear", {m_captions});
    AddCaption("A", "1", step / 2);
    AddCaption("B", "2", step);
    AddCaption("C", "3", 0.85);
    const Ink ink = CaptionInk(Draw());
    ASSERT_EQ(Captions(), 1);
    EXPECT_NEAR(Life(0), 0.85 - step, 1e-9);
    EXPECT_GT(ink.peak, 200);
}

// ---- the draw state ----------------------------------------------------------------------------------

// Paused, the board draws nothing and leaves the draw state and the captions alone; otherwise it
// ends in white at full alpha.
TEST_F(BoardLook, PausedNothingIsDrawn)
{
    BoardLookSetCell(var::grid, 3, 14, 1);
    AddCaption("COMBO", "+100", 0.85);
    kvl::Set(Board(), var::paused, kvl::Bool(true));
    game_harness::SurfaceCanvas canvas(kW, kH, 0x204060);
    canvas.Draw([&] {
        Harness::Call("draw_set_colour", {Value(0x123456)});
        Harness::Call("draw_set_alpha", {Value(0.5)});
        kvl_Object_board_obj_Draw_0(m_board, m_board);
        EXPECT_EQ(kvl::Int(Harness::Call("draw_get_colour", {})), 0x123456);
        EXPECT_NEAR(kvl::Real(Harness::Call("draw_get_alpha", {})), 0.5, 1.0 / 255);
    });
    const Picture p = canvas.Pixels();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ASSERT_EQ(PixelColour(p, x, y), 0x204060) << x << "," << y;
    EXPECT_DOUBLE_EQ(Life(0), 0.85);

    kvl::Set(Board(), var::paused, kvl::Bool(false));
    for (int soundTest : {0, 1}) {
        SetSetting(kSoundTest, Value(soundTest));
        canvas.Draw([&] {
            Harness::Call("draw_set_colour", {Value(0x123456)});
            Harness::Call("draw_set_alpha", {Value(0.5)});
            kvl_Object_board_obj_Draw_0(m_board, m_board);
            EXPECT_EQ(kvl::Int(Harness::Call("draw_get_colour", {})), 0xffffff);
            EXPECT_DOUBLE_EQ(kvl::Real(Harness::Call("draw_get_alpha", {})), 1);
        });
    }
}

// ---- the sound test's overlay --------------------------------------------------------------------------

// A list of the values given.
Value BoardLookList(const std::vector<Value>& values)
{
    const Value list = Harness::Call("ds_list_create", {});
    for (const Value& v : values) Harness::Call("ds_list_add", {list, v});
    return list;
}
// A progression as a song's description decodes: a list of chord lists.
Value ChordList(std::initializer_list<std::vector<Value>> chords)
{
    const Value list = Harness::Call("ds_list_create", {});
    int i = 0;
    for (const auto& c : chords) {
        Harness::Call("ds_list_add", {list, BoardLookList(c)});
        Harness::Call("ds_list_mark_as_list", {list, Value(i++)});
    }
    return list;
}

constexpr double kNoLine = -1;

class Overlay : public BoardLook {
protected:
    void SetUp() override
    {
        BoardLook::SetUp();
        // Nothing of the panel where the overlay's lines go: the relaxed mode, the next piece on
        // the right.
        SetGame(var::game_mode, Value(kRelaxed));
        m_log = BoardLookList({});
        kvl::Set(Audio(), var::error_log, m_log);
        for (int v : {var::current_loop_name, var::next_loop_name, var::current_loop})
            kvl::Set(Audio(), v, kvl::Undefined());
        m_loop = Harness::Call("ds_map_create", {});
        m_progressions = Harness::Call("ds_map_create", {});
        kvl::Set(Audio(), var::progression, m_progressions);
    }
    void TearDown() override
    {
        BoardLook::TearDown();
        Harness::Call("ds_list_destroy", {m_log});
        Harness::Call("ds_map_destroy", {m_loop});
        Harness::Call("ds_map_destroy", {m_progressions});
        kvl::Set(Audio(), var::progression, kvl::Undefined());
    }
    void Playing(const Value& progression, double t, double len)
    {
        Harness::Call("ds_map_replace", {m_loop, Value("progression"), progression});
        kvl::Set(Audio(), var::current_loop, m_loop);
        kvl::Set(Audio(), var::loop_t, Value(t));
        kvl::Set(Audio(), var::loop_len, Value(len));
    }
    // The board as the test expects the overlay to be drawn: the same draw without the overlay,
    // then its error column, its progress line up to `progress` pixels (none when negative) and
    // its text.
    Picture Expected(const std::string& errors, double progress, const std::string& info)
    {
        SetSetting(kSoundTest, Value(0));
        game_harness::SurfaceCanvas canvas(kW, kH);
        canvas.Draw([&] {
            kvl_Object_board_obj_Draw_0(m_board, m_board);
            Harness::Call("draw_set_font", {kvl::Get(kvl::Object(obj::game_obj), var::font, 2)});
            Harness::Call("draw_set_halign", {Value(0)});
            Harness::Call("draw_set_colour", {Value(kPalette[2])});
            Harness::Call("draw_text_ext", {Value(kW - 92), Value(0), Value(errors.c_str()), Value(10), Value(92)});
            if (progress >= 0) {
                Harness::Call("draw_set_colour", {Value(kPalette[4])});
                Harness::Call("draw_rectangle", {Value(0), Value(0), Value(progress), Value(1), kvl::Bool(false)});
            }
            Harness::Call("draw_set_colour", {Value(kPalette[1])});
            Harness::Call("draw_text", {Value(4), Value(0), Value(info.c_str())});
            Harness::Call("draw_set_colour", {Value(0xffffff)});
        });
        SetSetting(kSoundTest, Value(1));
        return canvas.Pixels();
    }
    void ExpectOverlay(const std::string& errors, double progress, const std::string& info)
    {
        SetSetting(kSoundTest, Value(1));
        const Picture got = Draw(), want = Expected(errors, progress, info);
        size_t differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differ += !Near(PixelColour(got, x, y), PixelColour(want, x, y), 2);
        EXPECT_EQ(differ, 0u) << info;
        // The text is really there: a drawing without the overlay differs.
        SetSetting(kSoundTest, Value(0));
        EXPECT_NE(Box(Draw(), 0, 0, 124, 90), Box(got, 0, 0, 124, 90)) << info;
    }
    std::string Heading()
    {
        const Value name = kvl::Get(kvl::Object(obj::game_obj), var::game_mode_names, kRelaxed);
        return "1.3.1i " + game_values::Str(name);
    }
    Value m_log, m_loop, m_progressions;
};

TEST_F(Overlay, TheVersionAndModeShowOutsideTheLoops)
{
    ExpectOverlay("", kNoLine, Heading());
    SetSetting(kSoundTest, Value(1));
    EXPECT_FALSE(Shows(Draw(), kPalette[2], 200, 0, kW, 30)) << "an empty log draws nothing";
    kvl::Set(Audio(), var::current_loop_name, Value("start"));
    kvl::Set(Audio(), var::next_loop_name, Value("middle"));
    ExpectOverlay("", kNoLine, Heading() + "\nCURRENT: start\nNEXT: middle");
}

// The log newest first, in a column at the top right.
TEST_F(Overlay, TheErrorLogShowsNewestFirst)
{
    Harness::Call("ds_list_add", {m_log, Value("one. ")});
    Harness::Call("ds_list_add", {m_log, Value("two. ")});
    ExpectOverlay("two. one. ", kNoLine, Heading());
    SetSetting(kSoundTest, Value(1));
    EXPECT_TRUE(Shows(Draw(), kPalette[2], 228, 0, kW, 30));
}

// The chord now playing by the share of the loop played, the last one at the loop's end; a loop
// of no length leaves the groups and the progress line out.
TEST_F(Overlay, TheChordNowPlayingShowsItsGroups)
{
    Harness::Call("ds_map_add_list", {m_progressions, Value("verse"),
                                      ChordList({{Value("d0"), Value("m0"), Value("c0"), Value("k0")},
                                                 {Value("d1"), Value("m1"), Value("c1"), Value("k1")},
                                                 {Value("d2"), Value("m2"), Value("c2"), Value("k2")},
                                                 {Value("d3"), Value("m3"), Value("c3"), Value("k3")}})});
    kvl::Set(Audio(), var::current_loop_name, Value("middle"));
    const std::string head = Heading() + "\nCURRENT: middle\nPROG: verse";
    auto groups = [](int k) {
        const std::string n = std::to_string(k);
        return "\nDROP GROUP: d" + n + "\nMOVE GROUP: m" + n + "\nCLEAR GROUP: c" + n + "\nCOMBO GROUP: k" + n;
    };
    Playing(Value("verse"), 4, 8);  // half played
    ExpectOverlay("", 160, head + groups(2));
    Playing(Value("verse"), 0, 8);  // all played
    ExpectOverlay("", 320, head + groups(3));
    Playing(Value("verse"), 8, 8);
    ExpectOverlay("", 0, head + groups(0));
    Playing(Value("verse"), 4, 0);
    ExpectOverlay("", kNoLine, head);
    // A progression the song does not have shows nothing of it.
    Playing(Value("chorus"), 4, 8);
    ExpectOverlay("", kNoLine, Heading() + "\nCURRENT: middle");
}

// A player's pack may give numbers where names belong: each is shown by its text form.
TEST_F(Overlay, NumbersFromAPackAreShownAsText)
{
    Harness::Call("ds_map_add_list",
                  {m_progressions, Value(3), ChordList({{Value(1), Value(2.5), Value(3), Value(4)}})});
    Harness::Call("ds_list_add", {m_log, Value(404)});
    kvl::Set(Audio(), var::current_loop_name, Value(7));
    kvl::Set(Audio(), var::next_loop_name, Value(8.5));
    Playing(Value(3), 2, 8);
    auto text = [](const Value& v) { return game_values::Str(Harness::Call("string", {v})); };
    ExpectOverlay("404", 240,
                  Heading() + "\nCURRENT: 7\nNEXT: " + text(Value(8.5)) +
                      "\nPROG: 3\nDROP GROUP: 1\nMOVE GROUP: " + text(Value(2.5)) + "\nCLEAR GROUP: 3\nCOMBO GROUP: 4");
    // A chord short of names: the missing ones read as undefined, and the game goes on.
    Harness::Call("ds_map_add_list", {m_progressions, Value("short"), ChordList({{Value("d"), Value("m")}})});
    Playing(Value("short"), 2, 8);
    ExpectOverlay("404", 240,
                  Heading() + "\nCURRENT: 7\nNEXT: " + text(Value(8.5)) +
                      "\nPROG: short\nDROP GROUP: d\nMOVE GROUP: m\nCLEAR GROUP: undefined\nCOMBO GROUP: undefined");
}

// ---- the fixture board in the running game -----------------------------------------------------------

// A board in play as the game draws it in a frame: blocks of all four colours, a preview under
// the falling piece, the next piece, a score of 12,345 against a best of 20,000 and two captions.
class Fixture : public BoardLook {
protected:
    void SetUp() override
    {
        BoardLook::SetUp();
        // Nothing else on the screen: no menus, no tutorial, no glow.
        Harness::Call("instance_destroy", {Value(int(obj::menu_obj))});
        Harness::Call("instance_destroy", {Value(int(obj::demo_tutorial_obj))});
        m_bloom = GetSetting(kBloom);
        SetSetting(kBloom, Value(0));
        m_palette = GetSetting(0);
        Harness::Call("ds_grid_clear", {kvl::Get(Board(), var::automata_grid), Value(0)});
        SetGame(var::state, Value(kGameplayEnd));
        const int rows[][8] = {{0, 0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 2, 3, 0, 0, 0}, {0, 0, 4, 1, 2, 0, 0, 0},
                               {0, 0, 3, 4, 1, 2, 0, 0}, {0, 1, 2, 0, 3, 4, 0, 0}, {0, 2, 0, 0, 4, 1, 3, 0},
                               {3, 4, 0, 0, 0, 2, 1, 0}};
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 8; ++c)
                if (rows[r][c]) BoardLookSetCell(var::grid, c, r, rows[r][c]);
        for (const auto& [c, r] : {std::pair{2, 7}, std::pair{2, 8}, std::pair{3, 8}, std::pair{2, 9}})
            BoardLookSetCell(var::future_grid, c, r, 3);
        SetPiece({{{2, 20}, {2, 21}, {3, 21}, {2, 22}}}, 3);
        SetGame(var::game_stats, ArrayOf({Value(83000), Value(57), Value(12000)}));
        SetGame(var::turn_scored, Value(345));
        SetGame(var::previous_highscore, Value(20000));
        SetGame(var::level, Value(4));
        SetSetting(kNextLocation, Value(0));
        AddCaption("2x COMBO", "+1,200", 0.85);
        AddCaption("PERFECT CLEAR", "+5,000", 0.5);
    }
    void TearDown() override
    {
        SetSetting(kBloom, m_bloom);
        ChoosePalette(m_palette);
        BoardLook::TearDown();
    }
    void ChoosePalette(const Value& index)
    {
        SetSetting(0, index);
        CInstance* game = VXKVL_FindInstance(obj::game_obj);
        kvl::Script(game, game, scr::swap_palette);
        kvl::Script(game, game, scr::apply_palette);
    }
    void ExpectScreen(const char* name)
    {
        ASSERT_TRUE(s_game->Step(1));
        std::string report;
        EXPECT_TRUE(game_harness::MatchesScreen(Harness::Screenshot(), name, 8, ::testing::TempDir(), &report))
            << report;
    }
    static constexpr int kBloom = 6;
    Value m_bloom, m_palette;
};

TEST_F(Fixture, TheBoardInTheDefaultPalette)
{
    ChoosePalette(Value(0));
    ExpectScreen("board_fixture_default");
}

TEST_F(Fixture, TheBoardInAnotherPalette)
{
    ChoosePalette(Value(1));
    ExpectScreen("board_fixture_second");
}

// The first palette whose background reads light to the glow (brightness above 128), or -1.
int LightPalette()
{
    const Value palettes = kvl::Get(kvl::Object(obj::game_obj), var::palettes);
    for (int i = 0; i < kvl::Length(palettes); ++i)
        if (kvl::Real(Harness::Call("color_get_value", {kvl::Slot(kvl::Slot(palettes, i), 0)})) > 128) return i;
    return -1;
}

// The same board with the glow over the window, at a strength held for the frame: added over the
// dark default palette, darkening over a light one. When the game's data has no light palette the
// player's palette file in the save folder is given one.
TEST_F(Fixture, TheBoardWithTheGlowOnADarkAndALightPalette)
{
    const std::string root = save_area::Root(s_game->SaveFolder());
    const save_area::Bytes userFile = save_area::Read(root, "user_palettes.ini");
    if (LightPalette() < 0) {
        // The player's sections are read up to the first gap: the new one goes at it.
        int next = 0;
        while (userFile && userFile->find("[" + std::to_string(next) + "]") != std::string::npos) ++next;
        save_area::Lay(root, "user_palettes.ini",
                       userFile.value_or("") + "[" + std::to_string(next) +
                           "]\r\nname=\"Light\"\r\n0=\"f4f2ea\"\r\n1=\"d6d0bd\"\r\n2=\"20202c\"\r\n"
                           "3=\"6b2a7a\"\r\n4=\"165066\"\r\n5=\"9a2318\"\r\n");
        CInstance* game = VXKVL_FindInstance(obj::game_obj);
        kvl::Script(game, game, scr::load_palettes);
    }
    const int light = LightPalette();
    ASSERT_GE(light, 0);
    SetSetting(kBloom, Value(1));
    Harness::SurfaceAtView();
    for (const auto& [palette, name] : {std::pair{0, "board_fixture_bloom_dark"}, std::pair{light, "board_fixture_bloom_light"}}) {
        ChoosePalette(Value(palette));
        const double v = kvl::Real(Harness::Call("color_get_value", {kvl::Slot(Game(var::color), 0)}));
        ASSERT_EQ(v > 128, palette == light) << name << ": brightness " << v;
        kvl::Set(kvl::Object(obj::bloom_obj), var::bloom_actual, Value(0.15));
        kvl::Set(kvl::Object(obj::bloom_obj), var::bloom_intensity, Value(0.15));
        ASSERT_TRUE(s_game->Step(1));
        std::string report;
        EXPECT_TRUE(game_harness::MatchesScreen(Harness::WindowPicture(), name, 8, ::testing::TempDir(), &report))
            << report;
    }
    save_area::Lay(root, "user_palettes.ini", userFile);
    CInstance* game = VXKVL_FindInstance(obj::game_obj);
    kvl::Script(game, game, scr::load_palettes);
}

}  // namespace
