// labels: game textdraw
// links: vx_game
// Text drawn by glint_draw in the real game, headless in the real runner with the fixed clock,
// the game's fonts and its text shader: where the pixels land under box alignment, scale, angle
// and the world matrix; the cache's expiry walk and flushing; pages; measuring; and pictures of
// layouts, colours, in-line icons, the eight effects and reveals, compared with stored ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/text/glint_layout.h"
#include "tests/game/game_harness.h"
#include "tests/game/text_suite.h"
#include "tests/game/glint_script_values.h"
#include "tests/game/script_outcome.h"
#include "tests/game/game_values.h"

namespace {

using game_harness::Harness;
using game_harness::Outcome;
using game_harness::Picture;
using game_harness::RunScript;
using kvl::Value;
using namespace glint;
using namespace glint_test;

Harness* s_game = nullptr;
constexpr int kWidth = 320, kHeight = 180;
constexpr int kMatrixWorld = 2;

using game_values::Undef;
double Now() { return Num(Global(var::current_time)); }
Value Cache(const char* text) { return RunScript(scr::glint_cache, {Value(text)}).result; }
int ListSize() { return kvl::Int(Call("ds_list_size", {Global(var::__glint_global_cache_list)})); }
bool Freed(const Value& e) { return kvl::Truthy(Slot(e, element_freed)); }

// A target surface the tests draw on, cleared to a colour; its pixels when done.
class Canvas {
public:
    explicit Canvas(double clear = 0)
    {
        m_surface = Call("surface_create", {Value(kWidth), Value(kHeight)});
        Call("surface_set_target", {m_surface});
        Call("draw_clear", {Value(clear)});
        Call("surface_reset_target");
    }
    ~Canvas() { Call("surface_free", {m_surface}); }
    Outcome Draw(double x, double y, const Value& text, const char* name = nullptr)
    {
        Call("surface_set_target", {m_surface});
        Outcome o = name ? RunScript(scr::glint_draw, {Value(x), Value(y), text, Value(name)})
                         : RunScript(scr::glint_draw, {Value(x), Value(y), text});
        Call("surface_reset_target");
        EXPECT_EQ(o.error, "");
        return o;
    }
    void Clear(double colour)
    {
        Call("surface_set_target", {m_surface});
        Call("draw_clear", {Value(colour)});
        Call("surface_reset_target");
    }
    Picture Pixels() const { return Harness::SurfacePicture(kvl::Int(m_surface)); }

private:
    Value m_surface;
};

// The box of lit pixels (red above half) of a picture: left, top, right, bottom; -1s when none.
struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1;
};
Ink InkOf(const Picture& p)
{
    Ink ink;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4] < 128) continue;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (ink.right < 0 || x > ink.right) ink.right = x;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

class GlintDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        game_harness::StartTextSuite(&s_game);
    }
    static void TearDownTestSuite()
    {
        delete s_game;
        s_game = nullptr;
    }
    void SetUp() override
    {
        RunScript(scr::glint_reset);
        RunScript(scr::glint_flush, {Value("all")});
    }
    void TearDown() override
    {
        RunScript(scr::glint_reset);
        Call("matrix_set", {Value(kMatrixWorld), Call("matrix_build_identity")});
        EXPECT_EQ(s_game->Console().find("ERROR: AddressSanitizer"), std::string::npos);
    }
};

