// labels: draw_builtins gl
// links: EGL
// The drawing built-ins called by name through the built-in table, as game code calls them:
// colour arithmetic, the flags that count as an outline, the arrow, pixels read back and screen
// parts saved as opaque PNGs, and the sub-image rule of the sprite built-ins against the direct
// entries compiled scripts call.
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/image_readers.h"
#include "runner/instance/instance.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/platform/main_window.h"
#include "runner/platform/window_control.h"
#include "runner/run/functions/draw_functions.h"
#include "runner/run/functions/graphic_functions.h"
#include "tests/builtins/builtin_call.h"
#include "tests/gfx/draw_fixture.h"

namespace {

// Fills the built-in table on the first call and does nothing later, so a caller can invoke it
// freely. It has to come before any Code_Function_Find, which is why CallNamed, SetUp and the
// colour loop each call it themselves.
void RegisterOnce()
{
    static bool s_done = false;
    if (!s_done) InitGraphicFunctions();
    s_done = true;
}

Val CallNamed(const char* name, std::initializer_list<Val> list, CInstance* self = nullptr)
{
    RegisterOnce();
    return CallBuiltin(name, list, self);
}

// Reads the result's numeric field without checking what kind of value came back, so it suits only
// built-ins that return a number.
double NumOf(const char* name, std::initializer_list<Val> args) { return CallNamed(name, args).v.val; }

// Gives the message the call raised, or an empty string when it raised none; the tests use the
// empty string to state that a call is accepted. The call's own result is dropped.
std::string RaisedBy(const char* name, std::initializer_list<Val> args, CInstance* self = nullptr)
{
    return ErrorOf([&] { CallNamed(name, args, self); });
}

// Colours hold red in the low byte, then green, then blue: (1, 2, 3) gives 1 + 512 + 196608 =
// 197121, and 0x123456 has red 0x56.
TEST(ColourBuiltins, ArithmeticFollowsItsTables)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        double expected;
    };
    // Expected values are compared exactly, so rounding matters. Merging red into blue by 0.25
    // gives red 255 * 0.75 = 191.25, stored as 0xBF, and blue 63.75, stored as 0x40. The hue of
    // pure blue is 240 / 360 * 255 = 170.
    const std::vector<Case> cases = {
        {"make_colour_rgb", {255, 0, 0}, 255},
        {"make_colour_rgb", {256, 0, 0}, 256},  // red spills into green, unclamped
        {"make_color_rgb", {-1, 0, 0}, -1},
        {"make_colour_rgb", {1, 2, 3}, 1 + 2 * 256 + 3 * 65536},
        {"make_colour_hsv", {0, 0, 255}, 0xFFFFFF},
        {"make_color_hsv", {300, 300, 300}, 0x0000FF},  // clamped to 255: full-turn red
        {"make_colour_hsv", {-20, 255, 255}, 0x0000FF},
        {"colour_get_value", {0xFFFFFF}, 255},
        {"colour_get_hue", {0xFF0000}, 170},  // pure blue: 240 degrees of 360 in 255ths
        {"color_get_saturation", {0x808080}, 0},
        {"colour_get_red", {0x123456}, 0x56},
        {"color_get_green", {0x123456}, 0x34},
        {"colour_get_blue", {0x123456}, 0x12},
        {"merge_colour", {0x000000, 0xFFFFFF, 0.5}, 0x808080},  // 127.5 rounds to even
        {"merge_color", {0x0000FF, 0xFF0000, 0.25}, 0x4000BF},
    };
    for (const Case& c : cases) {
        // The argument count differs from case to case and CallNamed takes only a braced list, so
        // the loop looks up the routine and calls it directly. args stays in scope past the call,
        // so the Vals outlive the RValues taken from them.
        std::vector<Val> args(c.args.begin(), c.args.end());
        RegisterOnce();
        int id = -1;
        // An unknown name ends the test here, before an id of -1 could index the table.
        ASSERT_TRUE(Code_Function_Find(c.name, &id)) << c.name;
        std::vector<RValue> raw;
        for (const Val& a : args) raw.push_back(a.v);
        Val result;
        the_functions[id].f_routine(result.v, nullptr, nullptr, int(raw.size()), raw.data());
        // The message prints the first argument, so a case needs at least one.
        EXPECT_EQ(result.v.val, c.expected) << c.name << "(" << c.args[0] << ", ...)";
    }
    EXPECT_EQ(NumOf("make_colour_hsv", {300, 300, 300}), NumOf("make_colour_hsv", {255, 255, 255}));
    // The direct entries agree with the built-ins.
    EXPECT_EQ(VXKVL_make_color_rgb(256, 0, 0), 256);
    // Bits above the 24 of a colour are dropped: 0x1FF0000 shifted down by 16 is 0x1FF, of which
    // 0xFF is kept.
    EXPECT_EQ(VXKVL_color_get_blue(0x1FF0000), 0xFF);
    EXPECT_EQ(VXKVL_color_get_red(-1), 0xFF);
}

