// One frame of the keyboard remap page with every verb bound three times, and one of the settings
// page, in the real game headless: the layout's input pass and its draw pass run as the menu
// controller runs them, onto a surface, with every text already cached by earlier frames. The
// goals are under 300 us (remap) and 200 us (settings) of CPU a frame.
//
// Closing note: release build, this machine (Mesa's software renderer). Most of a frame is the
// renderer's work behind each draw call (about 30 000 instructions a draw on the main thread),
// and the dearest part of that is the state it stores whenever the shader or the texture changes
// between two draws (33 KB written to fresh memory each time). The remap page drew each row's
// label and then its entries, so every row changed the shader twice and the texture twice: 40
// draws and 26 stores a frame. It now draws every label first, then the key names together, then
// the add and remove marks: 35 draws and 9 stores. Both lists now also draw every row's sprites
// (the highlight's mark, page-turn marks, the entry box) before every row's text, so the font's
// texture and the sprites' are each taken up once: the remap page 33 draws, the settings page 6
// instead of 14. And the case mapping of each key name no longer reads the fifteen locale
// variables one getenv at a time (15 walks of the environment, 7 000 instructions a key name).
// Instructions a frame (callgrind, main thread, the frames alone): remap page 2.77 M before,
// 2.64 M with the locale key, 2.59 M with the passes; settings page 1.47 M before, 1.07 M after.
// CPU a frame, both builds alternating four times at load 44 to 48: remap 458 to 565 us before,
// 389 to 523 us after; settings 206 to 275 us before, 143 to 171 us after. The rest of the remap
// page is its 29 text draws (20 one-letter key names, 7 marks, the prompt): each has its own
// world transform, blend colour and typewriter time, and the text shader reads the element's own
// coordinates (the wave effect's phase), so two of them cannot become one draw without changing
// what either draws. Before the user's locale was kept per thread, every key name's lower-casing
// loaded the system's locale files (38553 us a frame).
//
// Later, instructions a frame (callgrind, main thread, the timed loop alone): remap page 2.59 M
// before, 2.31 M after; settings page 1.070 M before, 1.066 M after. What went: a second look-up
// of each drawn text's typewriter state, an is_numeric call at every draw, twenty script calls in
// every glint_reset, two runner string additions per entry, the conflict status asked of an empty
// list and a palette colour read at every row and entry, and the same entry text measured again
// on every row (once a pass now). Of the remap frame's 2.31 M, 1.05 M is the renderer's flushes
// (29 text draws at about 19 000 instructions each, the batched labels and description at about
// 156 000 each, the state stored at each of the seven changes of texture or shader); most of the
// rest is the text renderer's look-ups through the game's interface: each text's cache key reads
// eight globals out of line (about 170 instructions each) and each look-up is a map call. The
// settings page's frame is almost all the renderer's draws (its triangles' set-up). CPU a frame,
// both builds alternating four times at load 16 to 18: remap 400 to 452 us before, 350 to 459 us
// after; settings 142 to 246 us before, 127 to 208 us after.
//
// Why each text draw is a draw of its own: the text renderer draws a text as the world matrix set
// to the text's place, its shader set, six uniform uploads (animation time, reveal method,
// smoothness, reveal windows, blend colour, effect fields), its vertices copied into the batch and
// the shader reset. The upload calls and the reset each flush, but the batch is empty at the
// uploads; what sends the vertices is the reset. Even kept open, no two of the page's 29 text
// draws could share one: each has its own world matrix, and the key names of a row have the row's
// own blend colour (its fade). The shader reads the vertices in the text's own coordinates (the
// wave effect's phase along x), so the runner cannot move them into place itself and leave the
// matrix as it was. Texture, blend and program are not the cause: the twenty key names share all
// three, and the driver stores new fragment state only at the frame's seven changes of texture or
// program. What the runner did waste, and no longer does: the hidden-quad cull kept what it found
// of only 16 glyph blocks, so the settings page's description was analysed texel by texel every
// frame (about 145 000 instructions); the labels' batch, its top row scrolled off the view, went
// through the clipper triangle by triangle (the triangles wholly off the view are left out now);
// every draw pointed its four attribute arrays again to the same place; each float array upload
// was converted into a new vector. Instructions a frame (callgrind, main thread, the timed loop
// alone): remap page 2.270 M before, 2.167 M after; settings page 1.062 M before, 0.903 M after.
// CPU a frame, both builds alternating twelve times at load 15 to 20: remap 347 to 496 us before
// (median 427), 296 to 452 us after (377); settings 111 to 257 us before (188), 104 to 226 us after
// (178). Neither goal is met firmly at that load. What is left of the remap frame is mostly the
// text renderer's own calls (each text's cache key reads eight globals, about 190 instructions
// each; a map look-up; 14 runner calls a text) and the driver's work behind each of the 29 draws
// (about 14 000 instructions each, the seven stores of fragment state about 37 000 each).
//
// Then the text renderer's reads of globals: a read of the global object went through five calls
// of the general forms (about 170 instructions), and the remap frame makes about a thousand (eight
// per text's cache key, the uniforms' handles, the draw state). The helper layer now finds a
// number or a string in the object's own map itself (about 90). And every built-in call padded its
// sixteen argument slots one value at a time (some 70 instructions of a two-argument call); it
// copies one row of undefined values now. Instructions a frame (callgrind, main thread, the timed
// loop alone): remap page 2.188 M before, 2.091 M after; settings page 0.937 M before, 0.927 M
// after. CPU a frame, both builds alternating twelve times at load 5 to 6: remap 330 to 514 us
// before (median 406), 299 to 421 us after (359); settings 114 to 244 us before (188), 115 to 250
// us after (170). Left: the memory manager's lock at every allocation and free (about 96 000
// instructions a frame in the lock alone), each text's cache key and look-ups through the game's
// interface (about 5 000 instructions a text), and the driver's work behind each draw.
//
// Then the memory manager. Counted with the rasteriser on two threads of its own and the main
// thread's draw pass alone (callgrind --separate-threads=yes, toggled on the page's draw): the remap
// frame is 2.083 M instructions, of which 0.85 M is the driver's draws (its 33 draws at about
// 18 000 each beside the seven fragment-state stores at about 33 000) and about 0.2 M the memory
// manager (some 530 allocations and 530 releases a frame, mostly runner strings). With the
// rasteriser on the main thread too (LP_NUM_THREADS=0) the frames are 4.60 M and 3.67 M, most of
// the difference its pixels. The lock every allocation and release takes was a recursive pthread
// mutex (about 75 instructions a lock and unlock); it is a word of the runner's own now, with a
// futex for contention (about 14, inlined). A release found its page by a sorted search (about 90);
// pages found before are remembered by address. A text's look-up made two strings only to read the
// key once; it writes the key into storage it keeps. Instructions a frame: remap page 2.083 M
// before, 2.006 M with the lock, 1.973 M with the pages, 1.958 M with the key, 1.962 M with the
// unlock's test of its holder; settings page 0.922 M, 0.907 M, 0.902 M, 0.901 M, 0.902 M. CPU a
// frame (the build before the holder's test), both builds alternating eight times on two
// cores at load 7 (one-minute average): remap 358 to 446 us before (median 379), 346 to 448 us
// after (356); settings 140 to 221 us before (190), 149 to 207 us after (184). The remap goal is
// not met firmly at that load: the machine's noise is larger than what went. Left and
// why: of the 46 look-ups a frame (29 drawn texts, 17 measured ones) only the repeated add and
// remove marks share a string, and handing a mark's element to glint_draw instead of its string
// changes what the renderer is asked to draw (the tests read the drawn text from that argument);
// a cache kept from frame to frame would hold elements the collector does not see (nothing the
// game's code can make a root) past the step. A matrix set that flushes is
// drawing the batch before it (the labels), not uploading anything: the text shader's matrices are
// sent once at its shader set. The driver's seven state stores are one per change of texture or
// program in the page's painting order.
//
// Then the work behind the draws, counted as above (callgrind --separate-threads=yes, the main
// thread's timed loop, --zero-before StartKeepRunning and --dump-before FinishKeepRunning, divided
// by the 2000 frames; LP_NUM_THREADS=2). A built-in call from the helper layer pointed at its
// arguments, padded them to the declared count, and the runner copied and padded them again
// (about 415 instructions of some 450 calls a frame): the layer now hands the listed values over
// in one array, which the runner copies once into undefined slots of a size known at compile time
// (a copy of the given count was a call of the library's memcpy, and with it the gain was a
// quarter as large). The hidden-quad cull analysed the description's 24 glyph quads against
// their texels at every frame to narrow them (about 53 000 instructions): a short list met again
// byte for byte, under the same matrix, view, texture contents and fog, now takes what it became
// the last time. Each text draw uploads six uniforms, four of them as the text before left them:
// an upload through a handle that repeats what the uniform holds from the last upload of the same
// form no longer reaches the driver (about 280 instructions each). A label's every glyph was
// found by a binary search of its font (about 100 instructions, a hundred glyphs a frame): a
// character is tried at its offset from the font's first before the search. And the batch
// matched a user vertex format to its shader twice a draw; once now. Instructions a frame: remap
// page 1.962 M before, 1.914 M with the call, 1.861 M with the lists, 1.828 M with the uniforms,
// 1.808 M with the glyphs, 1.802 M with the format; settings page 0.906 M before, 0.790 M after
// (most of the difference the description's remembered list). CPU a frame, the medians of five repetitions,
// both builds alternating six times on three cores at load 7.6 to 8.7: remap 258 to 315 us
// before (median 300), 250 to 301 us after (277); settings 116 to 135 us before (120), 100 to 120
// us after (106). Single runs alternating twenty times at load 10 to 17 spread wider than the
// change (remap 252 to 336 us before and 244 to 336 after).
// Left and why: of the remap frame about 0.85 M is still the driver's (its 33 draws; callgrind
// counts each byte of the seven fragment-state stores' copies as an instruction, so their 230 000
// are a smaller share of the time than of the count). Drawing the button prompt between the key
// names and the marks would save one of the seven stores, but the prompt's box alignment stays
// set for whatever glint draws after it, and the prompt would then have to clear every row's
// marks by its place alone: not done. The globals the text renderer reads (about 800 a frame,
// some 150 instructions each, most of it the global object's map) cannot be kept by address from
// frame to frame: a variable of the global object can be removed and its cell freed. A matrix
// result is a new array each time (an array is a collected object: about 520 instructions to
// make, three a text).
//
// Then the frames' memory. The page's frames run here one after another without a step between
// them, so the game's collector, which runs at its steps, never ran: what the frames left (about
// 78 KB a frame) stayed, the process grew by 155 MB over the 2000 frames, and the driver's blocks
// for each draw came from fresh memory, about 17 pages faulted in a frame (perf: an eighth of the
// frame's samples in the page fault handler, most of them under the driver's state copies). The bench now collects every 64 frames, out of the timing, in
// a step as the game's own steps do: 4 faults a frame, the steps' own among them, and a peak of
// 156 MB instead of 276 MB. And a key code bound on several rows is named once a draw pass
// (get_key_string: 51 000 instructions a frame before, 38 000 after). Release build, both builds
// alternating six times at load 47 to 88: remap page 324 to 341 us of CPU a frame before (median
// 338), 284 to 320 us after (median 289); settings page 115 to 139 us before (124), 118 to 128 us
// after (124). The remap goal is met at that load in five runs of six. Counted by callgrind (main
// thread, the timed loop, the paused steps left out) the remap frame is 1.83 M instructions before
// and 1.84 M after: the key names' 13 000 went, and about one per cent more came, spread over the
// frame's functions alike once the collections run (not traced further); what went is the
// kernel's page faults, which callgrind does not count. The rest is as above: about 0.8 M the
// driver's 33 draws, 29 of them text draws that each need a draw of their own.
//
// Then, on 2026-12-29, what the draws send, counted: a wrapper over every GL entry point counted
// the calls of a run of 2000 frames less those of a run of one. A frame makes 33 glDrawArrays,
// 32 matrix uploads (one a text draw, its own world matrix; one at each built-in program taken up
// after a matrix change), 16 colour uploads (the rows' fades), 5 program and 4 texture changes,
// 12 array pointings and 4 array switches at the 4 changes between the text's vertex layout and the
// built-in one, and 37 state queries. No uniform goes to the driver with the value it holds,
// nothing is bound twice, and the uniform uploads meet an empty batch (the matrix set before them
// has drawn it), so there is nothing sent twice to drop; and no two consecutive text draws have the
// same uniforms, each having its own world matrix. What a draw costs the driver does not hang on
// what changed before it: the same glDrawArrays given a second time at once, nothing changed
// between, added 39 to 50 us a frame for the 29 text draws (four runs of six), about 1.5 us each;
// the five matrices uploaded again (changed and changed back) without a draw added nothing that the
// runs could tell; the text's vertices drawn from a buffer object filled at each draw instead of
// from client memory made the frame 493 to 581 us instead of 289 to 447. Counted by callgrind (main
// thread, the timed loop with its 31 collecting steps), 0.83 M of the frame's 1.88 M instructions
// are the driver's 33 draws, 0.27 M of them the seven fragment-state stores (a 33 KB copy at each
// change of program or texture, counted per byte); perf (the timed loop's samples) puts the
// driver's draws at 39 per cent of the frame, the stores at 12, the text renderer's own work for
// its 29 draws at 35 and the page's layout and labels at the rest. The seven changes follow the
// painting order, which the picture fixes: the rows' sprites, the labels, the key names (the text
// shader), the marks (the text shader with the sprites' texture), the band (drawn over the top
// rows, which scroll under it), the description, the prompt. What went: the text renderer
// multiplied each text's own transform by the world matrix, a built-in call and an array at every
// draw, where the world matrix is the identity (on every menu page) and the product is the
// transform itself; it passes the transform as it is there. Instructions a frame: remap page
// 1.902 M before, 1.875 M after. CPU a frame, both builds alternating twelve times at load 3.3 to
// 4.0: remap 284 to 389 us before (median 292), 285 to 300 us after (291); settings 117 to 124 us
// before (119.5), 116 to 128 us after (120.5); ten more rounds of the remap page at load 3.8 to
// 4.0: 283 to 307 us before (290), 282 to 296 after (290.5). The goal is met at the median at that
// load, by both builds; what went is less than the machine's swing: the build before measured
// 506 to 514 us a frame at load 0.9 and 349 to 368 us a few minutes later, with nothing else
// changed. Left and why: the 33 draws' fixed work in the driver (about 17 000 instructions each
// beside the stores), which only fewer draws would save, and no two of the 29 text draws can be one
// (each has its own world matrix, and the shader reads the vertices in the text's own coordinates);
// the seven stores, which only another painting order would save; and the text renderer's look-ups
// and built-in calls, about 19 built-in calls a text draw.
#include <benchmark/benchmark.h>

