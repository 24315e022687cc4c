// labels: gestures input
// Gesture recognition from scripted touch points: each trace sets the mouse devices' left button
// and position step by step (20 ms a step, 100 dots per inch), and the table says which events
// the recognisers raise at which step, with the values of their maps that matter.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/platform/gestures.h"
#include "runner/platform/input.h"

namespace {

constexpr int64_t kStep = 20000;

struct Raised {
    int step;
    int kind;
    std::map<std::string, double> map;
    std::vector<int> targets;
};

std::vector<std::map<std::string, double>> s_maps;
std::vector<Raised> s_raised;
int s_step = 0;

// Instances as boxes in room coordinates (one to one with the window here), each listening to
// some kinds.
struct Box {
    int id, x0, y0, x1, y1;
    std::vector<int> kinds;
};
std::vector<Box> s_boxes;

const char* const kNames[] = {"tap",          "double tap",  "drag start", "dragging",  "drag end",
                              "flick",        "pinch start", "pinch in",   "pinch out", "pinch end",
                              "rotate start", "rotating",    "rotate end"};

struct Finger {
    bool down = false;
    int x = 0, y = 0;
};
using Script = std::function<void(int step, Finger f[IO_MOUSE_DEVICES])>;

class Gestures : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gestures_DefaultSettings();
        CleanGestures();
        s_maps.clear();
        s_raised.clear();
        s_boxes.clear();
        g_GestureHooks = {};
        g_GestureHooks.dpi = [](bool) { return 100.0f; };
        g_GestureHooks.makeMap = [](const GestureMapEntry* e, int n) {
            std::map<std::string, double> m;
            for (int i = 0; i < n; ++i) m[e[i].key] = e[i].value;
            s_maps.push_back(m);
            return int(s_maps.size() - 1);
        };
        g_GestureHooks.deliver = [](int kind, int map, const std::vector<int>& targets) {
            s_raised.push_back(
                {s_step, kind, map >= 0 ? s_maps[size_t(map)] : std::map<std::string, double>{}, targets});
        };
        g_GestureHooks.targetsAt = [](int subtype, int rx, int ry, std::vector<int>* list, bool append) {
            const size_t old = list->size();
            for (const Box& b : s_boxes) {
                bool listens = false;
                for (int k : b.kinds) listens = listens || k == subtype;
                if (!listens || rx < b.x0 || rx >= b.x1 || ry < b.y0 || ry >= b.y1) continue;
                bool known = false;
                for (size_t i = 0; i < (append ? old : 0); ++i) known = known || (*list)[i] == b.id;
                if (!known) list->push_back(b.id);
            }
        };
        Clear();
    }
    void TearDown() override
    {
        CleanGestures();
        g_GestureHooks = {};
        Gestures_DefaultSettings();
        Clear();
    }
    static void Clear()
    {
        for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
            IO_ButtonDown[d][0] = false;
            g_MousePosX[d] = g_MousePosY[d] = 0;
        }
    }

    // Steps 1 to steps; the script sets the fingers of each step before it runs.
    static void Run(int steps, const Script& script)
    {
        Finger f[IO_MOUSE_DEVICES];
        for (s_step = 1; s_step <= steps; ++s_step) {
            script(s_step, f);
            for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
                IO_ButtonDown[d][0] = f[d].down;
                g_MousePosX[d] = f[d].x;
                g_MousePosY[d] = f[d].y;
            }
            GestureStep(s_step * kStep);
        }
    }

    // "step kind" for each raised event whose kind is in the set (all when empty).
    static std::vector<std::string> Seen(std::vector<int> kinds = {})
    {
        std::vector<std::string> out;
        for (const Raised& r : s_raised) {
            bool wanted = kinds.empty();
            for (int k : kinds) wanted = wanted || k == r.kind;
            if (wanted) out.push_back(std::to_string(r.step) + " " + kNames[r.kind]);
        }
        return out;
    }
    static const Raised* First(int kind, int skip = 0)
    {
        for (const Raised& r : s_raised)
            if (r.kind == kind && skip-- == 0) return &r;
        return nullptr;
    }
};