// The window is 64 x 64. A start left of it moves to 0 and the width loses the same amount: -10
// with width 50 becomes 0 with width 40. A part that misses the window keeps a negative size, such
// as 64 - 70 = -6, rather than being raised to 0.
TEST(ScreenSaveBuiltins, APartIsClampedToTheWindow)
{
    struct Case {
        int x, y, w, h;
        ScreenPart expected;
    };
    const std::vector<Case> cases = {
        {-10, 0, 50, 50, {0, 0, 40, 50}},  // a negative corner shortens the part
        {0, -5, 10, 10, {0, 0, 10, 5}},    {30, 40, 50, 50, {30, 40, 34, 24}},  // cut at the window's far edges
        {70, 0, 10, 10, {70, 0, -6, 10}},  // past the window: nothing to save
        {-20, 0, 10, 10, {0, 0, -10, 10}},
    };
    for (const Case& c : cases) {
        ScreenPart p = ClampScreenPart(c.x, c.y, c.w, c.h, 64, 64);
        // Compared as vectors so that a failure prints all four numbers together.
        EXPECT_EQ(std::vector<int>({p.x, p.y, p.w, p.h}),
                  std::vector<int>({c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
            << c.x << ", " << c.y << ", " << c.w << ", " << c.h;
    }
}

// File-scope because KeepFile is a plain function with no parameter through which a test could
// pass its own storage. They keep the last file written until the next write or an explicit clear.
std::string s_savedName;
std::vector<uint8_t> s_savedFile;
// Stands in for the save-file writer: it copies the bytes, so the test can decode them after the
// caller's buffer is gone, and reports success.
bool KeepFile(const char* name, const void* data, int length)
{
    s_savedName = name;
    s_savedFile.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    return true;
}

// Adds sprites, the registered built-ins and fixed filtering to the base drawing window, and puts
// back the globals its tests change so that no test sees another's hook or window size.
class DrawBuiltins : public DrawWindow {
protected:
    void SetUp() override
    {
        DrawWindow::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before any graphics state is touched.
        if (IsSkipped()) return;
        g_fInhibitDefaultOutput = true;
        // Both filters are set for every test because the sprite tests compare exact colours of
        // tiny frames, which a filter setting left from elsewhere could change.
        g_States.SetSamplerState(0, eSS_MagFilter, 0);
        g_States.SetSamplerState(0, eSS_MinFilter, 0);
        Sprite_Init();
        RegisterOnce();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when Sprite_Init was not reached; the flag
        // guards against finalizing then. Sprites go before the base class takes its window down.
        if (g_UsingGL2 == 1) FINALIZE_Sprite_Main();
        g_WriteSaveFile = nullptr;
        g_WindowWidth = g_WindowHeight = 0;
        g_fInhibitDefaultOutput = false;
        DrawWindow::TearDown();
    }
};

// The flag's threshold depends on the shape: 0.3 makes an outline of a triangle or a rounded
// rectangle, but leaves a circle or a rectangle filled, as those need more than 0.5.
TEST_F(DrawBuiltins, OnlyTheTriangleAndRoundedEdgeFlagsCountSmallRealsAsOutlines)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        // For the triangle, (8, 8) lies 4 pixels from both straight sides and well inside the
        // slanted one, where x + y = 32.
        int cx, cy;  // inside the shape, away from its edges
        bool filled;
    };
    const std::vector<Case> cases = {
        {"draw_triangle", {4, 4, 28, 4, 4, 28, 0.3}, 8, 8, false},  // above 0: an outline
        {"draw_triangle", {4, 4, 28, 4, 4, 28, 0}, 8, 8, true},
        {"draw_circle", {16, 16, 10, 0.3}, 16, 16, true},  // not above 0.5: filled
        {"draw_circle", {16, 16, 10, 0.6}, 16, 16, false},
        {"draw_rectangle", {4, 4, 28, 28, 0.3}, 16, 16, true},
        {"draw_roundrect_ext", {4, 4, 28, 28, 4, 4, 0.3}, 16, 16, false},
        {"draw_ellipse", {4, 8, 28, 24, 1}, 16, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.args.back());
        // Without this, pixels lit by the previous shape would count for the next one.
        GR_Draw_Clear(0xFF000000);
        std::vector<Val> args(c.args.begin(), c.args.end());
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(c.name, &id));
        std::vector<RValue> raw;
        for (const Val& a : args) raw.push_back(a.v);
        Val result;
        the_functions[id].f_routine(result.v, nullptr, nullptr, int(raw.size()), raw.data());
        EXPECT_EQ(Lit(c.cx, c.cy), c.filled);
        // An unlit centre alone would also fit a shape that drew nothing at all; this tells an
        // outline from that.
        EXPECT_GT(LitCount(), 0);
    }
}

