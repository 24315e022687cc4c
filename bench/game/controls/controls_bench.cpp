// links: vx_game
// The input controller's begin step in the real game headless, with the default bindings and a
// test pad adopted (its left stick held left, so the pad's poll finds work), against its peer in
// the same run: the same scan, poll and merge in plain C++ over the runner's input state (the key
// arrays and the pad slots read directly), with the bindings in vectors. The goal is under 25 us
// of CPU a step.
//
// Closing note: release build, this machine (load about 43 on 8 cores; three repetitions in one
// run): the begin step 12.9 to 13.4 us of CPU (mean 13.2), under the goal; the peer 0.112 to
// 0.119 us (mean 0.115), so the step costs about 115 times the plain merge. Each of the step's
// 130 or so built-in calls (the pad scan, a query per bound key and button, the arrays' element
// writes) goes through the runner's call table by index with values made and freed, where the
// peer reads the runner's arrays in place.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "runner/platform/gamepad.h"
#include "runner/platform/gamepad_backend.h"
#include "runner/platform/input.h"
#include "tests/game/game_harness.h"

void kvl_Object_input_obj_Step_1(CInstance* self, CInstance* other);

namespace {

using kvl::Value;

constexpr int kVerbs = 14;

game_harness::Harness* Game()
{
    static game_harness::Harness* game = [] {
        auto* g = new game_harness::Harness;
        if (!g->Start()) return g;
        g->PadAt(g->Frame(), "attach");
        g->Step(1);
        g->PadAt(g->Frame(), "gp_start");
        g->Step(1);
        g->PadAt(g->Frame(), "-gp_start");
        g->PadAt(g->Frame(), "gp_axislh=-1");
        g->Step(2);
        return g;
    }();
    return game;
}

void BM_InputBeginStep(benchmark::State& state)
{
    game_harness::Harness* game = Game();
    if (!game->Error().empty()) return state.SkipWithError(game->Error().c_str());
    CInstance* input = VXKVL_FindInstance(obj::input_obj);
    if (kvl::Real(kvl::Get(kvl::Object(obj::input_obj), var::mode)) == 0) return state.SkipWithError("no pad adopted");
    for (auto _ : state) kvl_Object_input_obj_Step_1(input, input);
    state.counters["move_left"] = kvl::Real(kvl::Get(kvl::Object(obj::input_obj), var::check, 4));
}

// The peer: the bindings and per-verb state in plain arrays, the runner's state read in place.
struct Peer {
    std::vector<std::vector<int>> keys, buttons;
    bool keyCheck[kVerbs] = {}, keyPressed[kVerbs] = {}, keyReleased[kVerbs] = {};
    bool padCheck[kVerbs] = {}, padPrev[kVerbs] = {}, padPressed[kVerbs] = {}, padReleased[kVerbs] = {};
    double check[kVerbs] = {}, pressed[kVerbs] = {}, released[kVerbs] = {}, hold[kVerbs] = {};
    int pad = -1;

    static bool Key(const bool* state, int k) { return k >= 0 && k < IO_KEY_COUNT && state[k]; }
    static bool Button(int slot, int b, bool pressedOnly)
    {
        KVGamePad* p = GamePad_Slot(slot);
        const int code = TranslateGamepadButtonM(slot, b);
        return p && code >= 0 && (pressedOnly ? p->ButtonPressed(code) : p->ButtonDown(code));
    }
    static double Axis(int slot, int a)
    {
        KVGamePad* p = GamePad_Slot(slot);
        const int code = TranslateGamepadAxisM(slot, a);
        return p && code >= 0 ? p->AxisValue(code) : 0;
    }
    static bool Connected(int slot)
    {
        KVGamePad* p = slot < KVGamePad::msGamePadCount ? GamePad_Slot(slot) : nullptr;
        return p && p->Connected();
    }

    int AnyKey() const
    {
        for (int i = 0; i < 8; ++i) {
            if (!Connected(i)) continue;
            if (std::fabs(Axis(i, 32785)) - 0.5 > 1e-5 || std::fabs(Axis(i, 32786)) - 0.5 > 1e-5) return i;
            for (int b = 32769; b < 32785; ++b)
                if (Button(i, b, true)) return i;
        }
        return -1;
    }

    void Step(double dt)
    {
        if (int p = AnyKey(); p >= 0) pad = p;
        if (pad >= 0 && Connected(pad))
            for (int v = 0; v < kVerbs && v < int(buttons.size()); ++v) {
                bool c = false;
                for (int b : buttons[v]) {
                    if (b == 32781) c = c || Axis(pad, 32786) < -0.5 - 1e-5;
                    if (b == 32782) c = c || Axis(pad, 32786) > 0.5 + 1e-5;
                    if (b == 32783) c = c || Axis(pad, 32785) < -0.5 - 1e-5;
                    if (b == 32784) c = c || Axis(pad, 32785) > 0.5 + 1e-5;
                    c = c || Button(pad, b, false);
                }
                padPressed[v] = c && !padPrev[v];
                padReleased[v] = !c && padPrev[v];
                padCheck[v] = padPrev[v] = c;
            }
        for (int v = 0; v < kVerbs && v < int(keys.size()); ++v) {
            bool c = false, p = false, r = false;
            for (int k : keys[v]) {
                c = c || Key(IO_KeyDown, k);
                p = p || Key(IO_KeyPressed, k);
                r = r || Key(IO_KeyReleased, k);
            }
            keyCheck[v] = c, keyPressed[v] = p, keyReleased[v] = r;
        }
        for (int v = 0; v < kVerbs; ++v) {
            check[v] = keyCheck[v] || padCheck[v];
            pressed[v] = keyPressed[v] || padPressed[v];
            released[v] = keyReleased[v] || padReleased[v];
            hold[v] = pressed[v] || released[v] ? 0 : hold[v] + check[v] * dt;
        }
    }
};

void BM_PeerMerge(benchmark::State& state)
{
    game_harness::Harness* game = Game();
    if (!game->Error().empty()) return state.SkipWithError(game->Error().c_str());
    Peer peer;
    peer.keys = {{38, 87}, {40, 83}, {37, 65}, {39, 68}, {37, 65}, {39, 68}, {40, 83},
                 {88, 75}, {90, 74}, {27, 9},  {88, 75}, {90, 74}, {129},    {27}};
    peer.buttons = {
        {32781}, {32782}, {32783}, {32784}, {32783}, {32784}, {32782}, {32774, 32770, 32771}, {32773, 32769, 32772},
        {32778}, {32769}, {32770}};
    peer.pad = 0;
    for (auto _ : state) {
        peer.Step(1.0 / 60);
        benchmark::DoNotOptimize(peer.hold);
    }
    state.counters["move_left"] = peer.check[4];
}

}  // namespace

BENCHMARK(BM_InputBeginStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerMerge)->Unit(benchmark::kMicrosecond);