// One finger on device 0: held from `down` to `up` (exclusive) at (x, y), moved by the script.
Script Press(int down, int up, int x = 50, int y = 50)
{
    return [=](int step, Finger f[]) {
        f[0].down = step >= down && step < up;
        f[0].x = x;
        f[0].y = y;
    };
}

Script Taps(std::vector<std::pair<int, int>> presses, std::vector<int> xs)
{
    return [=](int step, Finger f[]) {
        f[0].down = false;
        for (size_t i = 0; i < presses.size(); ++i)
            if (step >= presses[i].first && step < presses[i].second) {
                f[0].down = true;
                f[0].x = xs[i];
                f[0].y = 50;
            }
    };
}

TEST_F(Gestures, SingleFingerTimelines)
{
    const struct {
        const char* name;
        bool countTaps;
        int steps;
        Script script;
        std::vector<std::string> expected;
    } cases[] = {
        {"a press released the next step is a tap at once", true, 4, Press(1, 2), {"2 tap"}},
        // Released at step 2 (40 ms); the first step more than 100 ms later is step 8.
        {"without counting, the tap waits out the double-tap time", false, 10, Press(1, 2), {"8 tap"}},
        // Pressed at 20 ms; held more than 160 ms is step 10. Not moving raises no dragging.
        {"held still, a drag starts after the drag time", true, 14, Press(1, 13), {"10 drag start", "13 drag end"}},
        {"moved more than 0.1 inch in a step, a drag starts at once",
         true,
         5,
         [](int step, Finger f[]) {
             f[0].down = step < 4;
             f[0].x = 50 + 20 * (step < 4 ? step - 1 : 2);
             f[0].y = 50;
         },
         {"2 drag start", "3 dragging", "4 drag end", "4 flick"}},
        {"two quick taps, then a third",
         true,
         12,
         Taps({{1, 2}, {3, 4}, {5, 6}}, {50, 50, 50}),
         {"2 tap", "4 tap", "4 double tap", "6 tap"}},
        {"two quick taps without counting", false, 12, Taps({{1, 2}, {3, 4}}, {50, 50}), {"4 double tap"}},
        {"a second press too far away ends the series", true, 12, Taps({{1, 2}, {3, 4}}, {50, 80}), {"2 tap", "4 tap"}},
        {"a second press too far away, not counting", false, 12, Taps({{1, 2}, {3, 4}}, {50, 80}), {"3 tap", "10 tap"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_GestureUseTapCount = c.countTaps;
        Run(c.steps, c.script);
        EXPECT_EQ(Seen(), c.expected);
        TearDown();
    }
}

TEST_F(Gestures, TapCountsDragDifferencesAndFlicks)
{
    Run(12, Taps({{1, 2}, {3, 4}, {5, 6}}, {50, 50, 50}));
    ASSERT_NE(First(kGestureTap, 2), nullptr);
    EXPECT_EQ(First(kGestureTap, 0)->map.at("tapcount"), 1);
    EXPECT_EQ(First(kGestureTap, 1)->map.at("tapcount"), 2);
    EXPECT_EQ(First(kGestureTap, 2)->map.at("tapcount"), 3);
    EXPECT_EQ(First(kGestureTap, 0)->map.size(), 21u) << "the twenty keys and the tap count";

    // 100 pixels in the last held step of 20 ms is 50 inches a second: a flick; a drag released
    // without moving in its last step is not.
    TearDown();
    SetUp();
    Run(6, [](int step, Finger f[]) {
        f[0].down = step < 5;
        f[0].x = step < 4 ? 10 + 30 * step : 190;
        f[0].y = 20;
    });
    const Raised* end = First(kGestureDragEnd);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->map.at("isflick"), 1);
    EXPECT_EQ(end->map.at("rawposX"), 190);
    EXPECT_EQ(end->map.at("rawdiffX"), 90);
    EXPECT_EQ(end->map.at("rawstartposX"), 40);
    ASSERT_NE(First(kGestureFlick), nullptr);
    const Raised* start = First(kGestureDragStart);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->map.at("rawdiffX"), 0) << "a drag starts where the finger went down";

    TearDown();
    SetUp();
    Run(16, [](int step, Finger f[]) {
        f[0].down = step < 14;
        f[0].x = step < 12 ? 50 + step : 61;
        f[0].y = 50;
    });
    end = First(kGestureDragEnd);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->map.at("isflick"), 0);
    EXPECT_EQ(First(kGestureFlick), nullptr);
}

