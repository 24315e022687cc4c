// labels: graphics_builtins gl
// links: EGL
// The graphics registration in its fixed blocks, and the surface built-ins on an offscreen
// context: resize bounds, the application surface resized only between frames, freeing a target
// refused, pixels read with their alpha, and copies that replace what was there.
#include <string>
#include <vector>

#include "runner/gfx/app_surface.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/texture_value.h"
#include "runner/platform/window_control.h"
#include "runner/run/functions/graphic_functions.h"
#include "tests/builtins/builtin_call.h"
#include "tests/gfx/draw_fixture.h"

namespace {

// What one run of InitGraphicFunctions added to the function table: how many rows, and their names
// in table order. names[i] is the row at the old the_numb plus i, so positions count from the
// start of this registration and rows added earlier do not shift them.
struct Registered {
    int count = 0;
    std::vector<std::string> names;
};

const Registered& Registration()
{
    // The flag lets InitGraphicFunctions run once per process. Later calls hand back the first
    // snapshot, so count and names describe one registration whichever test asks first.
    static Registered r;
    static bool s_done = false;
    if (s_done) return r;
    s_done = true;
    // the_numb has to be read before the registration, as the difference afterwards is the count
    // and the old value is the first new row.
    int before = the_numb;
    InitGraphicFunctions();
    r.count = the_numb - before;
    for (int i = before; i < the_numb; ++i) r.names.push_back(the_functions[i].f_name);
    return r;
}

Val CallGraphic(const char* name, std::initializer_list<Val> list)
{
    // A test may run alone or first, so the table is filled here before the built-in is looked up
    // by name.
    Registration();
    return CallBuiltin(name, list, nullptr);
}

// Reads the real field of the result directly, so it suits built-ins that answer with a number.
// Texts and pointers are taken from CallGraphic's Val instead.
double GraphicNum(const char* name, std::initializer_list<Val> args) { return CallGraphic(name, args).v.val; }

std::string GraphicRaise(const char* name, std::initializer_list<Val> args)
{
    // Returns the message of the VXKVLException, or an empty string when the call went through, so
    // a comparison with an expected message fails if nothing was raised. Other exception types
    // pass on to the test.
    try {
        CallGraphic(name, args);
    } catch (const VXKVLException& e) {
        return e.what();
    }
    return "";
}

TEST(GraphicFunctions, BlocksKeepTheirPlacesAndShareColourFunctions)
{
    const Registered& r = Registration();
    // Display 15, window 43, screen saving 4, colours 26, shapes 13, coloured shapes 18,
    // primitives 11, asset information 13, text 22, sprite drawing 11, corner ids 1, surfaces 30,
    // skeletons 44, vector edges 3.
    ASSERT_EQ(r.count, 254);
    // Positions are inclusive at both ends and follow from the sizes above: 15 display rows fill 0
    // to 14, then 43 window rows fill 15 to 57, so screen_save stands at 58. A row put in or taken
    // out moves the end of its block and the blocks after it.
    struct Block {
        int first;
        const char* firstName;
        int last;
        const char* lastName;
    };
    const std::vector<Block> blocks = {
        {0, "display_get_width", 14, "display_get_sleep_margin"},
        {15, "window_set_visible", 57, "window_views_mouse_set"},
        {58, "screen_save", 61, "draw_getpixel_ext"},
        {62, "draw_set_color", 87, "draw_clear_alpha"},
        {88, "draw_point", 100, "draw_path"},
        {101, "draw_point_color", 118, "draw_ellipse_colour"},
        {119, "draw_get_circle_precision", 129, "draw_vertex_texture_colour"},
        {130, "sprite_get_uvs", 142, "texture_get_uvs"},
        {143, "draw_get_font", 164, "draw_text_ext_transformed_colour"},
        {165, "draw_self", 175, "draw_sprite_tiled_ext"},
        {176, "shader_enable_corner_id", 176, "shader_enable_corner_id"},
        {177, "surface_create", 206, "surface_copy_part"},
        {207, "skeleton_animation_set", 250, "skeleton_find_slot"},
        {251, "draw_enable_swf_aa", 253, "draw_get_swf_aa_level"},
    };
    for (const Block& b : blocks) {
        EXPECT_EQ(r.names[size_t(b.first)], b.firstName);
        EXPECT_EQ(r.names[size_t(b.last)], b.lastName);
    }
    int a, b;
    // a and b have no starting value, so a failed lookup must stop the test before they index the
    // table; hence ASSERT rather than EXPECT.
    ASSERT_TRUE(Code_Function_Find("window_set_color", &a));
    ASSERT_TRUE(Code_Function_Find("window_set_colour", &b));
    EXPECT_EQ(the_functions[a].f_routine, the_functions[b].f_routine);
    ASSERT_TRUE(Code_Function_Find("display_reset", &a));
    EXPECT_EQ(the_functions[a].f_argnumb, 2);
    ASSERT_TRUE(Code_Function_Find("font_get_uvs", &a));
    EXPECT_EQ(the_functions[a].f_argnumb, 2);
    // Every colour pair shares one function; a few counts that are easy to get wrong.
    for (const char* name : {"draw_set_colo", "draw_get_colo", "make_colo", "merge_colo", "draw_line_width_colo",
                             "draw_roundrect_colo", "draw_vertex_texture_colo"}) {
        for (int i = 0; i + 1 < int(r.names.size()); ++i) {
            // The stem ends in "colo", so adding "r" picks the American names: "colour" has a "u"
            // in that place and is skipped. Replacing the single character at the stem's length
            // keeps any ending, as in draw_roundrect_color_ext, which becomes
            // draw_roundrect_colour_ext.
            if (r.names[size_t(i)].rfind(std::string(name) + "r", 0) != 0) continue;
            std::string british = r.names[size_t(i)];
            british.replace(std::string(name).size(), 1, "ur");
            ASSERT_TRUE(Code_Function_Find(r.names[size_t(i)].c_str(), &a));
            ASSERT_TRUE(Code_Function_Find(british.c_str(), &b)) << british;
            EXPECT_EQ(the_functions[a].f_routine, the_functions[b].f_routine) << british;
        }
    }
    for (auto [name, count] : std::vector<std::pair<const char*, int>>{{"draw_roundrect_ext", 7},
                                                                       {"draw_roundrect_colour_ext", 9},
                                                                       {"draw_healthbar", 11},
                                                                       {"draw_sprite_general", 16},
                                                                       {"draw_self", 0},
                                                                       {"draw_sprite_pos", 11}}) {
        ASSERT_TRUE(Code_Function_Find(name, &a)) << name;
        EXPECT_EQ(the_functions[a].f_argnumb, count) << name;
    }
    ASSERT_TRUE(Code_Function_Find("draw_text_ext_transformed_color", &a));
    ASSERT_TRUE(Code_Function_Find("draw_text_ext_transformed_colour", &b));
    EXPECT_EQ(the_functions[a].f_routine, the_functions[b].f_routine);
    EXPECT_EQ(the_functions[a].f_argnumb, 13);
}

TEST(DisplayFunctions, SettingsKeepTheirRangesWithoutAWindow)
{
    // The method is compared with what it was before the call, not with a fixed number, because
    // the point is that setting 2 leaves it unchanged.
    double method = GraphicNum("display_get_timing_method", {});
    CallGraphic("display_set_timing_method", {2});
    EXPECT_EQ(GraphicNum("display_get_timing_method", {}), method);
    CallGraphic("display_set_sleep_margin", {-1});
    // The margin is kept as an unsigned 32-bit number, so -1 comes back as 2^32 - 1. The next call
    // puts an ordinary margin in its place, as the setting outlives this test.
    EXPECT_EQ(GraphicNum("display_get_sleep_margin", {}), 4294967295.0);
    CallGraphic("display_set_sleep_margin", {10});
    CallGraphic("draw_set_swf_aa_level", {3});
    // The level is held to 0 or 1: 3 comes down to 1, and -2 comes up to 0.
    EXPECT_EQ(GraphicNum("draw_get_swf_aa_level", {}), 1);
    CallGraphic("draw_set_swf_aa_level", {-2});
    EXPECT_EQ(GraphicNum("draw_get_swf_aa_level", {}), 0);
    CallGraphic("window_set_showborder", {true});
    EXPECT_EQ(GraphicNum("window_get_showborder", {}), 0);
    CallGraphic("window_set_caption", {"First"});
    // This value is held across the second window_set_caption and must still read "First", so the
    // returned text may not share storage that the setter overwrites.
    Val caption = CallGraphic("window_get_caption", {});
    CallGraphic("window_set_caption", {"Second"});
    EXPECT_EQ(caption.Text(), "First");
    EXPECT_EQ(CallGraphic("window_get_caption", {}).Text(), "Second");
    CallGraphic("window_set_colour", {0x123456});
    EXPECT_EQ(GraphicNum("window_get_color", {}), double(0x123456));
    GR_Window_ResetState();
}

TEST(SurfaceFunctions, ResizeBoundsAndTheApplicationSurfaceWaitForTheFrameToEnd)
{
    // 77 is made the application surface without any surface behind it. surface_resize then takes
    // the path that records a request, and the size check can be tried with no GL context.
    g_ApplicationSurface = 77;
    const char* bad = "Invalid surface dimensions";
    EXPECT_EQ(GraphicRaise("surface_resize", {77, 8193, 10}), bad);
    EXPECT_EQ(GraphicRaise("surface_resize", {77, 0, 10}), bad);
    EXPECT_EQ(GraphicRaise("surface_resize", {77, 10, -3}), bad);
    EXPECT_FALSE(g_NewApplicationSize);
    // 8192 is the largest side allowed, one below the refused 8193. Success here means the request
    // was stored in the g_New globals; no surface has changed yet.
    EXPECT_EQ(GraphicNum("surface_resize", {77, 8192, 8192}), 1);
    EXPECT_TRUE(g_NewApplicationSize);
    EXPECT_EQ(g_NewApplicationWidth, 8192);
    EXPECT_EQ(g_NewApplicationHeight, 8192);
    // With no such surface the request is used up and nothing is made.
    EXPECT_TRUE(ApplicationSurface_ApplyResize());
    EXPECT_FALSE(g_NewApplicationSize);
    // The first call answered true and cleared the flag, so a second has nothing to do and answers
    // false. One request is therefore applied once.
    EXPECT_FALSE(ApplicationSurface_ApplyResize());
    // With 77 no longer the application surface, the same id goes down the ordinary path, where
    // the surface must exist. The size 10 by 10 is within bounds, so the message can be about
    // nothing but the missing surface.
    g_ApplicationSurface = APPLICATION_SURFACE_NONE;
    EXPECT_EQ(GraphicRaise("surface_resize", {77, 10, 10}), "Surface does not exist");
    EXPECT_EQ(GraphicRaise("surface_create", {0, 100}), "Can't create a surface with either a width or height of 0");
}

// Fixture for tests that make real surfaces. Surface ids, the target stack and the application
// surface's globals belong to the process, so TearDown clears them for the next test.
class SurfaceDrawing : public DrawWindow {
protected:
    void TearDown() override
    {
        // A failed ASSERT can leave a surface set as target, so the stack is emptied before the
        // surfaces are freed, and both come before the base class's own TearDown. The globals
        // below are reset even when this branch is skipped.
        if (g_UsingGL2 == 1) {
            GR_Surface_ResetStack();
            GR_Surface_FreeAll();
        }
        g_ApplicationSurface = APPLICATION_SURFACE_NONE;
        g_ApplicationWidth = g_ApplicationHeight = 0;
        g_NewApplicationSize = false;
        DrawWindow::TearDown();
    }
};

TEST_F(SurfaceDrawing, TheApplicationSurfaceTakesItsNewSizeBetweenFrames)
{
    double s = GraphicNum("surface_create", {16, 16});
    // The application surface's size is the application's, which the game's header sets.
    g_ApplicationSurface = int(s);
    g_ApplicationWidth = g_ApplicationHeight = 16;
    EXPECT_EQ(GraphicNum("surface_resize", {s, 24, 8}), 1);
    // The resize answered 1 but the width is still 16: a frame in progress keeps its size until
    // Graphics_ApplyPendingChanges, after which it reads 24 by 8.
    EXPECT_EQ(GraphicNum("surface_get_width", {s}), 16);
    Graphics_ApplyPendingChanges();
    EXPECT_EQ(GraphicNum("surface_get_width", {s}), 24);
    EXPECT_EQ(GraphicNum("surface_get_height", {s}), 8);

    // A surface that is not the application surface is resized within the call, so no pending
    // change has to be applied before its width is read.
    double other = GraphicNum("surface_create", {8, 8});
    EXPECT_EQ(GraphicNum("surface_resize", {other, 4, 2}), 1);
    EXPECT_EQ(GraphicNum("surface_get_width", {other}), 4);
}

TEST_F(SurfaceDrawing, FreeingATargetIsRefusedAndTheSurfaceStays)
{
    double s = GraphicNum("surface_create", {8, 8});
    ASSERT_EQ(GraphicNum("surface_set_target", {s}), 1);
    EXPECT_EQ(GraphicRaise("surface_free", {s}),
              "Surface in use via surface_set_target(). It can not be freed until it has been removed from the "
              "surface stack.");
    EXPECT_EQ(GraphicNum("surface_exists", {s}), 1);
    CallGraphic("surface_reset_target", {});
    CallGraphic("surface_free", {s});
    EXPECT_EQ(GraphicNum("surface_exists", {s}), 0);
    // Freeing an id that names no surface raises nothing; an exception here would fail the test.
    CallGraphic("surface_free", {-1});
    Val texture = CallGraphic("surface_get_texture", {s});
    EXPECT_EQ(KIND_RValue(&texture.v), uint32_t(VALUE_PTR));
    // For a freed surface the answer is still a pointer value, holding -1 in place of a texture
    // id.
    EXPECT_EQ(reinterpret_cast<intptr_t>(texture.v.ptr), -1);
}

TEST_F(SurfaceDrawing, PixelsAreReadWithTheirAlphaAndCopiesReplaceThem)
{
    double src = GraphicNum("surface_create", {8, 8});
    double dst = GraphicNum("surface_create", {8, 8});
    ASSERT_EQ(GraphicNum("surface_set_target", {src}), 1);
    // 128/255 is an alpha that an 8-bit channel holds exactly, so the reads below can compare
    // whole numbers with no tolerance.
    GR_Draw_Clear_Alpha(0x0000FF, 128.0f / 255.0f);
    CallGraphic("surface_reset_target", {});
    ASSERT_EQ(GraphicNum("surface_set_target", {dst}), 1);
    GR_Draw_Clear_Alpha(0x00FF00, 1.0f);
    CallGraphic("surface_reset_target", {});

    EXPECT_EQ(GraphicNum("surface_getpixel", {src, 2, 2}), double(0x0000FF));
    // The ext form puts alpha in the top byte: 128 * 16777216 + 255 = 2147483903. The u suffixes
    // matter, since 128 * 2^24 is 2^31 and does not fit a signed int.
    EXPECT_EQ(GraphicNum("surface_getpixel_ext", {src, 2, 2}), double(0x0000FFu + 128u * 16777216u));

    uint32_t blend = g_States.GetRenderState(eRS_AlphaBlendEnable);
    // Columns 0 to 3 of src land on columns 4 to 7 of dst, so x 5 below is a copied pixel and x 1
    // an untouched one. With blending on, the half-transparent source would mix with dst's opaque
    // pixels; the copy must replace them and then leave the blend state as it found it.
    CallGraphic("surface_copy_part", {dst, 4, 0, src, 0, 0, 4, 8});
    EXPECT_EQ(g_States.GetRenderState(eRS_AlphaBlendEnable), blend);
    // The copied half holds the source's pixels, alpha and all; the other half keeps its own.
    EXPECT_EQ(GraphicNum("surface_getpixel_ext", {dst, 5, 3}), double(0x0000FFu + 128u * 16777216u));
    EXPECT_EQ(GraphicNum("surface_getpixel_ext", {dst, 1, 3}), double(0x00FF00u + 255u * 16777216u));
    EXPECT_EQ(GraphicRaise("surface_copy", {dst, 0, 0, 999}), "Trying to use non-existing surface.");
    EXPECT_EQ(GraphicRaise("draw_surface_part", {999, 0, 0, 1, 1, 0, 0}), "Trying to use non-existing surface.");
}

TEST_F(SurfaceDrawing, ASurfacesTextureValueNamesItsTextureWhereverTexturesAreTaken)
{
    double s = GraphicNum("surface_create", {8, 8});
    Val texture = CallGraphic("surface_get_texture", {s});
    ASSERT_EQ(KIND_RValue(&texture.v), uint32_t(VALUE_PTR));
    TextureRef ref = GR_Texture_Resolve(&texture.v);
    EXPECT_EQ(ref.kind, TextureArg::Id);
    // The pointer value carries a texture id rather than an address, and resolving it must give
    // the same id as asking the surface directly.
    EXPECT_EQ(ref.id, GR_Surface_Get_Texture(int(s)));
    // A pointer value that is neither a known page entry nor a live id stays refused.
    RValue stray = MakeUndefined();
    // The undefined value is turned by hand into a pointer holding 5000. Resolving has to judge
    // the number itself, as reading memory at that address would crash.
    stray.kind = VALUE_PTR;
    stray.ptr = reinterpret_cast<void*>(intptr_t(5000));
    EXPECT_EQ(GR_Texture_Resolve(&stray).kind, TextureArg::Illegal);
}

}  // namespace
