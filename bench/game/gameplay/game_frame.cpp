// The game's whole frame (the shell's tick: input, the step, the room's drawing, the glow, the
// audio the frame mixes, the present) in the real game under the harness of the game's tests, on
// Mesa's software rasteriser, in a 1280 x 720 window on a virtual X server of the bench's own
// (headless at the off-screen display's largest window where none starts; the label says which):
// - the main menu, reached by keys from the warning and the title;
// - a gameplay scene: a relaxed game (no gravity, so the piece hangs where it spawned) with every
//   other open cell a block, bloom and particles on, a clear burst every 20 frames, a combo
//   caption kept on screen, and its song playing on the device the frame pulls; on the default
//   dark palette (/0, the glow added) and on a light one (/1, the glow through its darkening
//   program).
// Each is measured twice: CPU time of the main thread, and CPU time of the whole process (the
// rasteriser's threads too) beside the wall time. VX_BENCH_GAME_FILE names another build's game
// data (its shaders among it) to run under this build's code, so that a change of the data alone
// is weighed in one run.
// And the start-up to the first drawn frame: each run a fresh process that starts the runner on
// the game's data headless, as `./x run` does without a display, to the end of its first frame.
//
// Closing note: goals under 2 ms of CPU a frame for both scenes, under 300 ms to the first frame.
// Release build, in a 1280 x 720 window on the bench's own virtual X server, this machine shared
// with other engineers' builds (load average 34 on 8 cores), one run of 2 s a scene: the main
// menu 1.93 ms of the main thread's CPU a frame (21.1 ms of the whole process's with the
// rasteriser's threads, 22.6 ms wall); the gameplay scene 1.96 ms of the main thread's CPU (26.0 ms
// of the process's, 27.8 ms wall); the start-up to the first frame 4.0 s of wall time, five runs.
// Earlier runs at loads 37 to 63 gave 2.0 to 3.2 ms of the main thread's CPU for either scene. The
// main thread is at the goal; the rasteriser's threads (the glow's passes over the whole window)
// are ten times over it, and at that load every wall time is stretched several times.
// The start-up, later, interleaved with the build before the start-up's work (load average 42 on
// 16 cores, four runs of five each): 271-308 ms to the first frame presented, where the build
// before took 271-303 ms, so within the noise; the label's phases (means, CPU of the main thread):
// the first frame 85-92 ms, half of it the driver compiling its programs for the first draws and
// the present, the room's start 15 ms, the load 12 ms, the window and context 9 ms, and the GL
// driver's 35 ms on its own thread, which the main thread waits out (50-73 ms wall).
// Where the main thread's CPU goes (perf, the main thread's samples, 16 cores shared, load 7-55):
// two thirds to three quarters in the GL driver, the rest the step, the game's scripts, the audio
// mix and the collector. Of the driver's share, a third to a half is the kernel waking the
// rasteriser's threads: each frame hands them nine scenes (the application surface, the view's
// target, the glow's copy and its four passes, its composite, the present), two wake-ups a scene,
// and a wake-up's cost swings with the machine's load, which is most of the spread below. The main
// menu makes 19 draws a frame (9 of them text, each with its own uniforms), the gameplay scene 10
// to 12; the gameplay scene's step and scripts cost more. Switching the batch's attribute arrays
// on and off at every draw (126 calls a menu frame) is gone. Interleaved runs of the build before
// and after that (four each, load 7-15): the main menu 1.44-2.12 ms (mean 1.79) against 1.60-2.28
// (mean 1.98), the gameplay scene 1.83-2.07 (mean 1.94) against 1.95-2.25 (mean 2.08).
// Later, both scenes' frames made nine passes, of which only the view's target got two: the
// application surface stretched onto it (four pixels a texel, nearest texel) before the glow's
// passes, and the glow's composite after them. The stretched surface now waits as a copy (in the
// surface's first storage when the surface is cleared whole, see surface_spare.h) and is drawn
// into the target just before the composite, in its pass: eight a frame, each of them needed
// (each pass after the first samples what the one before drew, and the last copies the target to
// the window). Every frame's picture is the same (the window's digests of 611 gameplay frames and
// of the menu's frames agree). Counted by the scheduler (perf's sched_wakeup, 1419 and 1433 frames
// to the end of the menu's run), the main thread wakes the rasteriser's threads 27.1 times a frame
// before and 26.2 after (about three a pass with two threads), the X server 1.4 and 1.6 times.
// Interleaved, 2 cores, six runs each, load average 6-47: the main menu 1.26-2.10 ms (mean 1.84)
// before and 1.43-1.86 (mean 1.71) after, the gameplay scene 1.74-2.35 (mean 2.06) and 1.65-2.29
// (mean 1.99): the pass less is within the spread.
// Where the gameplay scene's main thread goes now (perf, dwarf call graphs, 2 cores under a build):
// the GL driver's own work 31% (17% under the draws: their vertices, their binning and the state a
// new pass validates; the driver carries no symbols to split it further), the X server's round
// trips the software driver makes each frame 8-13% (its sync after the swap's image, and a query
// of the window's geometry when its framebuffer is first used after a swap, for the present's
// copy), the song decoded and mixed for the device the frame pulls 11%, the collector 5%, the
// step's events and the game's scripts most of the rest. The figure mostly follows the frame's
// wall time (runs at 12-15 ms a frame gave 1.3-1.4 ms, at 21-23 ms 1.9-2.0 ms): the main thread's
// wake-ups of the other threads and its own returns from sleeping on the rasteriser and the X
// server cost more while the cores they land on sit idle. With a spinner of the idle class on each
// of the two cores (it runs only when nothing else would, but keeps the core from sleeping),
// interleaved with the first runs above, three runs each: the main menu 1.69-1.81 ms (mean 1.74)
// before and 1.64-1.87 (mean 1.79) after, the gameplay scene 1.81-2.08 (mean 1.95) and 1.41-2.02
// (mean 1.77), within the same spread, a little lower on three of the four means. So the idle
// machine's 3.2-3.4 ms are most likely those wake-ups at their dearest: on an idle host the
// virtual machine's cores sleep deep between the frame's passes and each hand-over wakes one,
// where a host kept busy by others (or these spinners) has them awake. One rasteriser thread
// instead of two (LP_NUM_THREADS=1, a wake-up less a pass, two runs each interleaved, load 11-27)
// gave the same: the main menu 1.68 and 1.86 ms against 1.78 and 1.83, the gameplay scene 1.86
// and 2.09 against 1.84 and 1.97 (with one thread the frame's wall time grows and the main thread
// waits longer at the present).
// Later, counted per frame (callgrind --instr-atstart=no --separate-threads=yes with a dump before
// each Harness::Step, see the switch below; the main thread only, some 20 menu frames and 25
// gameplay frames a run, the menu's frames the same in both builds): the main menu 1.870 M
// instructions a frame (3.21-3.23 M on every sixth, where the song's decoder fills a half buffer:
// 1.35 M of vorbis), the gameplay scene 2.43-5.7 M as its particles and captions come and go. Of
// the menu's 1.87 M, 0.44 M is one memcpy of 33080 bytes for each of the 13 changes of fragment
// state the driver stores into its scene a frame (a fragment state holds the whole sampler table; a
// change of program, texture, blend or uniforms between two draws makes one): many instructions,
// little time (0.43 MB a frame). What the main thread's CPU follows is its sleeps: counted by the
// scheduler with their stacks (perf sched_switch, dwarf, 3 cores, the menu), 13.7 a frame, of which
// 5.0 in the glow's draws (each of its passes samples what the one before drew, and the driver
// waits for the rasteriser to finish it), 1.0 in the view target's draws, 1.1 in the present's copy
// to the window (it samples the target just drawn), 1.0 in the swap (its fence), 0.5 and 0.5 for
// the X server's replies (the window's geometry, asked by the driver when the window's framebuffer
// is first used after a swap, i.e. at the present's copy; the sync after the swap's image), the
// rest the driver's own locks. None of these is a call the runner makes needlessly; the present's
// copy (a pass, a wait and the geometry's round trip a frame) would go only with the view target's
// pass drawn into the window itself, which the window's and the surfaces' buffers would have to
// allow. What went: a voice held below hearing (a song's layers wait at gain 0) was resampled every
// block for the gain law to add none of it: 21 000 instructions a menu frame (1.870 M to 1.849 M),
// and 15 to 19 thousand a gameplay frame (its quiet frames, without a burst or a decoding, 2.426 M
// and 2.524 M before, 2.410 M and 2.505 M after; the two builds ran their menus for different
// counts of frames, so their gameplay frames are matched by what they do). CPU of the main thread a
// frame, both builds alternating six times (2 s a scene, 3 cores, load 6-18): the main menu
// 1.47-1.90 ms before (mean 1.69) and 1.33-1.83 after (1.55), the gameplay scene 1.58-2.09 (1.76)
// and 1.45-1.94 (1.76): a percent of the instructions is lost in the spread of the wall time, which
// these runs' frames (11-20 ms) still set. Aiming lower than 1.2 ms under load means fewer of those
// sleeps: the glow's chain of passes, and the present's copy.
// Later, the view target's pass drawn into the window itself, weighed first: it does not hold for
// the window this machine gives. The window SDL makes on the bench's X server is double-buffered,
// its swap method undefined (its config, asked of the X server's GL: GLX_SWAP_UNDEFINED_OML; the
// driver offers no GLX_EXT_buffer_age to tell what a buffer holds after a swap), so nothing keeps
// the frame in the window's back buffer once swapped; and what the next frame does with the target
// before it covers it whole is known only then. In this game nothing reads it first (the next
// frame's first use is the stretched surface over all of it), but a room without the application
// surface drawing over what the last frame left, or a read of the window between frames, would find
// the target without the frame the window showed, and a copy of it kept for them is the present
// again, the other way. The tests' off-screen windows (single-buffered) would allow it, but there
// the present already waits until the window is looked at. The present stays a pass of its own.
// Where the menu's sleeps are now (perf sched_switch with dwarf stacks over 1 s of frames, 3 cores,
// load 8-10): 8.5 a frame in draws that sample what the pass before drew (the glow's chain, the
// composite), 1.6 in the present's copy and 0.6 for its X geometry reply, 1.5 in the swap's fence
// and 0.6 for its X sync; the rasteriser has three threads here (one for each core of the
// affinity). The GL calls of a menu frame, counted by a wrapper of every entry (not kept): about
// 400, of them 19 draws, 10 program switches, 13 texture binds, 27 matrix uploads, 29 queries, 17
// framebuffer binds, one flush, no finish; the states sent again at each step's start cost 6 500
// instructions a frame (0.4%), nearly all of them what the driver already holds. Of the menu's
// 1.809 M instructions a frame (callgrind as above, four quiet frames of 1.8087-1.8097 M), 1.12 M
// is the driver's draws, 0.44 M of it the fragment-state copies, the present 0.100 M. Tried and
// dropped: the present drawn as a quad of the target's texels (the program the stretched surface is
// drawn in with) instead of the copy of rows. Every picture was the same (the window's digests of
// the first 703 frames and of 617 gameplay frames matched the copy's), and the rasteriser takes as
// long over either (2.4-2.7 ms traced), but the draw costs the main thread more: 1.847 M
// instructions a menu frame (six quiet frames, 1.8472-1.8479 M), the present 0.136 M against 0.100
// M, with as many sleeps (15.0 a frame against 14.9). Alternating with the build before, three runs
// each, load 11-60: the main menu 1.16-1.97 ms before and 0.90-1.83 after, the gameplay scene
// 1.27-2.06 and 1.67-2.63, all within the load's spread.
// Later, the goal of the whole process: 5 ms of CPU a frame, every thread, so that two cores hold
// 60 frames a second. Not met. Figures pinned to two cores (taskset, so the rasteriser has two
// threads), 2 s a scene, load average 52-86 on 15 cores: the whole process 21-28 ms a frame in
// every scene, the main thread 1.1-1.5 ms of it; the rest is the rasteriser's threads, and of
// their samples (perf) four fifths are in the driver's compiled pixel programs, a tenth in its
// binning and set-up. Where those 20 ms go, each pass left out in turn in a build of its own (not
// kept; the gameplay scene, the least of three runs each, 22.2 ms with every pass): without the
// glow's composite 11.6 ms, without the stretched application surface drawn into the view's
// target 18.6, without the present's copy to the window 18.3, without the four blur passes 17.7.
// So the composite (the blur's 320 x 180 texels stretched over the window's 921,600 pixels with
// linear filtering, blended) costs about 10 ms, as much as the other two full-window passes
// together (about 4 ms each: a fetch of the nearest texel and a write, a pixel); the blur's four
// passes at the view's size about 4.5 ms (five linear fetches a pixel); the room's own drawing at
// 320 x 180, the GUI's text and the main thread the last 3 ms. Each of the three full-window
// passes alone is near the goal's whole frame, so the goal needs fewer of them, not cheaper
// states: the stretched surface and an added composite drawn as one pass (each pixel takes its
// nearest texel and the blur's filtered one in one program, no blend), and the present gone by
// drawing the frame's last pass into the window itself (which gives up the target's keeping of the
// last frame; see above). Neither is done yet. Tried and dropped: every surface and the view's
// target stored in the blue-first order of the window (GL_BGRA on allocation), which the driver's
// plain-copy paths were thought to need: the gameplay scene 24.7 and 26.9 ms against 24.6 and
// 25.4, no change; the present's rows copied reversed (to see whether the driver would then copy
// memory instead of drawing a quad): 27.6, 24.0 against 25.7, 23.8, 22.4, no change.
// What went: the light palettes' darkening program read the blur's surface twice a pixel, as the
// texture drawn and in its own sampler, which are the same texture under the same filter; it reads
// it once (the picture the same: the stored pictures of the glow at every slider value agree within
// 2 a channel, bloom_levels_test). Same binary, main's game data against the new (two cores, load
// 52-86, interleaved, three runs each, the whole process's CPU a frame): the light gameplay scene
// 27.9, 26.3 and 25.5 ms (mean 26.6) against 25.9, 22.1 and 24.7 (mean 24.2); the dark scenes,
// which never run that program, the same within the spread: gameplay 24.2, 23.6 and 25.0 (24.3)
// against 24.9, 22.3 and 23.6 (23.6), the main menu 24.7, 23.1 and 23.8 (23.9) against 21.4, 27.2
// and 22.2 (23.6). The main thread 1.1-1.5 ms in every scene of both.
// Later (29 December 2026), the stretched application surface and the dark palettes' composite
// drawn as one pass (runner/gfx/gl/fused_copy.h): the composite's quad covers the view's target,
// so its program samples the waiting copy's texel under each pixel (by nearest texel) and makes
// the added blend itself, GL's blending off, in bytes rounded as the rasteriser's blending rounds
// them: the fuse game's frames equal the two passes' in every channel, and bloom_levels_test holds.
// The light palettes' composite, through the darkening program, keeps both passes. Weighed first
// in a standalone program (the two 320 x 180 textures over 1280 x 720, two threads, a frame each
// ending in a flush): the two passes 6.6-7.3 ms, the one pass 5.4-5.8 ms; the copy's texel fetched
// by texelFetch instead 8.7-9.3 ms (the fetch alone about 1.6 ms, more than the pass saves), and
// the blend left in floats, without the bytes' rounding, 0.4 ms less but channels one off. Main's
// binary and this one alternating five times (taskset -c 2,3, 2 s a scene, load average 2.8-5.4
// on 15 cores), the whole process's CPU a frame: the main menu 21.6-26.8 ms (median 22.4) before
// and 19.6-25.1 (20.3) after, the dark gameplay scene 21.7-27.6 (22.4) and 20.0-24.1 (20.8), the
// light one 22.3-29.6 (22.8) and 22.3-24.4 (22.4). Still four times the goal.
// Later, the present's copy gone where the GL rasteriser runs on the CPU (runner/gfx/gl/
// window_image.h): the frame is read from the view's target straight into the window's own image
// (an X shared-memory image), which the desktop puts on screen in place of the swap, so the
// window's back buffer is never drawn. Weighed first in a standalone program (a 1280 x 720 target
// cleared each frame, two cores): 5.5-7.5 ms of CPU a frame through the copy and the swap, 1.5-1.8
// ms through the image; the read of the target in the window's byte order costs 0.43 ms, the
// target's own order 0.12 ms. This binary alternating with itself held to the swap
// (VX_TEST_PRESENT=swap), eight rounds each (taskset -c 2,3, 2 s a scene, load average falling
// from 27 to 2 on 15 cores), the whole process's CPU a frame, range (median): the main menu
// 17.0-25.5 ms (21.8) against 20.3-31.8 (25.8), the dark gameplay scene 17.2-25.7 (21.1) against
// 20.4-33.1 (24.7), the light one 19.4-29.0 (23.5) against 22.3-35.8 (27.9); the wall time a frame
// 13.2, 13.1 and 14.4 ms (medians) against 16.6, 15.8 and 18.2, so two cores now hold 60 frames a
// second in every scene, the X server on the same cores. The goal of 5 ms stays out of reach: one
// pass over the window that reads a filtered texture costs this rasteriser about twice that
// (bench_gfx_full_window_passes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/least_work.h"
#include "runner/core/startup_times.h"
#include "tests/game/child_run.h"
#include "tests/game/game_harness.h"
#include "tests/run/virtual_display.h"