TEST_F(Gestures, TargetsAreTheListenersUnderTheTouch)
{
    // Two boxes under the tap listen to it, a third listens elsewhere, a fourth listens to
    // double taps only.
    s_boxes = {{1, 0, 0, 100, 100, {kGestureTap}},
               {2, 40, 40, 60, 60, {kGestureTap}},
               {3, 200, 200, 300, 300, {kGestureTap}},
               {4, 0, 0, 100, 100, {kGestureDoubleTap}}};
    Run(3, Press(1, 2));
    const Raised* tap = First(kGestureTap);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->targets, (std::vector<int>{1, 2}));
    // A drag takes its targets once, at its start, for all four of its kinds.
    TearDown();
    SetUp();
    s_boxes = {{5, 0, 0, 100, 100, {kGestureDragStart}}, {6, 0, 0, 100, 100, {kGestureDragEnd, kGestureFlick}}};
    Run(5, [](int step, Finger f[]) {
        f[0].down = step < 4;
        f[0].x = step == 1 ? 50 : 150 + step * 30;
        f[0].y = 50;
    });
    const Raised* end = First(kGestureDragEnd);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->targets, (std::vector<int>{5, 6}));
}

TEST_F(Gestures, FingersKeepTheirHistory)
{
    // A press of one step: its finger is made, marked finished the next step, gone the third; a
    // new press right after the release is a new finger.
    Run(1, Press(1, 2));
    EXPECT_EQ(Gestures_TouchActionCount(), 1);
    const int first = Gestures_TouchUID(0);
    IO_ButtonDown[0][0] = false;
    GestureStep(2 * kStep);
    EXPECT_EQ(Gestures_TouchActionCount(), 1) << "finished, kept one step";
    IO_ButtonDown[0][0] = true;
    GestureStep(3 * kStep);
    EXPECT_EQ(Gestures_TouchActionCount(), 1);
    EXPECT_EQ(Gestures_TouchUID(0), first + 1);
    // The ring keeps the 63 newest samples.
    for (int i = 0; i < 70; ++i) GestureStep((4 + i) * kStep);
    EXPECT_EQ(Gestures_TouchSamples(0), 63);
    IO_ButtonDown[0][0] = false;
    GestureStep(100 * kStep);
    GestureStep(101 * kStep);
    EXPECT_EQ(Gestures_TouchActionCount(), 0);
}

// Device 0 still at (100, 100); device 1 from (150, 100) by (dx, dy) a step, lifted at `lift`.
Script Pair(int dx, int dy, int lift, int adx = 0, int ady = 0)
{
    return [=](int step, Finger f[]) {
        f[0] = {step < lift, 100 + adx * (step - 1), 100 + ady * (step - 1)};
        f[1] = {step < lift, 150 + dx * (step - 1), 100 + dy * (step - 1)};
    };
}

// Device 1 on a circle of 100 pixels about device 0 at (300, 300), from `from` degrees (0 straight
// down, growing towards +x) by `by` degrees a step.
Script Turn(double from, double by, int lift)
{
    return [=](int step, Finger f[]) {
        const double a = (from + by * (step - 1)) * 3.14159265358979 / 180;
        f[0] = {step < lift, 300, 300};
        f[1] = {step < lift, 300 + int(std::lround(100 * std::sin(a))), 300 + int(std::lround(100 * std::cos(a)))};
    };
}