// The tip is at x = 30 and the head is 12 long, so its base is at x = 18 with 12 / 3 = 4 pixels on
// each side. At x = 20 the half-width has narrowed to 4 * 10 / 12, about 3.3: offsets 2 and 3 are
// lit, offset 6 is not.
TEST_F(DrawBuiltins, AnArrowHasAShaftAndAHeadAThirdAsWideAsItIsLong)
{
    CallNamed("draw_set_colour", {0x00FF00});
    EXPECT_EQ(NumOf("draw_get_colour", {}), double(0x00FF00));
    CallNamed("draw_arrow", {2, 16, 30, 16, 12});
    EXPECT_TRUE(Lit(6, 16)) << "the shaft";
    EXPECT_FALSE(Lit(6, 18)) << "no head along the shaft";
    EXPECT_TRUE(Lit(20, 18)) << "the head's base is 4 pixels wide on each side";
    EXPECT_TRUE(Lit(20, 13));
    EXPECT_FALSE(Lit(20, 22));
    EXPECT_FALSE(Lit(31, 16));
    EXPECT_EQ(At(20, 18), 0xFF00FF00u);

    // LitCount looks at the whole picture, so the first arrow has to be wiped before the empty one
    // is counted.
    GR_Draw_Clear(0xFF000000);
    CallNamed("draw_arrow", {5, 5, 5, 5, 10});
    EXPECT_EQ(LitCount(), 0) << "an arrow of no length draws nothing";
}

// draw_getpixel leaves the alpha out, while the _ext form puts it in the top byte. A plain clear
// sets alpha to 255; clearing with alpha 0 still stores the colour. An alpha of 1.5 is clamped to
// 1.
TEST_F(DrawBuiltins, ClearsAndPixelsAreReadBackThroughTheBuiltins)
{
    CallNamed("draw_clear", {0x336699});
    EXPECT_EQ(NumOf("draw_getpixel", {3, 3}), double(0x336699));
    EXPECT_EQ(NumOf("draw_getpixel_ext", {3, 3}), double(0xFF336699u));
    CallNamed("draw_clear_alpha", {0x336699, 0});
    EXPECT_EQ(NumOf("draw_getpixel_ext", {3, 3}), double(0x00336699u));
    CallNamed("draw_set_alpha", {1.5});
    EXPECT_EQ(NumOf("draw_get_alpha", {}), 1);
}

