// labels: gameflow game
// links: vx_game
// The view scaled to the window and the deferred full-screen switch in the real game headless,
// the window's size and full-screen state given by stand-ins for the window built-ins: the
// worked window sizes, a one-pixel widening, a window with no size, one so thin its view would
// pass the surface's limit, the bloom's surfaces left alone while the size stays, and the
// full-screen setting applied only once no verb is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/function_table.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/support/test_main.h"

namespace {

using game_harness::Harness;
using kvl::Value;

using game_harness::s_game;
const bool s_screenRatioEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

// The window the stand-ins report, and the full-screen switches asked of it.
int s_width = 1280, s_height = 720;
bool s_fullscreen = false;
std::vector<bool> s_switches;

void Answer(RValue& result, double d) { static_cast<Value&>(result) = Value(d); }
void FakeWidth(RValue& r, CInstance*, CInstance*, int, RValue*) { Answer(r, s_width); }
void FakeHeight(RValue& r, CInstance*, CInstance*, int, RValue*) { Answer(r, s_height); }
void FakeGetFullscreen(RValue& r, CInstance*, CInstance*, int, RValue*) { Answer(r, s_fullscreen); }
void FakeSetFullscreen(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    s_fullscreen = kvl::Truthy(args[0]);
    s_switches.push_back(s_fullscreen);
}

void UseFakeWindow()
{
    static bool done = [] {
        Function_Replace("window_get_width", FakeWidth);
        Function_Replace("window_get_height", FakeHeight);
        Function_Replace("window_get_fullscreen", FakeGetFullscreen);
        Function_Replace("window_set_fullscreen", FakeSetFullscreen);
        return true;
    }();
    (void)done;
}

double Num(const Value& v) { return kvl::Real(v); }
double Camera(const char* getter) { return Num(Harness::Call(getter, {kvl::Get(kvl::Global(), var::view_camera, 0)})); }
double Port(int v) { return Num(kvl::Get(kvl::Global(), v, 0)); }
double SurfaceSide(const char* getter)
{
    return Num(Harness::Call(getter, {Harness::Global(var::application_surface)}));
}
kvl::Target Bloom() { return kvl::Object(obj::bloom_obj); }
bool Exists(int surface) { return kvl::Truthy(Harness::Call("surface_exists", {Value(surface)})); }
int NewSurface() { return kvl::Int(Harness::Call("surface_create", {Value(8), Value(8)})); }

class ScreenRatio : public ::testing::Test {
protected:
    void SetUp() override { UseFakeWindow(); }
    void TearDown() override
    {
        s_width = 1280, s_height = 720;
        ASSERT_TRUE(s_game->Step(2));
    }
};

// Each size: the scale, the camera's view and place, the viewport and the application surface a
// step after the window took the size.
TEST_F(ScreenRatio, EveryWindowSizeGivesItsWholeNumberView)
{
    struct {
        int ww, wh, m, vw, vh, x, y;
    } rows[] = {
        {1280, 720, 4, 320, 180, 0, 0},      {1920, 1080, 6, 320, 180, 0, 0},     {1440, 900, 4, 360, 225, -20, -23},
        {800, 600, 2, 400, 300, -40, -60},   {2560, 1080, 6, 426, 180, -54, 0},   {1366, 768, 4, 341, 192, -11, -6},
        {300, 200, 1, 320, 213, 0, -17},     {320, 180, 1, 320, 180, 0, 0},       {1281, 720, 4, 320, 180, -1, 0},
        {100, 3000, 1, 320, 8192, 0, -4006}, {3000, 100, 1, 5400, 180, -2540, 0}, {10000, 100, 1, 8192, 180, -3936, 0},
    };
    for (const auto& r : rows) {
        const std::string what = std::to_string(r.ww) + " x " + std::to_string(r.wh);
        s_width = r.ww, s_height = r.wh;
        ASSERT_TRUE(s_game->Step(2)) << what << "\n" << s_game->Console();
        EXPECT_EQ(Num(kvl::Script(nullptr, nullptr, scr::get_min_resolution_multiplier,
                                  {Value(320), Value(180), Value(r.ww), Value(r.wh)})),
                  r.m)
            << what;
        EXPECT_EQ(Camera("camera_get_view_width"), r.vw) << what;
        EXPECT_EQ(Camera("camera_get_view_height"), r.vh) << what;
        EXPECT_EQ(Camera("camera_get_view_x"), r.x) << what;
        EXPECT_EQ(Camera("camera_get_view_y"), r.y) << what;
        EXPECT_EQ(Port(var::view_wport), r.ww) << what;
        EXPECT_EQ(Port(var::view_hport), r.wh) << what;
        EXPECT_EQ(SurfaceSide("surface_get_width"), r.vw) << what;
        EXPECT_EQ(SurfaceSide("surface_get_height"), r.vh) << what;
    }
    EXPECT_EQ(s_game->Console().find("Invalid surface dimensions"), std::string::npos) << s_game->Console();
}

// The bloom's blur surfaces go only when the size really changes; a window reporting no size is
// stored as one pixel, so the update runs again each step until the window has a size.
TEST_F(ScreenRatio, TheUpdateRunsOnlyWhenTheSizeChanges)
{
    ASSERT_GE(kvl::Int(Harness::Call("instance_number", {Value(int(obj::bloom_obj))})), 1);
    struct {
        const char* what;
        int ww, wh;
        bool freed;
    } rows[] = {
        {"the same size", 1280, 720, false},  {"still the same", 1280, 720, false},
        {"one pixel wider", 1281, 720, true}, {"no size", 0, 0, true},
        {"still no size", 0, 0, true},        {"a size again", 640, 360, true},
        {"unchanged", 640, 360, false},
    };
    s_width = 1280, s_height = 720;
    ASSERT_TRUE(s_game->Step(2));
    for (const auto& r : rows) {
        const int ping = NewSurface(), pong = NewSurface();
        kvl::Set(Bloom(), var::surf_ping, Value(ping));
        kvl::Set(Bloom(), var::surf_pong, Value(pong));
        s_width = r.ww, s_height = r.wh;
        ASSERT_TRUE(s_game->Step(1)) << r.what;
        EXPECT_EQ(!Exists(ping), r.freed) << r.what;
        EXPECT_EQ(!Exists(pong), r.freed) << r.what;
        if (r.ww == 0) {
            EXPECT_EQ(Num(kvl::Get(kvl::Object(obj::game_obj), var::prev_window_width)), 1) << r.what;
            EXPECT_EQ(Camera("camera_get_view_width"), 320) << r.what;
            EXPECT_EQ(Camera("camera_get_view_height"), 320) << r.what;  // a one-pixel square window
        }
        for (int s : {ping, pong})
            if (Exists(s)) Harness::Call("surface_free", {Value(s)});
    }
}

// ---- the deferred full-screen switch ----------------------------------------------------------

int KeyOf(int verb) { return kvl::Int(kvl::Slot(kvl::Get(kvl::Object(obj::input_obj), var::key, verb), 0)); }
int Switchers() { return kvl::Int(Harness::Call("instance_number", {Value(int(obj::fullscreen_obj))})); }
void SetSetting(bool on) { kvl::Set(kvl::Object(obj::game_obj), var::user_settings, kvl::Bool(on), 3); }

// Held verbs keep the switch waiting over end steps; at the release it applies the setting as it
// stands then, once, and goes. Flipped twice while held, it leaves the window as it was.
TEST_F(ScreenRatio, TheFullScreenSwitchWaitsForEveryVerbToBeReleased)
{
    struct {
        const char* what;
        int verb;
        int flips;  // the setting flipped this often after the switch was made
        bool want;
    } rows[] = {
        {"confirm held, turned on", 0, 1, true},
        {"a direction held, turned off again", 2, 1, false},
        {"spin held, flipped twice", 7, 2, false},
    };
    s_fullscreen = false;
    SetSetting(false);
    for (const auto& r : rows) {
        s_switches.clear();
        const bool before = s_fullscreen;
        const int key = KeyOf(r.verb);
        const int at = s_game->Frame();
        s_game->KeyDownAt(at, key);
        ASSERT_TRUE(s_game->Step(1));
        bool setting = before;
        for (int f = 0; f < r.flips; ++f) {
            setting = !setting;
            SetSetting(setting);
            if (Switchers() == 0)
                Harness::Call("instance_create_layer",
                              {Value(0), Value(0), Value("Instances"), Value(int(obj::fullscreen_obj))});
        }
        ASSERT_TRUE(s_game->Step(5));
        EXPECT_EQ(Switchers(), 1) << r.what;
        EXPECT_TRUE(s_switches.empty()) << r.what << ": switched while held";
        s_game->KeyUpAt(s_game->Frame(), key);
        ASSERT_TRUE(s_game->Step(1));
        EXPECT_EQ(Switchers(), 0) << r.what;
        EXPECT_EQ(s_switches, std::vector<bool>{r.want}) << r.what;
        EXPECT_EQ(s_fullscreen, r.want) << r.what;
        ASSERT_TRUE(s_game->Step(3));
        EXPECT_EQ(s_switches.size(), 1u) << r.what;
    }
}

}  // namespace