// Under callgrind started with --instr-atstart=no only the timed frames are counted (the start-up
// and the frames to the menu and into play are not), and with --dump-before='*Harness::Step*'
// each dump is one frame, so that a frame that compiles a program of the driver's stands apart.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VX_TRACE_FRAMES_BEGIN() CALLGRIND_START_INSTRUMENTATION
#define VX_TRACE_FRAMES_END() CALLGRIND_STOP_INSTRUMENTATION
#else
#define VX_TRACE_FRAMES_BEGIN() (void)0
#define VX_TRACE_FRAMES_END() (void)0
#endif

namespace {

using game_harness::Harness;
using kvl::Value;
using Clock = std::chrono::steady_clock;

constexpr int kConfirm = 88, kSpinLeft = 90, kSpinRight = 88, kWall = 5;
constexpr int kTitle = 1, kMainMenu = 9, kFalling = 7;
constexpr int kPaletteSetting = 0, kBloomSetting = 6, kParticleSetting = 8;
constexpr int kDarkPalette = 0, kLightPalette = 5;

bool HasMenu() { return kvl::Truthy(Harness::Call("instance_exists", {Value(int(obj::menu_obj))})); }
int Page() { return HasMenu() ? kvl::Int(kvl::Get(kvl::Object(obj::menu_obj), var::page)) : -1; }
int State() { return kvl::Int(kvl::Get(kvl::Object(obj::game_obj), var::state)); }

template <typename Done>
bool Until(Harness& game, Done done, int limit)
{
    for (int n = 0; n < limit && !done(); ++n)
        if (!game.Step(1)) break;
    return done();
}

// A fresh process each run, from before the runner starts to the end of its first frame; first of
// the benches, since the process holds no game of its own yet to hand the child. The label gives
// each start-up phase's mean over the runs (wall/CPU ms of the main thread, the GL driver's on its
// own thread), as the runner's -profiledump report names them.
void BM_StartupToFirstFrame(benchmark::State& state)
{
    std::map<std::string, std::pair<double, double>> sums;
    std::vector<std::string> order;
    int runs = 0;
    for (auto _ : state) {
        const std::string said = child_run::InChild([] {
            unsetenv("DISPLAY");
            const auto began = Clock::now();
            StartupTimes_Begin();
            Harness game;
            if (!game.Start() || !game.Step(1)) return std::string("error");
            return std::to_string(std::chrono::duration<double>(Clock::now() - began).count()) + " " +
                   StartupTimes_Line();
        });
        if (said.empty() || !std::isdigit(static_cast<unsigned char>(said[0])))
            return state.SkipWithError(("the game did not start: " + said).c_str());
        state.SetIterationTime(std::stod(said));
        std::istringstream phases(said.substr(said.find(' ') + 1));
        for (std::string p; phases >> p;) {
            const size_t eq = p.find('='), slash = p.find('/');
            if (eq == std::string::npos || slash == std::string::npos) continue;
            const std::string name = p.substr(0, eq);
            if (!sums.count(name)) order.push_back(name);
            sums[name].first += std::atof(p.c_str() + eq + 1);
            sums[name].second += std::atof(p.c_str() + slash + 1);
        }
        ++runs;
    }
    std::string label;
    char figure[48];
    for (const std::string& name : order) {
        std::snprintf(figure, sizeof figure, "=%.1f/%.1f", sums[name].first / runs, sums[name].second / runs);
        label += (label.empty() ? "" : " ") + name + figure;
    }
    state.SetLabel(label);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(vx_bench::Iterations(5));


std::unique_ptr<test_process::VirtualDisplay> s_display;
std::string s_where = "headless";
std::string s_startError;  // why the menu's game did not start, with the end of its console

// One game for the process, on the main menu: in a window when a virtual X server starts.
Harness* MenuGame()
{
    static Harness* game = [] {
        setenv("TMPDIR", "/dev/shm", 1);
        auto* g = new Harness;
        g->PlayAudio();
        // Another build's game data (its shaders among it) under this build's code, to weigh a
        // change of the data alone in one run.
        if (const char* file = std::getenv("VX_BENCH_GAME_FILE")) g->UseGameFile(file);
        if (test_process::Found("Xvfb")) {
            s_display = std::make_unique<test_process::VirtualDisplay>("1280x720x24");
            if (s_display->Up()) {
                setenv("DISPLAY", s_display->Name().c_str(), 1);
                unsetenv("SDL_VIDEODRIVER");
                g->Windowed();
                s_where = "Xvfb";
            }
        }
        if (!g->Start()) {
            // The error and the console's end, which says where the start stopped.
            const std::string& console = g->Console();
            s_startError = g->Error().substr(0, g->Error().find('\n')) + "; the console ends: " +
                           console.substr(console.size() > 600 ? console.size() - 600 : 0);
            return static_cast<Harness*>(nullptr);
        }
        Harness::Call("window_set_size", {Value(1280), Value(720)});
        if (!Until(*g, HasMenu, 300)) return static_cast<Harness*>(nullptr);
        // Each key held until its page has gone, whatever the frames its fade takes.
        g->KeyDownAt(g->Frame(), kConfirm);
        const bool title = Until(*g, [] { return Page() == kTitle; }, 900);
        g->KeyUpAt(g->Frame(), kConfirm);
        if (!title) return g;
        g->Step(2);
        g->KeyDownAt(g->Frame(), kSpinLeft);
        g->KeyDownAt(g->Frame(), kSpinRight);
        const bool menu = Until(*g, [] { return Page() == kMainMenu; }, 900);
        g->KeyUpAt(g->Frame(), kSpinLeft);
        g->KeyUpAt(g->Frame(), kSpinRight);
        if (!menu) return g;
        g->Step(200);
        return g;
    }();
    return game;
}

void Label(benchmark::State& state)
{
    state.SetLabel(std::to_string(kvl::Int(Harness::Call("window_get_width", {}))) + "x" +
                   std::to_string(kvl::Int(Harness::Call("window_get_height", {}))) + " " + s_where);
}

void BM_MainMenuFrame(benchmark::State& state)
{
    Harness* game = MenuGame();
    if (!game || Page() != kMainMenu)
        return state.SkipWithError(
            ("the main menu was not reached (page " + std::to_string(Page()) + ")" +
             (s_startError.empty() ? std::string() : ": the game did not start in " + s_where + ": " + s_startError))
                .c_str());
    VX_TRACE_FRAMES_BEGIN();
    for (auto _ : state) game->Step(1);
    VX_TRACE_FRAMES_END();
    Label(state);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(vx_bench::MinTime(2));
BENCHMARK(BM_MainMenuFrame)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(vx_bench::MinTime(2))
    ->MeasureProcessCPUTime()
    ->UseRealTime();

CInstance* Self() { return VXKVL_FindInstance(obj::game_obj); }

// From the main menu into a relaxed game with its song, its board then filled around the piece.
bool IntoPlay(Harness& game)
{
    static bool ready = [&game] {
        kvl::Script(Self(), Self(), scr::set_game_mode, {Value(3)});
        kvl::Script(Self(), Self(), scr::start_gameplay);
        if (!Until(game, [] { return State() == kFalling; }, 2000)) return false;
        kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(1), kBloomSetting);
        kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(1), kParticleSetting);
        const Value grid = kvl::Get(kvl::Object(obj::board_obj), var::grid);
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 8; ++c)
                if (kvl::Real(Harness::Call("ds_grid_get", {grid, Value(c), Value(r)})) == 0)
                    Harness::Call("ds_grid_set", {grid, Value(c), Value(r), Value(1 + (c + r) % 4)});
        game.Step(120);
        return State() == kFalling;
    }();
    return ready;
}