TEST_F(DrawBuiltins, AScreenPartIsSavedOpaqueAndCutAtTheWindow)
{
    g_WriteSaveFile = KeepFile;
    g_WindowWidth = g_WindowHeight = kSize;
    // Cleared with alpha 0, so the 255 found in the saved file can come only from the saving
    // itself.
    CallNamed("draw_clear_alpha", {0x0000FF, 0});
    // The left edge moves from -10 to 0 and the width drops from 30 to 20; the height of 100 is
    // cut to what remains below row 2.
    CallNamed("screen_save_part", {"part.png", -10, 2, 30, 100});
    ASSERT_EQ(s_savedName, "part.png");
    int w = 0, h = 0;
    uint8_t* px = ReadPNGFile(s_savedFile.data(), int(s_savedFile.size()), &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, kSize - 2);
    EXPECT_EQ(std::vector<int>(px, px + 4), (std::vector<int>{255, 0, 0, 255})) << "made opaque";
    // Releases the decoded picture, so px is read only before this.
    FreePNGFile();

    // Emptied first, since the name left from part.png would hide whether the second call wrote
    // anything.
    s_savedName.clear();
    CallNamed("screen_save_part", {"none.png", 40, 0, 10, 10});
    EXPECT_EQ(s_savedName, "") << "a part wholly outside the window saves nothing";
}

// The path runs from (4, 2) to (14, 2). Moved so that it starts at (10, 20), it shifts by (6, 18)
// and ends at (20, 20), which is why x = 12 and x = 19 are lit.
TEST_F(DrawBuiltins, APathIsDrawnMovedToThePositionUnlessItIsAbsolute)
{
    const int p = Path_Add();
    Path_Data(p)->SetClosed(false);
    Path_Data(p)->SetKind(0);
    Path_Data(p)->AddPoint(4, 2, 100);
    Path_Data(p)->AddPoint(14, 2, 100);
    CallNamed("draw_path", {p, 10, 20, 0});
    EXPECT_TRUE(Lit(12, 20)) << "moved so that its start is at (10, 20)";
    EXPECT_TRUE(Lit(19, 20));
    EXPECT_FALSE(Lit(5, 2));
    GR_Draw_Clear(0xFF000000);
    CallNamed("draw_path", {p, 10, 20, 1});
    EXPECT_TRUE(Lit(6, 2)) << "at its own points; the position is not read";
    EXPECT_FALSE(Lit(12, 20));
    // The path was added to a shared table that TearDown does not clear, so the test removes it
    // itself.
    Path_Delete(p);
}

// Frames of 2 x 2 pixels: red, green, blue.
int ThreeFrames()
{
    const uint32_t colours[3] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    std::vector<uint8_t> px(6 * 2 * 4);
    // Builds one strip 6 pixels wide: x / 2 picks the colour, so columns 0-1 are red, 2-3 green
    // and 4-5 blue, and Sprite_Add_BIN cuts it into three frames.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) std::memcpy(&px[size_t((y * 6 + x) * 4)], &colours[x / 2], 4);
    return Sprite_Add_BIN(px.data(), 6, 2, 3, false, false, 0, 0);
}

// A sub-image of -1 means the instance's own frame. Only a negative frame tells the two roundings
// apart: -0.5 floors to -1, which wraps to blue, but truncates to 0, red. An explicit 7 wraps to 7
// - 2 * 3 = 1, green.
TEST_F(DrawBuiltins, TheBuiltinsFloorTheInstanceFrameAndTheDirectEntriesTruncateIt)
{
    const int spr = ThreeFrames();
    CInstance* inst = CInstance::Alloc(0, 0, 100001, -1, false);
    const uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000;
    struct Case {
        float imageIndex;
        int subimg;
        bool direct;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {2.7f, -1, false, kBlue},  // the instance's frame, floored
        {-0.5f, -1, false, kBlue},  // floor gives -1: the last frame
        {-0.5f, -1, true, kRed},  // truncation gives 0
        {0, 7, false, kGreen},  // wrapped by the sprite
        {0, 7, true, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.imageIndex << " " << c.subimg << (c.direct ? " direct" : ""));
        inst->i_imageindex = c.imageIndex;
        GR_Draw_Clear(0xFF000000);
        if (c.direct) VXKVL_draw_sprite(inst, spr, c.subimg, 10, 10);
        else CallNamed("draw_sprite", {spr, c.subimg, 10, 10}, inst);
        // The two opposite corners of the 2 x 2 frame, so a frame drawn shifted or blended fails
        // too.
        EXPECT_EQ(At(10, 10), c.expected);
        EXPECT_EQ(At(11, 11), c.expected);
    }
    // draw_sprite_pos hands the sub-image to the sprite unresolved: -1 is its last frame.
    inst->i_imageindex = 0;
    GR_Draw_Clear(0xFF000000);
    // The instance's frame is 0 here, so resolving -1 through the instance would give red; blue
    // shows that it was not.
    CallNamed("draw_sprite_pos", {spr, -1, 4, 4, 12, 4, 12, 12, 4, 12, 1}, inst);
    EXPECT_EQ(At(8, 8), kBlue);
    delete inst;
}

