// The update-loop bench: the writer-made update-loop game run by the real runner, headless and
// unpaced, for each form at 10,000 and 30,000 placed instances. Each run prints the process CPU
// time per instance per frame and the time from process start to the first step (the main
// thread's CPU time and the wall clock's, and of that the room's start).
//   bench_update_loop [--frames N] [--rounds R] [--lua DIR]
// (--help or any other argument prints this usage and ends with status 2). With --lua, the same loops in
// the Lua script DIR/bunny.lua run in every round beside the forms, under each of lua5.4,
// luajit -joff and luajit that is installed, and the closing lines give each form's median over
// the rounds with its ratio to each peer's.
// UPDATE_LOOP_KEEP set keeps the game files for profiling.
#include <json-c/json.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/child_process.h"
#include "bench/support/count_argument.h"
#include "tools/gamedata/manifest.h"

namespace {

// "bytecode" is the vars form with its step as bytecode for the interpreter, "kvl" the same step
// written as the game's sources write it, through the helper layer.
const char* const kForms[] = {"empty", "vars", "motion", "gravity", "bytecode", "kvl"};
constexpr int kFormCount = sizeof kForms / sizeof kForms[0];
const int kCounts[] = {10000, 30000};

// The base manifest with `count` instances of object `object` placed at scattered points.
bool BuildGame(int object, int count, const std::string& out, std::string& error)
{
    std::ifstream in(UPDATE_LOOP_MANIFEST);
    std::stringstream text;
    text << in.rdbuf();
    json_object* root = json_tokener_parse(text.str().c_str());
    if (!root) {
        error = "the update-loop manifest is not JSON";
        return false;
    }
    json_object* chunks = json_object_object_get(root, "chunks");
    json_object* instances = nullptr;
    for (size_t i = 0; i < json_object_array_length(chunks); ++i) {
        json_object* c = json_object_array_get_idx(chunks, i);
        if (!std::strcmp(json_object_get_string(json_object_object_get(c, "tag")), "ROOM"))
            instances =
                json_object_object_get(json_object_array_get_idx(json_object_object_get(c, "rooms"), 0), "instances");
    }
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < count; ++i) {
        json_object* inst = json_object_new_object();
        json_object_object_add(inst, "x", json_object_new_int(int(next() % 800)));
        json_object_object_add(inst, "y", json_object_new_int(int(next() % 600)));
        json_object_object_add(inst, "object", json_object_new_int(object));
        json_object_object_add(inst, "id", json_object_new_int(100001 + i));
        json_object_array_add(instances, inst);
    }
    json_object* gen = json_object_array_get_idx(chunks, 0);
    json_object_object_add(gen, "max_instance_id", json_object_new_int(100001 + count));
    std::string manifestText = json_object_to_json_string_ext(root, JSON_C_TO_STRING_PLAIN);
    json_object_put(root);

    gamedata::Manifest m;
    std::vector<uint8_t> file;
    if (!gamedata::ParseManifest(manifestText, ".", m, error) || !gamedata::BuildGameData(m, file, error)) return false;
    std::ofstream os(out, std::ios::binary | std::ios::trunc);
    return bool(os.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size())));
}

// Runs a program, its output read through a pipe, and answers what it printed; *ok says whether it
// ended with status 0.
std::string RunCapture(const std::vector<std::string>& args, int frames, bool* ok = nullptr)
{
    std::string out;
    const bool ended = vx_bench::RunChild(
        args,
        [frames](int fd) {
            dup2(fd, 1);
            close(fd);
            setenv("UPDATE_LOOP_FRAMES", std::to_string(frames).c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // The game counts its start-up on the wall clock from here, the moment it is started.
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            setenv("UPDATE_LOOP_EXEC_NS", std::to_string(int64_t(now.tv_sec) * 1000000000 + now.tv_nsec).c_str(), 1);
        },
        out);
    if (ok) *ok = ended;
    return out;
}

// Runs the game and answers its bench line ("" when it printed none or did not end well: a game
// that fails after its figures, at its end, has not done its work either).
std::string RunGame(const std::string& data, int frames)
{
    bool ok = false;
    std::string out = RunCapture({UPDATE_LOOP_EXE, "-game", data, "-headless", "-unpaced", "-noaudio"}, frames, &ok);
    size_t at = out.find("update_loop form=");
    if (!ok || at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
}

// The number after `key=` in a bench line, or a negative one when the line has none.
double Field(const std::string& line, const char* key)
{
    const std::string k = std::string(" ") + key + "=";
    size_t at = line.find(k);
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + k.size());
}

struct Interpreter {
    const char* name;
    std::vector<std::string> command;
};
const Interpreter kInterpreters[] = {
    {"lua5.4", {"lua5.4"}}, {"luajit_interpreter", {"luajit", "-joff"}}, {"luajit", {"luajit"}}};
constexpr int kInterpreterCount = sizeof kInterpreters / sizeof kInterpreters[0];
// The Lua script's two loops: the plain one is the vars form's body (and the bytecode and kvl
// forms'), the other the gravity form's.
const char* const kLuaForms[] = {"plain", "gravity"};

// The Lua form whose loop is the runner form's, or null for a form with none.
const char* LuaFormOf(const char* form)
{
    if (!std::strcmp(form, "gravity")) return "gravity";
    if (!std::strcmp(form, "vars") || !std::strcmp(form, "bytecode") || !std::strcmp(form, "kvl")) return "plain";
    return nullptr;
}

// The same loop in Lua from the script in `luaDir` (bunny.lua) under one interpreter: ns per
// update, or a negative figure when the interpreter is not installed.
double RunLua(const std::string& luaDir, const Interpreter& in, const char* form, int count, int frames)
{
    std::vector<std::string> args = in.command;
    args.insert(args.end(), {luaDir + "/bunny.lua", std::to_string(count), std::to_string(frames), form});
    std::string out = RunCapture(args, frames);
    size_t at = out.find(": ");
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + 2);
}

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int Usage()
{
    std::fprintf(stderr, "usage: bench_update_loop [--frames N] [--rounds R] [--lua DIR]\n");
    return 2;
}

