// A page of 200 formatted characters (wrapped lines, two colours, [wave] and an in-line icon)
// laid out and drawn by the game's text renderer in the real game headless, on an offscreen
// surface: a build (a cache miss), a cached glint_draw of the string (key, lookup, typewriter,
// uniforms, submits, expiry step) and of the element passed back, the submits alone, and the three
// taken in turn; beside them, in the same run, the same 200 characters through the runner's
// draw_text.
//
// Closing note. CPU is the calling thread's, as the library's CPU column counts it: Mesa's software
// renderer shades, clips and bins the vertices there and fills the pixels on threads of its own,
// which take about twice as much again (all_threads_us, every thread of the process). Goals: a
// build under 1 ms; the renderer's share of a cached draw (the draw less the submits it makes,
// taken in turn in one loop: BM_DrawInTurn's share_us) under 20 us; the element passed back no
// dearer than its string. A whole cached draw under 20 us, the goal before, is not to be had here:
// a draw cannot cost less than the submits it makes, and the submits alone of this page's 966
// vertices (161 quads) take about 100 us. Release build, 15 cores, the old and the new binary run
// in turn four times (load 22 falling to 17), medians old / new: a build 246 / 266 us; a cached
// draw of the string 117 / 104 us and of the element 125 / 107 us; the submits alone 105 / 102 us;
// the peer, draw_text of the same characters, 81 / 77 us; the look-up of the string 0.68 / 0.63 us
// and of the element 0.24 / 0.24 us. In turn (new): the element 103 us, the string 104 us, the
// submits 100 us, the share 3.5 us (2.6 to 4.0 over the rounds), the string over the element 1.008;
// every thread 296 us a draw. So the element passed back is not dearer: both draws do the same work
// but for the look-up, and neither lays anything out again. Run one after the other they differ in
// a round by up to 25 us with the element dearer and up to 7 with the string dearer (medians: the
// old binary's element 8 us above its string, the new one's 3.5; alone in fresh processes taken in
// turn 113 to 147 us each), which is the load's doing: taken in turn in one loop the element is the
// cheaper in every round. Of the submits, the text shader's vertex stage is about 40 us: with the
// effects' code taken out of it (a build of the game data for the trial only) the submits alone
// took 51 and 53 us against 91 and 91, in turn; the software renderer runs an effect's code for
// every vertex, its bit set or not, masked off where unset, and a branch on a uniform or a loop
// left early saves none of it (tried).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/thread_cpu.h"
#include "tests/game/game_harness.h"