// A text whose box is set to known sizes lands where the box alignment, its own vertical
// alignment, the scale, the angle and the world matrix put it; the world matrix is given back.
TEST_F(GlintDrawing, PixelsLandWherePlacementPutsThem)
{
    constexpr double x = 160, y = 90;
    const Value text("Hi");
    Canvas plain;
    plain.Draw(x, y, text);
    const Ink base = InkOf(plain.Pixels());
    ASSERT_GE(base.left, 0) << "the text is drawn";
    Value e = Cache("Hi");
    Write(e, element_width, Value(101.6));
    Write(e, element_height, Value(40));

    // Where a point of the unplaced text goes under scale and angle about the drawing point.
    auto transformed = [&](double sx, double sy, double angle) {
        Value m = Call("matrix_build", {Value(x), Value(y), Value(0), Value(0), Value(0), Value(angle), Value(sx),
                                        Value(sy), Value(1)});
        Ink out{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (double px : {base.left - x, base.right + 1 - x})
            for (double py : {base.top - y, base.bottom + 1 - y}) {
                Value v = Call("matrix_transform_vertex", {m, Value(px), Value(py), Value(0)});
                out.left = std::min(out.left, int(std::lround(Num(Slot(v, 0)))));
                out.right = std::max(out.right, int(std::lround(Num(Slot(v, 0)))) - 1);
                out.top = std::min(out.top, int(std::lround(Num(Slot(v, 1)))));
                out.bottom = std::max(out.bottom, int(std::lround(Num(Slot(v, 1)))) - 1);
            }
        return out;
    };
    struct Case {
        const char* label;
        double halign, valign, ownValign, xscale, yscale, angle;
        Ink expected;
        int tolerance;
    } cases[] = {
        {"box centre: x - 50", 1, 0, -1, 1, 1, 0, {base.left - 50, base.top, base.right - 50, base.bottom}, 0},
        {"box right: x - 101.6", 2, 0, -1, 1, 1, 0, {base.left - 102, base.top, base.right - 102, base.bottom}, 1},
        {"box middle and in-line middle: y - 40",
         0,
         1,
         1,
         1,
         1,
         0,
         {base.left, base.top - 40, base.right, base.bottom - 40},
         0},
        {"box bottom: y - 40", 0, 2, -1, 1, 1, 0, {base.left, base.top - 40, base.right, base.bottom - 40}, 0},
        {"scale 2 about the point", 0, 0, -1, 2, 2, 0, transformed(2, 2, 0), 2},
        {"turned 90 degrees about the point", 0, 0, -1, 1, 1, 90, transformed(1, 1, 90), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunScript(scr::glint_set_box_align, {Value(c.halign), Value(c.valign)});
        RunScript(scr::glint_set_transform, {Value(c.xscale), Value(c.yscale), Value(c.angle)});
        Write(e, element_valign, c.ownValign < 0 ? Value::Undefined() : Value(c.ownValign));
        Canvas canvas;
        EXPECT_EQ(canvas.Draw(x, y, e).result.pRefArray, e.pRefArray);
        const Ink ink = InkOf(canvas.Pixels());
        EXPECT_NEAR(ink.left, c.expected.left, c.tolerance);
        EXPECT_NEAR(ink.top, c.expected.top, c.tolerance);
        EXPECT_NEAR(ink.right, c.expected.right, c.tolerance);
        EXPECT_NEAR(ink.bottom, c.expected.bottom, c.tolerance);
    }
    RunScript(scr::glint_reset);
    Write(e, element_valign, Value::Undefined());

    // Under a world matrix the text moves with it, and the matrix is the caller's again after;
    // under the identity (the text's own placement alone) and one pixel off it, exactly so.
    struct World {
        const char* label;
        double dx, dy, scale;
        Ink expected;
    };
    const World worlds[] = {
        {"the identity", 0, 0, 1, base},
        {"one pixel right of the identity", 1, 0, 1, {base.left + 1, base.top, base.right + 1, base.bottom}},
        {"moved 7 and 5", 7, 5, 1, {base.left + 7, base.top + 5, base.right + 7, base.bottom + 5}},
        // Drawn at half the point under twice the size: every pixel of the text doubled about it.
        {"scaled 2 about the origin", 0, 0, 2,
         {2 * base.left - int(x), 2 * base.top - int(y), 2 * base.right + 1 - int(x), 2 * base.bottom + 1 - int(y)}},
    };
    for (const World& w : worlds) {
        SCOPED_TRACE(w.label);
        const Value world = Call("matrix_build", {Value(w.dx), Value(w.dy), Value(0), Value(0), Value(0), Value(0),
                                                  Value(w.scale), Value(w.scale), Value(1)});
        Call("matrix_set", {Value(kMatrixWorld), world});
        Canvas moved;
        moved.Draw(x / w.scale, y / w.scale, e);
        EXPECT_EQ(Numbers(Call("matrix_get", {Value(kMatrixWorld)})), Numbers(world));
        Call("matrix_set", {Value(kMatrixWorld), Call("matrix_build_identity")});
        const Ink ink = InkOf(moved.Pixels());
        EXPECT_EQ(ink.left, w.expected.left);
        EXPECT_EQ(ink.top, w.expected.top);
        EXPECT_EQ(ink.right, w.expected.right);
        EXPECT_EQ(ink.bottom, w.expected.bottom);
        EXPECT_EQ(Num(Call("shader_current")), -1) << "the default shader is back";
    }
}

// The expiry step walks the cache backwards from its saved place, flushing elements undrawn for
// more than 15000 ms, until one may stay.
TEST_F(GlintDrawing, TheExpiryWalkFlushesOnlyStaleElements)
{
    Canvas canvas;
    struct Case {
        const char* label;
        double age;  // of the element ahead of the walk
        bool expires;
        bool flushed;
    } cases[] = {
        {"drawn 15000 ms ago: stays", 15000, true, false},
        {"drawn 15001 ms ago: flushed", 15001, true, true},
        {"may not expire: stays, and stops the walk", 20000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunScript(scr::glint_flush);
        Value stale = Cache("long ago");
        Value keeper = RunScript(scr::glint_cache, {Value("kept"), Value("default"), kvl::Bool(c.expires)}).result;
        Value behind = Cache("behind the keeper");
        Write(keeper, element_last_drawn, Value(Now() - c.age));
        Write(stale, element_last_drawn, Value(Now() - 60000));
        // The walk starts one place back from the saved one: at the keeper (index 1).
        SetGlobal(var::__glint_cache_test_index, Value(2));
        canvas.Draw(0, 0, Value("drawn now"));
        EXPECT_EQ(Freed(keeper), c.flushed);
        EXPECT_EQ(Freed(stale), c.flushed) << "reached only after a flush";
        EXPECT_FALSE(Freed(behind));
        EXPECT_EQ(ListSize(), c.flushed ? 2 : 4);
    }
    // The stale element left behind the keeper goes at a later draw.
    canvas.Draw(0, 0, Value("drawn now"));
    canvas.Draw(0, 0, Value("drawn now"));
    EXPECT_EQ(ListSize(), 3);

    // A flush from within the draw (an event script) leaves the walk an empty list: nothing is
    // drawn of the freed element and the saved place stays.
    RunScript(scr::glint_flush);
    ASSERT_EQ(
        RunScript(scr::glint_add_autotype_event, {Value("flushme"), Value(kFunctionIdScriptBase + scr::glint_flush)})
            .error,
        "");
    const Value gone("[flushme]gone");
    RunScript(scr::glint_autotype_fade_in, {gone, Value(1), Value(0), kvl::Bool(false)});
    SetGlobal(var::__glint_cache_test_index, Value(5));
    Outcome o = canvas.Draw(0, 0, gone);
    EXPECT_TRUE(Freed(o.result));
    EXPECT_EQ(ListSize(), 0);
    EXPECT_EQ(Num(Global(var::__glint_cache_test_index)), 5);
    Call("ds_map_delete", {Global(var::__glint_autotype_events), Value("flushme")});
}

TEST_F(GlintDrawing, FlushingGivesEverythingUpOnce)
{
    // All three ways of naming everything.
    for (const char* how : {"all", "keyword", "none"}) {
        SCOPED_TRACE(how);
        std::vector<Value> elements = {Cache("one"), Cache("two"), Cache("three")};
        Outcome o = std::string(how) == "all"       ? RunScript(scr::glint_flush, {Value("all")})
                    : std::string(how) == "keyword" ? RunScript(scr::glint_flush, {Value(-3)})
                                                    : RunScript(scr::glint_flush);
        EXPECT_EQ(o.error, "");
        EXPECT_TRUE(Undef(o.result));
        for (const Value& e : elements) EXPECT_TRUE(Freed(e));
        EXPECT_EQ(ListSize(), 0);
        EXPECT_EQ(Num(Call("ds_map_size", {Global(var::__glint_global_cache_map)})), 0);
    }

    // Every batch of every page loses its vertex buffer; the typewriter map goes.
    SetGlobal(var::glint_state_max_height, Value(12));
    Value paged = Cache("[font0]Bold [font1]plain [ok_icon_spr]#second page");
    SetGlobal(var::glint_state_max_height, Value(-1));
    ASSERT_GE(kvl::Length(Slot(paged, element_pages)), 2);
    std::vector<Value> buffers;
    for (int p = 0; p < kvl::Length(Slot(paged, element_pages)); ++p) {
        Value batches = Slot(Slot(Slot(paged, element_pages), p), page_batches);
        for (int t = 0; t < kvl::Length(batches); ++t) buffers.push_back(Slot(Slot(batches, t), batch_vertex_buffer));
    }
    ASSERT_GE(buffers.size(), 2u);
    const Value map = Slot(paged, element_typewriters);
    RunScript(scr::glint_flush, {paged});
    for (const Value& b : buffers) {
        bool refused = false;
        try {
            Call("vertex_get_number", {b});
        } catch (const VXKVLException&) {
            refused = true;
        }
        EXPECT_TRUE(refused) << "vertex buffer " << Num(b) << " is gone";
    }
    EXPECT_FALSE(kvl::Truthy(Call("ds_exists", {map, Value(1)})));

    // A second flush is harmless: the handles the element held now belong to the next element.
    Value next = Cache("the next element");
    const Value nextMap = Slot(next, element_typewriters);
    EXPECT_EQ(RunScript(scr::glint_flush, {paged}).error, "");
    EXPECT_TRUE(kvl::Truthy(Call("ds_exists", {nextMap, Value(1)})));
    Canvas canvas;
    canvas.Draw(0, 0, next);
    EXPECT_FALSE(Freed(next));

    // A freed element rebuilt while the same string was built anew: flushing the new one keeps
    // the entry of the rebuilt one, which the key now names.
    Value first = Cache("same string");
    RunScript(scr::glint_flush, {first});
    Value second = Cache("same string");
    ASSERT_NE(second.pRefArray, first.pRefArray);
    RunScript(scr::glint_cache, {first});
    RunScript(scr::glint_flush, {second});
    Value held = Call("ds_map_find_value", {Global(var::__glint_global_cache_map), Slot(first, element_cache_key)});
    EXPECT_EQ(held.pRefArray, first.pRefArray);
    EXPECT_EQ(Cache("same string").pRefArray, first.pRefArray);

    // A flushed element passed back is rebuilt in place under its own draw state; the caller's
    // draw state stays, and the rebuilt element may expire.
    SetGlobal(var::glint_state_max_width, Value(30));
    Value narrow =
        RunScript(scr::glint_cache, {Value("wrapped into lines"), Value("default"), kvl::Bool(false)}).result;
    const double lines = Num(Slot(narrow, element_line_count));
    ASSERT_GT(lines, 1);
    RunScript(scr::glint_flush, {narrow});
    SetGlobal(var::glint_state_max_width, Value(-1));
    Outcome back = canvas.Draw(0, 0, narrow);
    EXPECT_EQ(back.result.pRefArray, narrow.pRefArray);
    EXPECT_FALSE(Freed(narrow));
    EXPECT_EQ(Num(Slot(narrow, element_line_count)), lines);
    EXPECT_EQ(Num(Global(var::glint_state_max_width)), -1);
    EXPECT_TRUE(kvl::Truthy(Slot(narrow, element_expires)));

    // The deprecated entry points only say what replaced them.
    EXPECT_EQ(RunScript(scr::glint_get_quad, {Value(1)}).error,
              "Glint:\nglint_get_quad() has been deprecated\nPlease use glint_get_bbox() instead\n ");
    EXPECT_EQ(
        RunScript(scr::glint_cache_group_flush).error,
        "Glint:\nglint_cache_group_flush() has been deprecated\nPlease convert your code to use glint_flush()\n ");
}

TEST_F(GlintDrawing, PagesAreCountedReadAndTurned)
{
    const Value e = Cache("one[/page]two[/page]three");
    ASSERT_EQ(Num(RunScript(scr::glint_page_count, {e}).result), 3);
    struct Case {
        double page, stored, onLast;
    } cases[] = {{7, 2, 1}, {-1, 0, 0}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(Num(RunScript(scr::glint_page_set, {e, Value(c.page)}).result), c.stored);
        EXPECT_EQ(Num(Slot(State(e), typewriter_page)), c.stored);
        const Value last = RunScript(scr::glint_page_on_last, {e}).result;
        EXPECT_EQ(KIND_RValue(&last), VALUE_REAL) << "a number, not a boolean";
        EXPECT_EQ(Num(last), c.onLast);
    }
    // The state name is the third argument; the second is not read.
    RunScript(scr::glint_page_set, {e, Value(2), Value("other")});
    EXPECT_EQ(Num(RunScript(scr::glint_page_get, {e, Value("other")}).result), 1) << "the default state's page";
    EXPECT_EQ(Num(RunScript(scr::glint_page_get, {e, Value::Undefined(), Value("other")}).result), 2);
    EXPECT_EQ(Num(RunScript(scr::glint_page_on_last, {e, Value("other")}).result), 1);

    // A started reveal restarts on the new page, per line as it was, in that state alone.
    RunScript(scr::glint_autotype_fade_in, {e, Value(0.5), Value(4), kvl::Bool(true), Value("intro")});
    Write(State(e, "intro"), typewriter_fade_direction, kvl::Bool(false));
    EXPECT_EQ(Num(RunScript(scr::glint_page_set, {e, Value(1), Value("intro")}).result), 1);
    Value intro = State(e, "intro");
    const double first = Num(Slot(Slot(Slot(e, element_pages), 1), page_first));
    EXPECT_EQ(
        Numbers(Slot(intro, typewriter_window)),
        (std::vector<double>{first, first - 4, first - 4, first - 4, first - 4, first - 4, first - 4, first - 4}));
    EXPECT_EQ(Num(Slot(intro, typewriter_method)), 2);
    EXPECT_EQ(Num(Slot(intro, typewriter_speed)), 0.5);
    EXPECT_TRUE(kvl::Truthy(Slot(intro, typewriter_fade_direction))) << "fading in again";
    EXPECT_EQ(Num(Slot(State(e), typewriter_method)), 0) << "the default state is untouched";
    EXPECT_EQ(Num(Slot(State(e), typewriter_page)), 1);
}

TEST_F(GlintDrawing, MeasuringGivesSizesAndTheBox)
{
    Value e = Cache("measured");
    Write(e, element_left, Value(0));
    Write(e, element_right, Value(7));
    Write(e, element_width, Value(7));
    Write(e, element_height, Value(11));
    EXPECT_EQ(Num(RunScript(scr::glint_get_width, {e}).result), 7);
    EXPECT_EQ(Num(RunScript(scr::glint_get_width, {e, Value::Undefined()}).result), 7);
    EXPECT_EQ(Num(RunScript(scr::glint_get_height, {e}).result), 11);
    const double pageWidth = Num(Slot(Slot(Slot(e, element_pages), 0), page_width));
    EXPECT_EQ(Num(RunScript(scr::glint_get_width, {e, Value(0)}).result), pageWidth);
    EXPECT_EQ(Num(RunScript(scr::glint_get_width, {e, Value(1)}).result), 0) << "a page it lacks";
    EXPECT_EQ(Num(RunScript(scr::glint_get_height, {e, Value(-1)}).result), 0);

    struct Case {
        const char* label;
        double halign, valign, xscale, yscale, angle;
        std::vector<double> margins;  // left, top, right, bottom
        std::vector<double> box;
    } cases[] = {
        {"left, top", 0, 0, 1, 1, 0, {}, {100, 50, 107, 61, 8, 12, 100, 50, 107, 50, 100, 61, 107, 61}},
        {"width 7 centred: 3 to the left",
         1,
         0,
         1,
         1,
         0,
         {},
         {97, 50, 104, 61, 8, 12, 97, 50, 104, 50, 97, 61, 104, 61}},
        {"height 11 middle: 5 up and down",
         0,
         1,
         1,
         1,
         0,
         {},
         {100, 45, 107, 55, 8, 11, 100, 45, 107, 45, 100, 55, 107, 55}},
        {"bottom with margins",
         2,
         2,
         1,
         1,
         0,
         {1, 2, 3, 4},
         {92, 37, 103, 54, 12, 18, 92, 37, 103, 37, 92, 54, 103, 54}},
        {"a vertical alignment out of range counts as top",
         0,
         7,
         1,
         1,
         0,
         {},
         {100, 50, 107, 61, 8, 12, 100, 50, 107, 50, 100, 61, 107, 61}},
        {"scale 2 about the point, margins scaled too",
         0,
         0,
         2,
         2,
         0,
         {1, 1, 1, 1},
         {98, 48, 116, 74, 19, 27, 98, 48, 116, 48, 98, 74, 116, 74}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunScript(scr::glint_set_box_align, {Value(c.halign), Value(c.valign)});
        RunScript(scr::glint_set_transform, {Value(c.xscale), Value(c.yscale), Value(c.angle)});
        Outcome o = c.margins.empty() ? RunScript(scr::glint_get_bbox, {Value(100), Value(50), e})
                                      : RunScript(scr::glint_get_bbox,
                                                  {Value(100), Value(50), e, Value(c.margins[0]), Value(c.margins[1]),
                                                   Value(c.margins[2]), Value(c.margins[3])});
        ASSERT_EQ(o.error, "");
        EXPECT_EQ(Numbers(o.result), c.box);
    }

    // Turned a quarter: the corners keep their identity, the edges enclose them.
    RunScript(scr::glint_set_box_align, {Value(0), Value(0)});
    RunScript(scr::glint_set_transform, {Value(1), Value(1), Value(90)});
    std::vector<double> turned = Numbers(RunScript(scr::glint_get_bbox, {Value(100), Value(50), e}).result);
    Value m = Call("matrix_build",
                   {Value(100), Value(50), Value(0), Value(0), Value(0), Value(90), Value(1), Value(1), Value(1)});
    const double local[4][2] = {{0, 0}, {7, 0}, {0, 11}, {7, 11}};
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (int k = 0; k < 4; ++k) {
        Value v = Call("matrix_transform_vertex", {m, Value(local[k][0]), Value(local[k][1]), Value(0)});
        for (int a = 0; a < 2; ++a) {
            EXPECT_NEAR(turned[6 + 2 * size_t(k) + size_t(a)], Num(Slot(v, a)), 1e-9) << "corner " << k;
            lo[a] = std::min(lo[a], Num(Slot(v, a)));
            hi[a] = std::max(hi[a], Num(Slot(v, a)));
        }
    }
    EXPECT_NEAR(turned[0], lo[0], 1e-9);
    EXPECT_NEAR(turned[1], lo[1], 1e-9);
    EXPECT_NEAR(turned[2], hi[0], 1e-9);
    EXPECT_NEAR(turned[3], hi[1], 1e-9);
    EXPECT_NE(turned[7], turned[9]) << "the top edge is upright now";
    RunScript(scr::glint_reset);

    // Page alignment measures the named state's page, and the first page for a name it lacks.
    const Value paged = Cache("short[/page]a longer second page");
    RunScript(scr::glint_set_box_align, {Value(0), Value(0), kvl::Bool(true)});
    RunScript(scr::glint_page_set, {paged, Value(1), Value("reader")});
    const double second = Num(Slot(Slot(Slot(paged, element_pages), 1), page_width));
    const double firstWidth = Num(Slot(Slot(Slot(paged, element_pages), 0), page_width));
    auto width = [&](const char* name) {
        return Num(
            Slot(RunScript(scr::glint_get_bbox, {Value(0), Value(0), paged, Value::Undefined(), Value::Undefined(),
                                                 Value::Undefined(), Value::Undefined(), Value(name)})
                     .result,
                 4));
    };
    EXPECT_EQ(width("reader"), 1 + second);
    EXPECT_EQ(width("nobody"), 1 + firstWidth);
    RunScript(scr::glint_reset);

    // Measuring a string builds and caches it; drawing it then finds the same element.
    Value measured = RunScript(scr::glint_get_bbox, {Value(0), Value(0), Value("measured first")}).result;
    EXPECT_EQ(kvl::Length(measured), 14);
    Canvas canvas;
    EXPECT_EQ(canvas.Draw(0, 0, Value("measured first")).result.pRefArray, Cache("measured first").pRefArray);

    // The older argument order is refused.
    EXPECT_EQ(RunScript(scr::glint_get_bbox, {Value("text"), Value(0), Value(0)}).error,
              "Glint:\nThe argument order for glint_get_bbox() has changed\nPlease review your code\n ");
}

// An array that is no element is refused by the cache: nothing is drawn and no expiry step runs.
TEST_F(GlintDrawing, AnArrayThatIsNoElement)
{
    Value stale = Cache("stale but kept");
    Write(stale, element_last_drawn, Value(Now() - 60000));
    SetGlobal(var::__glint_cache_test_index, Value(0));
    Canvas canvas;
    const Value notElement = Call("array_create", {Value(3), Value(0)});
    const std::string refused = "Glint:\nArray is not a valid Glint text element\n ";
    EXPECT_EQ(RunScript(scr::glint_draw, {Value(0), Value(0), notElement}).error, refused);
    EXPECT_EQ(RunScript(scr::glint_get_width, {notElement}).error, refused);
    EXPECT_EQ(RunScript(scr::glint_get_bbox, {Value(0), Value(0), notElement}).error, refused);
    EXPECT_FALSE(Freed(stale));
    EXPECT_EQ(Num(Global(var::__glint_cache_test_index)), 0);
}

// Without audio (the game runs with -noaudio here) a typing sound has no length: the reveal goes
// on and the next sound is due at once.
TEST_F(GlintDrawing, TypingSoundsWithoutAudio)
{
    const Value text("typed without audio");
    RunScript(scr::glint_autotype_set_sound, {text, Value(0), Value(30), Value(1), Value(1)});
    RunScript(scr::glint_autotype_fade_in, {text, Value(1), Value(0), kvl::Bool(false)});
    Canvas canvas;
    for (int i = 0; i < 3; ++i) {
        const double now = Now();
        Outcome o = canvas.Draw(0, 0, text);
        EXPECT_EQ(Num(Slot(State(o.result), typewriter_next_sound_time)), now - 30);
        s_game->Step();
    }
    EXPECT_EQ(Num(Slot(Slot(State(Cache("typed without audio")), typewriter_window), 0)), 3);
}

// Pictures of what glint_draw puts on screen, each against its stored picture: the animation
// time of a text's state set so that its draw shows the given frame.
void AtFrame(const Value& text, double frame)
{
    Value s = State(RunScript(scr::glint_cache, {text}).result);
    Write(s, typewriter_time, Value(frame - 1));
    Write(s, typewriter_last_drawn, Value(Now() - 1000));
}
void Check(const Canvas& canvas, const char* name)
{
    std::string report;
    EXPECT_TRUE(game_harness::MatchesScreen(canvas.Pixels(), name, 8, ::testing::TempDir(), &report)) << report;
}

TEST_F(GlintDrawing, LayoutColoursAndIcons)
{
    Canvas canvas(0x281810);
    SetGlobal(var::glint_state_starting_font, Value("font1"));
    SetGlobal(var::glint_state_max_width, Value(140));
    canvas.Draw(8, 8,
                Value("The blocks fall to the beat. Stack them, clear rows of four and keep the combo going while "
                      "the tempo climbs."));
    canvas.Draw(170, 8,
                Value("[fa_left]Left[fa_center]Centre[fa_right]Right[pin_left]Pin left[pin_center]Pin centre"
                      "[pin_right]Pin right"));
    SetGlobal(var::glint_state_max_width, Value(-1));
    canvas.Draw(8, 100, Value("[font0][c_lime]named [#ff8800]hex [d#16711935]decimal [c_aqua]aqua"));
    const Value icons("Static [ok_icon_spr] animated [mode_icons_spr,0,0.25] icons");
    AtFrame(icons, 13);  // frame 3 of the animated one
    canvas.Draw(8, 130, icons);
    Check(canvas, "glint_draw_layout");
}

TEST_F(GlintDrawing, TheEightEffectsAtFrame30)
{
    Canvas canvas(0x281810);
    SetGlobal(var::glint_state_starting_font, Value("font0"));
    RunScript(scr::glint_set_transform, {Value(2), Value(2), Value(0)});
    const char* effects[] = {"[wave]wave",   "[shake]shake", "[rainbow]rainbow",      "[wobble]wobble",
                             "[pulse]pulse", "[wheel]wheel", "[cycle,0,85,170]cycle", "[jitter]jitter"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(effects[i]);
        const Value text(effects[i]);
        const double x = 16 + 160 * (i / 4), y = 12 + 42 * (i % 4);
        AtFrame(text, 30);
        canvas.Draw(x, y, text);
        // Each effect changes what its word looks like.
        Canvas with, without;
        AtFrame(text, 30);
        with.Draw(x, y, text);
        const Value plain(std::strchr(effects[i], ']') + 1);
        AtFrame(plain, 30);
        without.Draw(x, y, plain);
        EXPECT_NE(with.Pixels().rgba, without.Pixels().rgba);
    }
    Check(canvas, "glint_draw_effects");
}

TEST_F(GlintDrawing, RevealsHalfWayInAndFadingOut)
{
    Canvas canvas(0x281810);
    SetGlobal(var::glint_state_starting_font, Value("font0"));
    RunScript(scr::glint_set_transform, {Value(2), Value(2), Value(0)});
    const Value in("Half-way in: 0123456789"), out("Fading out: 0123456789");
    RunScript(scr::glint_autotype_fade_in, {in, Value(0.5), Value(4), kvl::Bool(false)});
    RunScript(scr::glint_autotype_fade_out, {out, Value(0.5), Value(4), kvl::Bool(false)});
    for (int i = 0; i < 23; ++i) {
        canvas.Clear(0x281810);
        canvas.Draw(16, 40, in);
        canvas.Draw(16, 110, out);
    }
    Check(canvas, "glint_draw_reveal");
}

}  // namespace