int Count(const char* text) { return vx_bench::CountArgument(text, 1000000); }

}  // namespace

int main(int argc, char** argv)
{
    int frames = 1000;
    int rounds = 3;
    std::string luaDir;
    for (int i = 1; i < argc; ++i) {
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!std::strcmp(argv[i], "--frames") && value && (frames = Count(value))) ++i;
        else if (!std::strcmp(argv[i], "--rounds") && value && (rounds = Count(value))) ++i;
        else if (!std::strcmp(argv[i], "--lua") && value) luaDir = argv[++i];
        else return Usage();
    }
    char dir[] = "/tmp/update_loop_XXXXXX";
    if (!mkdtemp(dir)) return 1;
    for (int count : kCounts) {
        std::string data[kFormCount];
        for (int form = 0; form < kFormCount; ++form) {
            std::string error;
            data[form] = std::string(dir) + "/" + kForms[form] + "_" + std::to_string(count) + ".ios";
            if (!BuildGame(form + 1, count, data[form], error)) {
                std::fprintf(stderr, "update_loop: %s\n", error.c_str());
                return 1;
            }
        }
        // Every round runs each form and each peer once, so that a burst of another guest's work
        // on the shared machine falls on all of them alike; the medians over rounds are compared.
        std::vector<double> runner[kFormCount], startWall[kFormCount], roomWall[kFormCount];
        std::vector<double> lua[2][kInterpreterCount];
        for (int round = 0; round < rounds; ++round) {
            for (int form = 0; form < kFormCount; ++form) {
                std::string line = RunGame(data[form], frames);
                if (line.empty()) {
                    // No medians of what is left: a failed run ends the bench.
                    std::fprintf(stderr, "update_loop: the %s game at %d did not run to its end\n", kForms[form],
                                 count);
                    if (!std::getenv("UPDATE_LOOP_KEEP"))
                        for (const std::string& d : data) std::remove(d.c_str());
                    rmdir(dir);
                    return 1;
                }
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
                runner[form].push_back(Field(line, "median_span_ns"));
                startWall[form].push_back(Field(line, "start_wall_ms"));
                roomWall[form].push_back(Field(line, "room_start_wall_ms"));
            }
            if (luaDir.empty()) continue;
            for (int f = 0; f < 2; ++f) {
                std::string line =
                    std::string("update_loop lua form=") + kLuaForms[f] + " instances=" + std::to_string(count);
                for (int i = 0; i < kInterpreterCount; ++i) {
                    double ns = RunLua(luaDir, kInterpreters[i], kLuaForms[f], count, frames);
                    if (ns < 0) continue;
                    lua[f][i].push_back(ns);
                    char figure[64];
                    std::snprintf(figure, sizeof figure, " %s_ns=%.2f", kInterpreters[i].name, ns);
                    line += figure;
                }
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            }
        }
        // The medians over the rounds, and each runner form against the peers' loop of its body.
        for (int form = 0; form < kFormCount; ++form) {
            const double mine = Median(runner[form]);
            std::string line = std::string("update_loop median form=") + kForms[form] +
                               " instances=" + std::to_string(count) + " rounds=" + std::to_string(runner[form].size());
            char figure[96];
            std::snprintf(figure, sizeof figure, " ns=%.2f start_wall_ms=%.1f room_start_wall_ms=%.1f", mine,
                          Median(startWall[form]), Median(roomWall[form]));
            line += figure;
            const char* luaForm = LuaFormOf(kForms[form]);
            for (int i = 0; luaForm && i < kInterpreterCount; ++i) {
                const double peer = Median(lua[std::strcmp(luaForm, "plain") ? 1 : 0][i]);
                if (peer <= 0 || mine < 0) continue;
                std::snprintf(figure, sizeof figure, " %s_ns=%.2f ratio_to_%s=%.2f", kInterpreters[i].name, peer,
                              kInterpreters[i].name, mine / peer);
                line += figure;
            }
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
        if (!std::getenv("UPDATE_LOOP_KEEP"))
            for (const std::string& d : data) std::remove(d.c_str());
    }
    if (!std::getenv("UPDATE_LOOP_KEEP")) rmdir(dir);
    else std::printf("games kept in %s\n", dir);
    return 0;
}