TEST_F(Gestures, TwoFingerTimelines)
{
    const std::vector<int> two = {kGesturePinchStart,  kGesturePinchIn,  kGesturePinchOut, kGesturePinchEnd,
                                  kGestureRotateStart, kGestureRotating, kGestureRotateEnd};
    const struct {
        const char* name;
        int steps;
        Script script;
        std::vector<std::string> expected;
    } cases[] = {
        {"held still together: nothing", 12, Pair(0, 0, 11), {}},
        // 0.15 inch away at step 2: the pinch is made then and starts the step after.
        {"one still, one moving away: a pinch out",
         7,
         Pair(15, 0, 6),
         {"3 pinch start", "4 pinch out", "5 pinch out", "6 pinch end"}},
        {"one still, one moving towards it: a pinch in",
         7,
         Pair(-12, 0, 6),
         {"3 pinch start", "4 pinch in", "5 pinch in", "6 pinch end"}},
        {"both moving the same way: no pinch", 7, Pair(10, 0, 6, 10, 0), {}},
        // 20 degrees over 0.3 s: once the history reaches back the 0.16 s, a rotate starts.
        {"a steady turn starts a rotate",
         16,
         Turn(30, 20.0 / 15, 15),
         {"10 rotate start", "11 rotating", "12 rotating", "13 rotating", "14 rotating", "15 rotate end"}},
        {"10 degrees in 0.1 s starts none", 8, Turn(30, 2, 6), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Run(c.steps, c.script);
        EXPECT_EQ(Seen(two), c.expected);
        TearDown();
    }
}

TEST_F(Gestures, TwoFingerMaps)
{
    Run(7, Pair(15, 0, 6));
    const Raised* start = First(kGesturePinchStart);
    const Raised* out = First(kGesturePinchOut);
    const Raised* end = First(kGesturePinchEnd);
    ASSERT_TRUE(start && out && end);
    EXPECT_EQ(start->map.size(), 23u);
    EXPECT_EQ(start->map.at("touch1"), 0);
    EXPECT_EQ(start->map.at("touch2"), 1);
    EXPECT_EQ(start->map.at("rawmidpointX"), 140) << "fingers at 100 and 180 when it starts";
    EXPECT_EQ(start->map.at("absolutescale"), 1);
    EXPECT_NEAR(out->map.at("relativescale"), 0.95 / 0.8, 1e-5);
    EXPECT_NEAR(out->map.at("absolutescale"), 0.95 / 0.8, 1e-5);
    EXPECT_EQ(out->map.at("rawmidpointX"), 140) << "the midpoint stays where the pinch began";
    EXPECT_EQ(end->map.at("relativescale"), 1);
    EXPECT_EQ(end->map.at("absolutescale"), 1);

    // A turn through straight down: the direction passes from just below a whole turn to just
    // above none, and that one step reads as nearly a whole turn back; the other steps as the
    // 2 degrees they are.
    TearDown();
    SetUp();
    Run(25, Turn(330, 2, 24));
    int wraps = 0, steady = 0;
    for (const Raised& r : s_raised) {
        if (r.kind != kGestureRotating) continue;
        const double rel = r.map.at("relativeangle");
        if (rel < -300) ++wraps;
        else if (std::fabs(rel - 2) < 0.8) ++steady;
        else ADD_FAILURE() << "relative angle " << rel << " at step " << r.step;
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_GT(steady, 10);
    const Raised* rotateEnd = First(kGestureRotateEnd);
    ASSERT_NE(rotateEnd, nullptr);
    EXPECT_EQ(rotateEnd->map.count("pivotX"), 1u);
    EXPECT_NEAR(rotateEnd->map.at("absoluteangle"), 2.0 * (steady + 1) - 360, 3);
}

TEST_F(Gestures, SettingsAndEventNumbers)
{
    EXPECT_EQ(g_GestureDragTriggerTime, 160000);
    EXPECT_FLOAT_EQ(g_GestureFlickTriggerSpeed, 2.0f);
    EXPECT_TRUE(g_GestureUseTapCount);
    EXPECT_EQ(ConvertGestureEventToKVEvent(kGestureTap, true), 64);
    EXPECT_EQ(ConvertGestureEventToKVEvent(kGestureRotateEnd, false), 12);
    EXPECT_EQ(ConvertGestureEventToKVEvent(13, false), -1);
}

}  // namespace