// The built-ins and the direct entry word a missing sprite differently, and the direct entry's
// message ends in a line break. The new instance has had no sprite assigned, so draw_self fails in
// the same way.
TEST_F(DrawBuiltins, MissingAndRefusedSpritesRaiseTheirMessages)
{
    const int spr = ThreeFrames();
    CInstance* inst = CInstance::Alloc(0, 0, 100001, -1, false);
    EXPECT_EQ(RaisedBy("draw_sprite", {99, 0, 0, 0}), "Trying to draw non-existing sprite.");
    EXPECT_EQ(RaisedBy("draw_self", {}, inst), "Trying to draw non-existing sprite.");
    EXPECT_EQ(ErrorOf([&] { VXKVL_draw_sprite(inst, 99, 0, 0, 0); }), "Unable to render sprite 99\n");
    // With no room the tiled forms do nothing, not even for a sprite that does not exist.
    EXPECT_EQ(RaisedBy("draw_sprite_tiled", {99, 0, 0, 0}), "");
    EXPECT_EQ(RaisedBy("draw_path", {42, 0, 0, false}), "Trying to drawn non-existing path.");

    // One bitmap sprite is relabelled with each kind in turn, which is enough to reach the
    // refusals without real skeleton or vector data. Stretched drawing has no refusal, hence its
    // empty message.
    CSprite* s = Sprite_Data(spr);
    struct Case {
        int kind;
        const char* name;
        std::vector<double> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {SPRITE_KIND_SKELETON,
         "draw_sprite_part",
         {double(spr), 0, 0, 0, 1, 1, 0, 0},
         "draw_sprite_part: not supported for skeleton based sprites"},
        {SPRITE_KIND_VECTOR,
         "draw_sprite_part_ext",
         {double(spr), 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1},
         "draw_sprite_part_ext: not supported for vector sprites"},
        {SPRITE_KIND_SKELETON,
         "draw_sprite_general",
         {double(spr), 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1},
         "draw_sprite_general: not supported for skeleton based sprites"},
        {SPRITE_KIND_VECTOR,
         "draw_sprite_pos",
         {double(spr), 0, 0, 0, 1, 0, 1, 1, 0, 1, 1},
         "draw_sprite_pos: not supported for vector sprites"},
        {SPRITE_KIND_SKELETON, "draw_sprite_stretched", {double(spr), 0, 0, 0, 4, 4}, ""},
    };
    for (const Case& c : cases) {
        s->m_kind = c.kind;
        std::vector<Val> args(c.args.begin(), c.args.end());
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(c.name, &id));
        std::vector<RValue> raw;
        for (const Val& a : args) raw.push_back(a.v);
        EXPECT_EQ(ErrorOf([&] {
                      Val result;
                      the_functions[id].f_routine(result.v, inst, inst, int(raw.size()), raw.data());
                  }),
                  c.message)
            << c.name;
    }
    // The direct entry draws parts of any kind without a refusal.
    s->m_kind = SPRITE_KIND_SKELETON;
    EXPECT_EQ(ErrorOf([&] { VXKVL_draw_sprite_part(inst, spr, 0, 0, 0, 1, 1, 0, 0); }), "");
    // Put back before TearDown finalizes the sprites, because the data behind this one is still a
    // bitmap.
    s->m_kind = SPRITE_KIND_BITMAP;
    delete inst;
}

}  // namespace