void KeepTheScene(Harness& game, int n)
{
    const Value captions = kvl::Get(kvl::Object(obj::game_obj), var::combo_list);
    if (kvl::Int(Harness::Call("ds_list_size", {captions})) == 0)
        kvl::Script(Self(), Self(), scr::display_combo, {Value(3), Value(1200)});
    if (n % 20 == 0)
        kvl::Script(Self(), Self(), scr::clear_particle_burst, {Value(150), Value(120), Value(2)});
    (void)game;
}

// The palette by its index, applied as the settings page applies it.
void Palette(int palette)
{
    kvl::Set(kvl::Object(obj::game_obj), var::user_settings, Value(palette), kPaletteSetting);
    kvl::Script(Self(), Self(), scr::swap_palette);
    kvl::Script(Self(), Self(), scr::apply_palette);
}

// The scene on the default dark palette (the glow added), and on a light one (the glow through
// its darkening program).
void BM_GameplayFrame(benchmark::State& state)
{
    Harness* game = MenuGame();
    if (!game || !IntoPlay(*game)) return state.SkipWithError("play was not reached");
    Palette(state.range(0) ? kLightPalette : kDarkPalette);
    int n = 0;
    VX_TRACE_FRAMES_BEGIN();
    for (auto _ : state) {
        state.PauseTiming();
        KeepTheScene(*game, n++);
        state.ResumeTiming();
        game->Step(1);
    }
    VX_TRACE_FRAMES_END();
    if (State() != kFalling) state.SkipWithError("the scene did not hold");
    Palette(kDarkPalette);
    Label(state);
}
BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(vx_bench::MinTime(2));
BENCHMARK(BM_GameplayFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(vx_bench::MinTime(2))
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