namespace {

const char* const kPage =
    "[c_yellow]Stack the falling blocks[/c] to the beat and clear them in rows of four; [wave]every clear[/wave] "
    "lifts the tempo a little more and a [#4cc9f0]perfect clear[/c] rings out [ok_icon_spr] while the combo "
    "climbs and the board fills up so quickly!";
// The same characters without their tags; the icon stands as one character.
const char* const kPlain =
    "Stack the falling blocks to the beat and clear them in rows of four; every clear lifts the tempo a little "
    "more and a perfect clear rings out * while the combo climbs and the board fills up so quickly!";

struct Game {
    game_harness::Harness harness;
    kvl::Value surface;
    bool ok = false;
    Game()
    {
        ok = harness.Start() &&
             kvl::Truthy(kvl::Call(nullptr, nullptr, fn::variable_global_exists, {kvl::Value("__glint_lcg")}));
        if (!ok) return;
        surface = game_harness::Harness::Call("surface_create", {kvl::Value(320), kvl::Value(180)});
        game_harness::Harness::Call("surface_set_target", {surface});
        kvl::Set(kvl::Global(), var::glint_state_max_width, kvl::Value(160));
        kvl::Set(kvl::Global(), var::glint_state_starting_font, kvl::Value("font1"));
    }
};

// One game for the process, never torn down: a harness ended during exit() would step and draw
// the game after the GL driver has gone.
Game& TheGame()
{
    static Game* g = new Game;
    return *g;
}

kvl::Value Draw(const kvl::Value& text)
{
    return kvl::Script(nullptr, nullptr, scr::glint_draw, {kvl::Value(8), kvl::Value(8), text});
}

bool IsElement(const kvl::Value& v) { return KIND_RValue(&v) == VALUE_ARRAY; }

// The texture batches of an element's first page: [byte buffer, vertex buffer, texture, ...].
kvl::Value FirstPageBatches(const kvl::Value& element) { return kvl::Slot(kvl::Slot(kvl::Slot(element, 22), 0), 4); }

// What a draw of the element submits, and nothing else: the text shader and the batches'
// prebuilt vertex buffers.
void SubmitAlone(const kvl::Value& batches)
{
    using game_harness::Harness;
    Harness::Call("shader_set", {kvl::Value(int(shader::shd_glint))});
    for (int t = 0; t < kvl::Length(batches); ++t) {
        const kvl::Value batch = kvl::Slot(batches, t);
        Harness::Call("vertex_submit", {kvl::Slot(batch, 1), kvl::Value(4), kvl::Slot(batch, 2)});
    }
    Harness::Call("shader_reset", {kvl::Value(0)});
}

void BM_BuildPage(benchmark::State& state)
{
    Game& g = TheGame();
    if (!g.ok) return state.SkipWithError("the game did not start");
    const kvl::Value text(kPage);
    for (auto _ : state) {
        state.PauseTiming();
        kvl::Script(nullptr, nullptr, scr::glint_flush, {kvl::Value("all")});
        state.ResumeTiming();
        kvl::Value e = kvl::Script(nullptr, nullptr, scr::glint_cache, {text});
        benchmark::DoNotOptimize(e.kind);
    }
    kvl::Value e = kvl::Script(nullptr, nullptr, scr::glint_cache, {text});
    state.counters["characters"] = kvl::Real(kvl::Slot(e, 12));
    state.counters["lines"] = kvl::Real(kvl::Slot(e, 13));
}

void BM_DrawCachedString(benchmark::State& state)
{
    Game& g = TheGame();
    if (!g.ok) return state.SkipWithError("the game did not start");
    const kvl::Value text(kPage);
    Draw(text);
    for (auto _ : state) {
        kvl::Value e = Draw(text);
        benchmark::DoNotOptimize(e.kind);
    }
}

void BM_DrawElementPassedBack(benchmark::State& state)
{
    Game& g = TheGame();
    if (!g.ok) return state.SkipWithError("the game did not start");
    const kvl::Value e = Draw(kvl::Value(kPage));
    for (auto _ : state) {
        kvl::Value back = Draw(e);
        benchmark::DoNotOptimize(back.kind);
    }
}

// The renderer's share of a cached draw without the graphics work: the cache key and lookup of
// the string (or the element's check), which every per-element script begins with.
void BM_CacheLookupString(benchmark::State& state)
{
    Game& g = TheGame();
    if (!g.ok) return state.SkipWithError("the game did not start");
    const kvl::Value text(kPage);
    Draw(text);
    for (auto _ : state) {
        kvl::Value e = kvl::Script(nullptr, nullptr, scr::glint_cache, {text});
        benchmark::DoNotOptimize(e.kind);
    }
}

void BM_CacheLookupElement(benchmark::State& state)
{
    Game& g = TheGame();
    if (!g.ok) return state.SkipWithError("the game did not start");
    const kvl::Value e = Draw(kvl::Value(kPage));
    for (auto _ : state) {
        kvl::Value back = kvl::Script(nullptr, nullptr, scr::glint_cache, {e});
        benchmark::DoNotOptimize(back.kind);
    }
}

// The graphics work of a draw alone: the element's prebuilt vertex buffers submitted with the
// text shader, which a software renderer does on the calling thread.
void BM_SubmitsAlone(benchmark::State& state)
{
    Game& g = TheGame();
    if (!g.ok) return state.SkipWithError("the game did not start");
    const kvl::Value e = Draw(kvl::Value(kPage));
    const kvl::Value batches = FirstPageBatches(e);
    for (auto _ : state) SubmitAlone(batches);
    double vertices = 0;
    for (int t = 0; t < kvl::Length(batches); ++t)
        vertices += kvl::Real(game_harness::Harness::Call("vertex_get_number", {kvl::Slot(kvl::Slot(batches, t), 1)}));
    state.counters["vertices"] = vertices;
}

// A cached draw of the element passed back, of its string, and the submits alone, taken in turn
// in every iteration (the order turning round each time, so that whichever meets the software
// renderer's flush of its bins does so as often as the others) so that a change of load falls on
// all three alike: each one's main-thread CPU, and the renderer's share of a draw over its
// submits. The vertex and pixel work is the same in all three; the share is what the text
// renderer adds (the look-up, the typewriter step, the placement, the uniforms, the expiry step).
void BM_DrawInTurn(benchmark::State& state)
{
    Game& g = TheGame();
    if (!g.ok) return state.SkipWithError("the game did not start");
    const kvl::Value text(kPage);
    const kvl::Value e = Draw(text);
    if (!IsElement(e)) return state.SkipWithError("the page was not laid out");
    const kvl::Value batches = FirstPageBatches(e);
    double spent[3] = {0, 0, 0};
    bool drawn = true;
    int turn = 0;
    const double process0 = vx_bench::ProcessCpuUs();
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const int which = (turn + k) % 3;
            const double t0 = vx_bench::ThreadCpuUs();
            if (which == 0) drawn = IsElement(Draw(e)) && drawn;
            else if (which == 1) drawn = IsElement(Draw(text)) && drawn;
            else SubmitAlone(batches);
            spent[which] += vx_bench::ThreadCpuUs() - t0;
        }
        turn = (turn + 1) % 3;
    }
    const double process = vx_bench::ProcessCpuUs() - process0;
    if (!drawn) return state.SkipWithError("a cached draw gave no element");
    const auto per = [&](double us) { return benchmark::Counter(us, benchmark::Counter::kAvgIterations); };
    state.counters["element_us"] = per(spent[0]);
    state.counters["string_us"] = per(spent[1]);
    state.counters["submits_us"] = per(spent[2]);
    state.counters["share_us"] = per(spent[0] - spent[2]);
    // Every thread's CPU for one of the three, the software renderer's pixel threads with it.
    state.counters["all_threads_us"] = per(process / 3);
    state.counters["string_over_element"] = spent[0] > 0 ? spent[1] / spent[0] : 0;
}

// The peer: the runner's own text drawing of the same characters in the same font.
void BM_PeerDrawText(benchmark::State& state)
{
    Game& g = TheGame();
    if (!g.ok) return state.SkipWithError("the game did not start");
    game_harness::Harness::Call("draw_set_font", {kvl::Value(int(font::font1))});
    const kvl::Value text(kPlain), x(8), y(100);
    for (auto _ : state) game_harness::Harness::Call("draw_text", {x, y, text});
    state.counters["characters"] = double(std::string(kPlain).size());
}

}  // namespace

BENCHMARK(BM_BuildPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawCachedString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawElementPassedBack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheLookupString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CacheLookupElement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubmitsAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawInTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerDrawText)->Unit(benchmark::kMicrosecond);