#include "bench/support/least_work.h"
#include "tests/game/bench_game.h"

namespace {

using kvl::Value;

constexpr int kCollectEvery = 64;

void Frames(benchmark::State& state, int page, int layout)
{
    game_harness::Harness* game = game_harness::BenchGame();
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    // The start-up makes the menus a few frames in.
    for (int i = 0; i < 60 && !kvl::Truthy(game_harness::Harness::Call("instance_exists", {Value(int(obj::menu_obj))}));
         ++i)
        game->Step(1);
    CInstance* menu = VXKVL_FindInstance(obj::menu_obj);
    if (!menu) {
        state.SkipWithError("the game made no menus");
        return;
    }
    if (page == 19) {
        // Three codes for every verb of the page: its longest rows.
        Value keys = kvl::Get(kvl::Object(obj::input_obj), var::key);
        for (int verb = 0; verb <= 12; ++verb) {
            Value codes = game_harness::Harness::Call("array_create", {Value(0)});
            for (int k = 0; k < 3; ++k)
                game_harness::Harness::Call("array_push", {codes, Value(65 + (verb * 3 + k) % 26)});
            game_harness::Harness::Call("array_set", {keys, Value(verb), codes});
        }
    }
    kvl::Script(menu, menu, scr::create_settings_menu);
    kvl::Set(kvl::Object(obj::menu_obj), var::page, Value(page));
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(0), 0);
    kvl::Set(kvl::Object(obj::menu_obj), var::selected, Value(page == 19 ? 5 : 0), 1);
    game->Step(3);
    const Value surface = game_harness::Harness::Call("surface_create", {Value(320), Value(180)});
    game_harness::Harness::Call("surface_set_target", {surface});
    int frames = 0;
    for (auto _ : state) {
        for (bool input : {true, false}) {
            kvl::Set(kvl::Object(obj::menu_obj), var::input_step, kvl::Bool(input));
            kvl::Script(menu, menu, layout);
        }
        // The game's collector runs at its steps, which the page's frames here are not in: every
        // kCollectEvery frames, out of the timing, a step collects what they left, as the game's
        // own steps would, so that the frames after it take memory back instead of fresh pages.
        if (++frames % kCollectEvery != 0) continue;
        state.PauseTiming();
        game_harness::Harness::Call("surface_reset_target", {});
        game_harness::Harness::Call("gc_collect", {});
        game->Step(1);
        game_harness::Harness::Call("surface_set_target", {surface});
        state.ResumeTiming();
    }
    game_harness::Harness::Call("surface_reset_target", {});
    game_harness::Harness::Call("surface_free", {surface});
}

void BM_RemapPageFrame(benchmark::State& state) { Frames(state, 19, scr::remap_page_layout); }
void BM_SettingsPageFrame(benchmark::State& state) { Frames(state, 15, scr::settings_page_layout); }

}  // namespace

BENCHMARK(BM_RemapPageFrame)->Iterations(vx_bench::Iterations(2000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsPageFrame)->Iterations(vx_bench::Iterations(2000))->Unit(benchmark::kMicrosecond);