// Where a start-up goes, off screen (the example game, -headless -unpaced -noaudio, its
// -profiledump table; medians of 40 interleaved runs at load 33 on two cores, wall/CPU ms):
// before main 4.0 CPU (loading and relocating the linked libraries), SDL's open 6.5 (its four
// dozen libraries, bound under the loader's lock), the GL driver's load 32.5/27.4 on its own
// thread (ld.so's symbol lookups and the kernel's page faults for the driver and its compiler
// library, about 40% each; the driver's configuration files parsed twice; its processor probe,
// which moves the thread onto every core in turn, so that on a loaded machine its wall time runs
// well past its CPU time), the context 6.7 (the driver's own set-up), then the load, the room's
// start and the first frame's set-up, about 3 together. The modules and the game file (about
// 4) and the controllers' scan run beside the driver's load. From the process's start to the
// first step: 58.3 -> 54.8 ms at load 33 (about 44 ms at load 12), after the controllers moved
// beside the driver's load, vorbisfile and FreeType were opened when first used instead of
// linked (six objects fewer to load and to search for each of the driver's symbols) and the
// profiler's clock stopped spinning inside the last phase. What is left is the driver's: its
// load and its context are one chain with SDL's open (the loader's lock orders the opens, and the
// context needs the driver), and nothing on the main thread before the window is worth moving.
// A paced run waits a whole frame (33 ms at the example's speed of 30) between the room's start
// and its first step: the frame routine paces the first frame from the main loop's start. This
// bench's own games, at load 35: 10,000 instances 74-76 ms to the first step, 30,000 instances'
// room start 28-30 ms (the medians of the main forms over 5 rounds).
// The next session (-profiledump's table of the example, medians of interleaved runs whose order
// alternates each round: a run started just after another big GL process exits is slower, and a
// fixed order put that on one side): a program that does nothing but what the start-up cannot
// leave out (SDL opened privately, its off-screen video, the GL driver, a hidden window and a
// context; built apart, not kept) takes 50-51 ms at load 23-29 and 54-56 at load 12, of which the
// driver's load is 34 and the context 11-12, against the example's 57-60: the runner's own part
// of its start-up is the few ms of its linked libraries before main, the load (1.4), the room's
// start (0.9) and the way to the first step (0.5), so the 50 ms goal lies below what the driver
// alone costs on this machine. PCRE, utf8proc, libjpeg and giflib are opened at first use now
// instead of linked (the dynamic loader's instructions at a start 12.07 -> 11.70 M under
// callgrind, the example's start to the first step 58.3 -> 57.1 and 60.5 -> 56.2 ms in two sets
// of 40 rounds at load 23-29, the driver's thread 34.4 -> 33.7 ms wall, 29.6 -> 29.2 CPU; at load
// 11-14 with a fixed order 63.7 -> 63.4). Tried and dropped: a helper thread that watched the
// loader's list (dl_iterate_phdr) and had the kernel back each new library's writable segment
// (MADV_POPULATE_WRITE, from the top down in 4 KB to 1 MB pieces, so that the relocation's
// copy-on-write faults, a quarter of the driver's load, fell on another core): the driver's thread
// spent 24.9 -> 18.3 ms CPU but no less wall time (28.7 -> 28.6, and 34.2 -> 37.5 in another
// set), since its mmaps then waited for the populate's hold of the address space's lock and its
// faults for the pages under copy, and the main thread's own allocations waited too. Loading the
// driver with nothing beside it on the main thread (the controllers, the modules and the game file
// after it) measured 56.4 -> 54.5 in one set of 30 and 60.2 -> 65.2 in the next: no difference the
// noise lets through. The huge tables' pages backed at once at their allocation (or by the
// populate helper) instead of at their first write, which after a first read is a copy of the huge
// zero page with a shootdown on every core: the 30,000-instance room start 29.0 -> 25.1 ms wall in
// one set, 22.0 -> 25.5 and 26.4 -> 27.2 in the next; dropped. Where the 30,000-instance room start
// goes (vars form, perf at 15 kHz): 70% of its main-thread samples are page faults, 646 of 737 of
// them the first writes to the tables' huge pages (the global object container's two maps 47%, the
// layers' element map 33%, the collector's root table 20%), slow on this virtual machine where the
// host backs the guest's memory at its first use; under callgrind (empty form) 50.7 M instructions in
// StartGame, spread thinly (the room's placing 6.0 M of its own, the collector's registration
// 4.9 M, the instance's making 4.7 M, the root run 3.6 M, the layers' insertion 3.5 M). Its start
// now: 23-28 ms wall, 20-21 ms main-thread CPU (medians of 20 rounds, vars, kvl and gravity forms,
// load 17-22), the 10,000-instance game 69-71 ms from its start to its first step.
//
// The heap backed while the driver loads. Why the gravity form's room start had looked dearer: it
// is not. Its objects do at creation what the vars form's do (the create event writes the two own
// variables vx and vy, the first of them making the instance's variable map), and under callgrind
// StartGame is 78.43 M instructions for gravity against 78.41 M for vars at 30,000 instances; the
// main-thread CPU medians are the same (23.4 and 23.4 ms, ten alternating rounds at load 37-39)
// and so, within the spread, are the wall ones (33.2 and 34.0). The motion form is the cheaper
// one: its create event writes built-in fields, so no instance has a variable map (10,984 page
// faults in its whole run against 12,055 for vars). What the main thread's start took that it
// need not: the heap grows by some 30 MB from the window's making to the first step at 30,000
// instances (25 MB for the empty form, 10 MB for the example game: mallinfo2), and every page of
// it was faulted in on that road, one by one (the load's room records, the driver's context and
// frame buffers, the application surface, the variable maps' bucket pages), while the same thread
// had just waited 20-30 ms for the driver's load with nothing to do. Now the runner says, once
// the game file is read, how much heap the start should take (4 MB, 16 bytes a pixel of the
// window, 12 times the file's length, kept under the allocator's map threshold), and the
// off-screen host spends its wait touching that much of the heap's top, advised into huge pages,
// one huge page at a time while the driver still loads; freed, it stays the heap's top, which the
// next blocks are carved from (runner/core/heap_ahead.h). The whole run's page faults at 30,000
// (vars) 11,200 -> 5,870; the backing costs the waiting thread 2-3 ms of CPU for 24 MB (in small
// pages it was 14-15 ms, 6,144 faults, longer than some waits: dropped). The room start at 30,000,
// ten alternating rounds at load 37-39, main-thread CPU / wall medians: vars 23.4 / 34.0 -> 19.1 /
// 25.8, kvl 22.1 / 29.2 -> 19.1 / 24.0, gravity 23.4 / 33.2 -> 19.0 / 25.0, motion 20.4 / 24.0 ->
// 15.9 / 21.2; eight rounds at load 41-43: vars 25.7 / 43.0 -> 18.5 / 37.6, kvl 24.5 / 44.2 -> 20.9
// / 35.0, gravity 24.0 / 44.8 -> 18.9 / 36.8, motion 22.8 / 43.2 -> 18.0 / 37.5; this bench, three
// rounds of 300 frames each build at load 43-46: 30,000 vars 20.5 -> 16.0, kvl 23.8 -> 20.0,
// gravity 27.1 -> 17.6, motion 19.1 -> 20.7, and at 10,000 12-13 -> 7-8 ms. The example game (40
// alternating rounds at load 25, the start-up table's wall figures less the driver's own thread and
// the first frame): 52.2 -> 51.3 ms (20 rounds: 53.9 -> 51.8); the window and context 7.2 -> 5.6,
// the load 1.5 -> 0.8, the room start 0.8 -> 0.3, the way to the first step 0.5 -> 0.4, but the wait
// 25.9 -> 27.9, the backing's 1.9 ms of CPU inside it and the driver's thread 33.1 -> 33.9 ms wall.
// The 50 ms goal is still below this machine's chain: SDL's open and video (6.5-7), the driver's
// load (28-33 on its own thread), the context (52.7 M instructions on the main thread, 42.9 M of
// them the driver's own set-up inside eglCreateContext) and then the runner's road (now about 2).
// Before main: the loader's own start is 1.8 M cycles, 2,201 symbol relocations and 7,024 relative
// ones (LD_DEBUG=statistics), nine linked objects; nothing there worth moving. Tried and dropped:
// 32 MB and more backed (the allocator maps such a block apart and gives it back when freed: the
// faults stayed at 11,700); 8 MB instead of 4 for the context's part (the example's way to the
// first step 0.4 -> 0.1 ms, its sum 58.2 -> 59.5 in 40 rounds at load 31: no difference the noise
// lets through).
//
// The step's moves (callgrind, 10,000 instances, 100 frames, instructions per instance-frame; the
// runner's own loop, RunHeldRow, 6-9 beside each, as its fetching choice falls). A write of x or y
// that follows one of the same walk is now its equality test and the store: the first move notes
// the walk's number in the instance (i_movenoted) once its previous position is stored, its box
// marked and it is found to take part in no collisions, and whatever ends one of those forgets the
// note. The step: vars 82.0 -> 74.0, gravity 89.6 -> 80.6, kvl 118.1 -> 117.1; motion (whose moves
// are the motion pass's) 20.0 and the pass 32.3 unchanged; the whole run less the empty form's,
// vars 93.1 -> 86.5 and kvl 127.8 -> 128.9 (the row's loop took its fetching form in that run,
// about 2 more). Medians of ten alternating runs of each build, 2,000 frames, pinned to two cores,
// load 12-36: vars 7.43 -> 7.00 ns (10,000) and 7.52 -> 7.25 (30,000), kvl 10.21 -> 10.30 and 10.07
// -> 10.32; twelve each at load 9-18: vars 7.65 -> 7.06 and 7.35 -> 7.00, kvl 9.91 -> 10.22 and
// 10.23 -> 10.17. The spread between runs (a run falls on a slow or a fast core, 5.0 or 7.5 ns for
// vars) is as large as kvl's change. Through the helper layer the note saves little: the second
// move's test is not folded away, as the kinds of the temporaries join between the two writes, and
// the first move pays the note's test and store. Tried and dropped: the note tested before the
// equality test (vars 69.0, kvl 116.1, gravity 76.6), which stored a minus zero over a zero where a
// move to where it is stores nothing, and had the compiler place all that follows the first move in
// the cold section; -ftracer on the kvl source (kvl 118.1 -> 117.1, the joins stay). What is left,
// for vars (74): the self test (6), the two own-variable reads with x and y (9 each), the first
// move (22: its equality test, the note's test and store, the previous position's stamp and store,
// the box's mark and the collision test), the second (7), the bounds (11) and the frame with its
// two saved registers (8, the return among them).
//
// What the start figures measure: room_start_ms is the main thread's CPU time and
// room_start_wall_ms the wall clock's from the game-start script (run inside the game's
// preparation) to the first begin step, so besides the room's start (Run_Start) they hold the
// rest of the preparation and the way to the first step, which takes in the first frame's start
// (the driver's back buffer for the window, two 1.9 MB buffers zeroed). The room's start itself
// makes the 800x600 application surface and its depth buffer, another 3.8 MB the driver zeroes
// (about 2.5 ms of its page faults). Their spread from run to run: on cores pinned for the bench
// with another build on them the medians were 28-45 ms wall and 9-15 CPU at load 13-15, on the
// same cores left quiet 20-27 wall and 17-22 CPU at load 10-13 (15 rounds: empty 20.0/17.4, vars
// 21.5/19.4, motion 24.6/19.7, gravity 24.8/21.7, bytecode 26.8/22.3, kvl 23.7/20.8). Even quiet,
// about one run in eight loses some 45 ms of wall time that no figure inside the guest shows
// (no steal time on the pinned cores, the main thread neither preempted nor asleep for more than
// a few ms in a trace of the scheduler's switches), and the main thread's CPU for the same room
// runs anywhere from 12 to 33 ms: the guest's balloon reports its free memory to the host (free
// page reporting is on), so the first touch of a fresh huge page may well cost the
// host's faults as well as the guest's. Where the quiet start goes (vars, perf at 10 kHz over 3
// runs, the room's start about 18 ms): page faults 26% (the driver's zeroing above, the tables'
// huge pages, the variable maps), the layers' two element maps about 2.4 ms, the collector's
// object container 1.7 ms, the create events' first variables 1.4 ms, the wakes of the memory
// helpers 0.8 ms; under callgrind 78.4 M instructions in StartGame (2,600 an instance: the
// placing 42.0 M, the create events 28.6 M, of which the two first variable writes 23.5 M).
// Tried and dropped: the placed instances entered in the object container's two tables once the
// placing ends, each table filled in the order of its places by a counting sort, as the
// collector's root tables are: StartGame 78.4 -> 84.7 M instructions, the simulated first-level
// read misses 97 K -> 69 K but the last-level ones the same 31.6 K (the table is fresh memory:
// every line is missed once in any order), and no difference in the medians of 14 alternating
// rounds (load 10-13). The memory helpers (the block-ahead one above all) kept off the core of
// the thread that started them: in one traced run the block-ahead helper and the placing main
// thread took turns a scheduler tick at a time on one core for over 30 ms while the two other
// cores stood idle, but in 24 traced runs of each build it never came back (the main thread lost
// at most 8 ms to the process's own threads in any run) and the medians did not move on three
// cores or on two. The example game from its start to its first step (20 alternating runs at load
// 15-17, the start-up table's wall figures less the driver's own thread and the first frame):
// 47.2 and 49.0 ms for two builds of the same code; video 5.6-6.5, the modules 3.3-6.3 beside the
// driver's load, waiting for it 21-23, the window and context 7.1-7.3, and the runner's own road
// after the driver about 3.9 (game file 0.9, graphics 0.4, load 1.4, room start 0.7, the way to
// the first step 0.5). Before main, 2.6 M instructions, 91% of them the dynamic loader's
// relocations; the executable's own relative relocations are 5,946 (57 KB of read-only data after
// them), so building it position-dependent would save next to nothing.
//
// Where a frame of the vars form goes now (callgrind, 10,000 instances, 200 frames, instructions
// per instance-frame): the frame's work, DoAStep, 85.8: the step's body 74.0, the held row around
// it 8.5 (the item and the one fetched ahead, the relative and error flags stored, the call, the
// life counter's test), the collector 1.8, and everything else that visits instances or runs once
// a frame (the start walk 0.28, the motion pass 0.12, the mouse, the pads, the networking and the
// list updates) about 1.5; outside DoAStep the frame adds 1.2 thousand instructions in all. The
// empty form: 13.6, of it the row 8.4 and its body's return 1, the collector 2.7. No pass of this
// frame visits instances that have no event of its kind: the alarm, mouse and other passes go by
// the objects' event lists (150 instructions a frame or fewer each), the motion pass and the start
// walk by their records of movers and of instances in need of a visit. On time, the empty form at 1,000, 3,000, 10,000 and 30,000 instances (medians
// of 3-5 runs, load 7-15): 7.47, 3.95, 2.82, 2.51 ns, a slope of 2.36 ns an instance and 4.4 us a
// frame fixed (0.44 ns an instance at 10,000), of which three system calls (two polls by the pads'
// update of SDL's device list, the clock's read of the thread's CPU time) are about 1 us. On this
// machine a loop that calls an empty function through a pointer spends 2.0 ns a call (a direct
// call 1.5-2.2; a stand-alone loop, one core): the empty form's row is that call and 0.3 more. The
// vars form costs as much an instance at 1,000 instances, all of it in the core's own cache, as at
// 10,000 and 30,000 (its slope about 10 ns at load 10-15, 4.8 ns above the empty form's at 1,000
// and 3.9 at 10,000): the step does not wait on memory, it is its instructions, some 86 an instance
// in about 20 cycles at 2.95 GHz on a quiet core, over four a cycle, with some 30 loads and 11
// stores. 5 ns (15 cycles) would need a quarter of them gone; what would remove that many lies
// outside the frame and the variable paths: an own variable's cell in the instance rather than
// behind a pointer (the object base's map), the self test made once for a row rather than in each
// body (the compiled code's convention), the row's two flag stores (every writer of those flags,
// in eight places of the core, builtins, interpreter and debugger, would have to stop the row).
// Tried and dropped: the row with no flag stores (a measurement only, not sound as it stands):
// empty 2.11 -> 2.00 ns, vars 7.75 -> 7.57 (medians of 15 and 21 alternating runs, 10,000
// instances, load 5-18, where single runs spread from 5.4 to 10.3). The collision lists' mark of a
// move taken out of line, into a cold function the x or y write of an instance in collisions calls,
// the flags read once and written back with the box's mark: the vars body 74.0 -> 72.0 (one saved
// register fewer, y read once, the flags' second read gone), gravity 80.6 -> 79.6, but kvl 117.1 ->
// 123.1, as the compiler then placed all that follows the first move in the cold section (without
// the cold attribute: vars 74.0, kvl 119.1); vars 7.55 -> 7.52 ns at 10,000 (25 alternating runs)
// and 7.91 -> 6.72 at 30,000 (15), both inside the spread. The flags' or and test in a register
// instead of the second read: vars 7.75 -> 7.61, the same spread. perf (5 kHz, the vars game's
// process, 10,000 instances, 3,000 frames, start-up included; load 10): the step 48.5%,
// VXObjectBase::Mark4GC 4.6, RunHeldRow<false> 2.7, RunHeldRow<true> 2.3, exc_page_fault 1.4,
// next_uptodate_folio 1.2, _raw_spin_unlock_irqrestore 1.0, _dl_lookup_symbol_x 1.0,
// GCObjectContainer::Mark4GC 0.9, do_lookup_x 0.8; with the out-of-line mark: the step 47.7,
// Mark4GC 2.6, RunHeldRow<true> 2.2, RunHeldRow<false> 1.6, next_uptodate_folio 1.5,
// _raw_spin_unlock_irqrestore 1.4, exc_page_fault 1.4, MarkAndSweepGen 1.3, do_lookup_x 1.1,
// _dl_relocate_object 1.0. From 0.4 s on (the frames alone, 8,000 of them): the step 68.4%, the
// rows 4.1 and 2.0, __vdso_gettimeofday 0.9, _raw_spin_unlock_irqrestore 0.6, DoAStep 0.5,
// next_uptodate_folio 0.5, do_sys_poll 0.4, the rasteriser's code 0.35, do_syscall_64 0.3.
//
// What the helper layer adds to the same step (callgrind, 10,000 instances, 100 frames, the step's
// instructions per instance-frame): kvl 117.1 against vars 74.0 at the start of this round. Its own
// paths were already the vars form's (the self test once, the fields and own variables read and
// written in place, the bounds with one compare for the false outcome); the 43 more were the
// frame (9: the caller's link read and kept, the name, the line, the head set and given back;
// 108.1 without it), the values' releases at the end and the unwinding that needs their kinds and
// numbers kept where a landing pad finds them (6 more, and x and y kept in memory, not registers:
// 102.1 with a trivial destructor), and, above all, kinds that were no longer known: self's test
// in the body joined its other outcome (every read through the general forms, any kind) to every
// access after it, and so did the general form of each operator, whose result could be any kind,
// so x's and y's kinds were tested again before each write, each comparison and each release,
// kept in four more saved registers, and the second move's test of the walk's note stayed. Now an
// event's body is compiled twice, for a self read in place (tested once, where the event is
// entered) and cold for any other, and a real's sum or difference with any value is a real out of
// line too (only the number comes back): kvl 117.1 -> 106.0, vars 74.0 unchanged; neither alone
// is enough (the body's copies alone 116.1, the operators alone 117.1). Wall time, each run pinned
// to one core (on three, a run falls on a fast or a slow core, 7 or 11 ns for kvl), medians of nine
// alternating runs of each build, 2,000 frames, load 6-7: kvl 7.48 -> 6.91 ns (10,000) and 7.56 ->
// 6.89 (30,000), vars 5.66 -> 5.83 and 5.30 -> 5.20 (the same code). Left of the 32: the frame
// (9), four more saved registers (8, with their restores), x and y kept in general registers and
// copied there and back for each use (their payloads are integer words in the value, 10), and the
// loads of the bounds. Perf (cpu-clock) before: a third of the kvl step's samples at the first
// move's equality test, which waited on x's trip through the stack; vars had a sixth there.
// Tried and dropped: -ftracer and longer jump threading on the kvl source (110.1 with modest
// limits, 116.1 with large ones: the joins move, they do not go); the value's payload copied as
// a double instead of as a word (118.1: the unwinding keeps it in memory either way).
//
// The held row with its body inline (callgrind, 10,000 instances, 200 frames, instructions per
// instance-frame). A compiled event now hands the runner a row of its own (runner/instance/
// event_row.h): the runner's loop, flag stores, life test and fetching choice, with the body inline
// and, since every entry of a held row is a live instance, only the fields' marks tested of self.
// The helper layer's KVL_EVENT makes it; the vars form has one written out as generated code
// would. vars: the step 74.0 and the runner's row 6.1 -> 77.1 for both (the frame and its two
// saved registers and the self test gone, but x and y now kept in memory across the loop, as the
// collision mark's call is in it, and the row's fetching test added); the whole run 560.4 M ->
// 550.8 M (-4.8 an instance-frame). kvl: 106.0 and 5.3 -> 95.1 (625.7 M -> 587.2 M, -19.3); with the
// row making the bodies' stack-trace frame once, each body only linking and unlinking it, 91.7
// (577.3 M, -4.9 more). Wall time, medians of alternating runs of the two builds, 2,000 frames, one
// core: at load 13-17, nine rounds, kvl 10.54 -> 8.26 ns (10,000) and 10.00 -> 7.73 (30,000), vars
// 7.93 -> 8.34 and 7.44 -> 7.25; vars at 10,000 again, 21 rounds, 8.11 -> 8.41, and 15 rounds at
// load 14, 7.67 -> 7.74; eleven rounds at load 6-12, kvl 11.22 -> 9.59 and 10.13 -> 8.45, vars
// 7.52 -> 7.50 and 7.68 -> 7.88: the vars form's change lies inside the spread (single runs 5.3 to
// 10.8), the kvl form's well outside it. The bench itself (five rounds, load 13-16): vars 7.52 and 7.95,
// kvl 6.82 and 9.34, LuaJIT 4.86 and 5.19 ns at 10,000 and 30,000. Perf (cpu-clock, 10 kHz, one
// run of 2,000 frames at 10,000, start-up included, load 15): before, vars: the step 38.6%,
// clear_page_erms 6.4, RunHeldRow<true> 2.7, exc_page_fault 2.0, VXObjectBase::Mark4GC 1.7,
// next_uptodate_folio 1.7, do_lookup_x 1.3, _dl_relocate_object 1.3, RunHeldRow<false> 1.2,
// _raw_spin_unlock_irqrestore 1.0; kvl: the step 47.1, RunHeldRow<true> 1.8, do_lookup_x 1.7,
// Mark4GC 1.6, next_uptodate_folio 1.6, exc_page_fault 1.5, _dl_relocate_object 1.4,
// MarkAndSweepGen 1.1, _dl_lookup_symbol_x 1.0, RunHeldRow<false> 1.0. After, vars: the row 44.1,
// Mark4GC 2.3, CollectorFinish 1.8, do_lookup_x 1.7, next_uptodate_folio 1.7, exc_page_fault 1.5,
// _dl_relocate_object 1.3, _raw_spin_unlock_irqrestore 1.3, MarkAndSweepGen 1.1,
// GCObjectContainer::Mark4GC 0.8; kvl: the row 48.1, Mark4GC 2.1, exc_page_fault 1.4,
// next_uptodate_folio 1.4, do_lookup_x 1.3, _raw_spin_unlock_irqrestore 1.0, _dl_relocate_object
// 1.0, CollectorFinish 1.0, _dl_lookup_symbol_x 0.9, MarkAndSweepGen 0.7. 5 ns is still not met by
// either form at 10,000: what is left of vars (77) is the first move (24), the two reads with x
// and y (22, four of them the stores that keep x and y in memory), the bounds (10), the second
// move (7), the row (8: the item, its fetch in half the frames and the fetching test, the two flag
// stores, the marks' test) and the loop (5); kvl adds the frame's link and unlink (3), a value copied each round and
// x and y kept twice. Tried and dropped: the loop's two fetching forms as two copies instead of a
// test (the compiler then left the value's operator+= out of line in the kvl row: 147 and 32 for
// the call); the vars row calling its body out of line but directly (the body 69.0, the row 14.2:
// 560.3 M, as before the change, and 7.95 ns against 7.67 and 7.74 in the same 15 rounds); the
// collision mark's test marked unlikely, for x and y to stay in registers (vars 77.8, kvl 91.5: the
// spills stay). Found on the way: inside the row's loop the compiler had left WalkFetch a call of
// its own and then dropped it, prefetch and all, as a call with no effect; it is always inline now.
//
// The helper layer's share again (callgrind, 10,000 instances, 100 frames, the row's instructions
// per instance-frame, its body inline): kvl 92.0 -> 91.3 with the frame holding only the frame it
// linked (its two pointers had been copied to the stack on every pass, where the unwinding finds
// them), -> 89.8 with Less deciding every pair of plain reals itself (a difference that is not a
// number is never smaller, the epsilon being above zero) and Greater handing such a pair to the
// general form as the two numbers: both had handed it the values' words, and for that cold path
// the step stored x's and y's payloads beside their doubles on every pass. Another link of the
// same code gave 89.1: the layout's jumps move by that much from one link to the next. vars 76.2,
// the same code. Wall time, medians of five alternating runs of each build, 2,000 frames, one
// core: at load 50-54, kvl 8.38 -> 8.14 ns (10,000) and 8.72 -> 8.49 (30,000), vars 7.35 and 7.72,
// 7.50 and 7.57 for the same code; at load 12-20, kvl 8.45 -> 8.19 and 7.52 -> 7.78, vars 7.17 and
// 7.43, 7.37 and 6.98: inside the spread. The bench itself (three rounds, load 9-11): vars 7.46
// and 7.50, kvl 8.13 and 8.48, LuaJIT 4.52 and 3.57 ns at 10,000 and 30,000. This guest has no hardware counters (perf stat: cycles
// and instructions not supported), so no IPC. Perf (cpu-clock, 10 kHz, one run of 2,000 frames,
// start-up included, load 50): before, vars: the row 44.5%, VXObjectBase::Mark4GC 2.2, do_lookup_x
// 1.8, exc_page_fault 1.7, next_uptodate_folio 1.6, _dl_relocate_object 1.2,
// _raw_spin_unlock_irqrestore 1.2, MarkAndSweepGen 0.9, __list_del_entry_valid_or_report 0.9,
// _dl_lookup_symbol_x 0.9; kvl: the row 47.5, Mark4GC 2.0, clear_page_erms 1.9,
// next_uptodate_folio 1.8, do_lookup_x 1.7, exc_page_fault 1.6, _dl_relocate_object 1.3,
// _raw_spin_unlock_irqrestore 1.2, MarkAndSweepGen 1.0, _dl_lookup_symbol_x 0.9. After, vars (the
// same code): the row 46.4, Mark4GC 2.2, next_uptodate_folio 1.7, _dl_relocate_object 1.6,
// do_lookup_x 1.4, exc_page_fault 1.2, _raw_spin_unlock_irqrestore 1.1,
// __list_del_entry_valid_or_report 1.0, MarkAndSweepGen 0.9, CollectorFinish 0.9; kvl: the row
// 50.2, Mark4GC 1.9, exc_page_fault 1.7, next_uptodate_folio 1.7, do_lookup_x 1.4,
// _raw_spin_unlock_irqrestore 1.3, _dl_relocate_object 1.0, MarkAndSweepGen 0.9,
// GCObjectContainer::Mark4GC 0.7, _dl_lookup_symbol_x 0.7. Measured and dropped: the collision
// mark's call taken out of the move altogether (a measurement only, of what its call costs the
// loop's registers): vars 76.2 -> 73.4, kvl 92.0 -> 87.5, the most that keeping x and y in
// registers across it could give; the mark and Instance_StaysPut declared not to throw: vars 76.9,
// kvl 91.7 (the unwinding is not what keeps x and y in memory); the fields' marks tested once for
// the row, with the event function for each entry while they do not hold: vars 78.5, kvl 116.8
// (with the second loop beside it the compiler allocated the first worse); the frame holding
// nothing and unlinking the head: 91.3, as with one pointer; Get's payload copied as a double:
// 91.9; Less handing its pairs whose difference is not a number to the general form as numbers,
// as Greater does: 94.8. 5 ns is not met: it needs some 50 instructions, and what is left of vars
// is as the last round found it.
//
// The round after (callgrind, 10,000 instances, 400 frames less 200, the whole process per
// instance-frame): the kvl row's frame is linked once for the row instead of around each body
// (the uncaught-exception path unlinks it while the handler runs): kvl 92.5 -> 88.8; vars 79.9,
// its code unchanged. The same bunnies' loop under LuaJIT (bunny.lua plain, under callgrind the
// same way) runs 44.2 instructions a bunny against the vars form's 77.2 in its row (96% of the
// frame's): the 1.7 ratio of the wall figures (3.1 against 5.2-5.4 ns on a quiet core), so both
// run at about the same rate and the gap is instructions. Some 33 of ours are work a table of
// bunnies has no need of: the first move's previous-position stamp, box mark, collision test and
// note (17), x and y stored as floats (8), the move's test of a write that changes nothing (4-5),
// the row's two flag stores and life test (5). Measured and dropped: the cells of the own-variable
// cache fetched ahead, for the instance at half the distance of the instance lines: vars 5.75-6.64
// -> 6.16-7.60 ns, kvl the same (six alternating runs, load 2-3); the step waits on neither. The
// move's note tested before its equality test, so that a later write in the walk is the store
// alone: 79.85 -> 79.18, with the common path then laid out in the cold section. perf (cpu-clock,
// 5 kHz, vars, 20,000 frames, load 0.4): the row 86.4%, __vdso_gettimeofday 0.8, DoAStep 0.7,
// _raw_spin_unlock_irqrestore 0.7, do_syscall_64 0.4, do_lookup_x 0.3, do_sys_poll 0.3,
// next_uptodate_folio 0.2, Pass_RaiseForList 0.2, _dl_relocate_object 0.2. The example's start,
// tried and dropped (both as measurements only, built apart): the driver's display opened and set
// up on a thread started before main, ahead of SDL's open (SDL's own load of the driver then
// found it loaded: its thread 34.5 -> 4.0 ms), but SDL's open waited on the loader's lock
// through the driver's (video 7.8 -> 35-37 ms), and the start to the first step came out no
// shorter (ten alternating rounds, load 0.4-0.7: 51.3-72.4 before, 54.6-68.0 and 58.2-71.2 for
// two ways of opening the display); the C++ runtime linked into the executable: before main
// 3.6-6.4 -> 3.9-6.4 ms CPU, the start 45.3-75.9 -> 45.8-69.3 (15 alternating rounds, load 1.4).
