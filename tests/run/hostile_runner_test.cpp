// labels: gamedata runner
// links: vx_gamedata_writer
// Hostile game data through the runner itself: the real process on writer-made files (among them
// sizes, places and code indices the runner cannot hold, and a family of 99,999 objects), and
// every file the fuzzers once crashed on run again through the fuzzers' own start-up and frames.
#include <dirent.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/gamedata/chunks.h"
#include "tools/gamedata/objt_writer.h"
#include "tools/gamedata/room_writer.h"
#include "tools/gamedata/sprite_writer.h"
#include "tests/support/tree_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct ProcessRun {
    std::string out;
    int code = -1;
};

ProcessRun RunProcess(const std::string& command)
{
    ProcessRun r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool Sanitizers(const std::string& out)
{
    return out.find("ERROR: AddressSanitizer") != std::string::npos ||
           out.find("ERROR: LeakSanitizer") != std::string::npos || out.find("runtime error") != std::string::npos;
}

// The main-loop game with obj_a persistent: its instance is carried out of the last room when
// game_end ends the game, and is still alive while the runner frees the objects.
std::string PersistentGame()
{
    using namespace gamedata;
    GameDataWriter w;
    HeaderInfo h;
    h.projectName = "persistent";
    WriteHeader(w, h);
    ObjectRecord a, b;
    a.name = "obj_a";
    a.persistent = true;
    a.events = {{0, 0, 0}, {2, 0, 3}, {3, 1, 1}, {3, 0, 2}};
    b.name = "obj_b";
    b.events = {{0, 0, 4}, {3, 0, 5}, {3, 2, 6}};
    WriteObjects(w, {a, b}, 15);
    std::vector<uint8_t> bytes = w.Finish();
    std::string path = ::testing::TempDir() + "persistent_game.ios";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

TEST(HostileRunner, PersistentInstanceAtShutDownEndsCleanly)
{
    ProcessRun r = RunProcess(std::string(VX_MAINLOOP_GAME_EXE) + " -game \"" + PersistentGame() + "\" -headless");
    EXPECT_EQ(r.code, 0) << r.out.substr(0, 4000);
    EXPECT_FALSE(Sanitizers(r.out)) << r.out.substr(0, 4000);
    EXPECT_NE(r.out.find("trace: A step"), std::string::npos);
}

TEST(HostileRunner, DirectoryAsTheGameIsRefused)
{
    ProcessRun r = RunProcess(std::string(VX_MAINLOOP_GAME_EXE) + " -game /tmp -headless");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("not a regular file"), std::string::npos) << r.out;
    EXPECT_FALSE(Sanitizers(r.out)) << r.out;
}

TEST(HostileRunner, SpoiledFileIsRefusedWithItsReason)
{
    std::string path = PersistentGame();
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(8 + 8 + 4 * 3);  // the header's highest instance id
    const char top[4] = {'\xff', '\xff', '\xff', '\x7f'};
    f.write(top, 4);
    f.close();
    ProcessRun r = RunProcess(std::string(VX_MAINLOOP_GAME_EXE) + " -game \"" + path + "\" -headless");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("highest instance id"), std::string::npos) << r.out;
    EXPECT_FALSE(Sanitizers(r.out)) << r.out;
}

// The main-loop game's two objects and a room holding one instance of each, as `edit` leaves
// them, written to a file of the given name.
std::string MainLoopGame(const std::string& name,
                         const std::function<void(gamedata::HeaderInfo&, std::vector<gamedata::ObjectRecord>&,
                                                  gamedata::RoomRecord&, std::vector<gamedata::SpriteRecord>&)>& edit)
{
    using namespace gamedata;
    HeaderInfo h;
    h.projectName = name;
    ObjectRecord a, b;
    a.name = "obj_a";
    a.events = {{0, 0, 0}, {2, 0, 3}, {3, 1, 1}, {3, 0, 2}};
    b.name = "obj_b";
    b.events = {{0, 0, 4}, {3, 0, 5}, {3, 2, 6}};
    std::vector<ObjectRecord> objects = {a, b};
    RoomRecord room;
    room.name = "rm_hostile";
    room.instances = {{0, 0, 0, 1}, {8, 8, 1, 2}};
    std::vector<SpriteRecord> sprites;
    edit(h, objects, room, sprites);
    GameDataWriter w;
    WriteHeader(w, h);
    if (!sprites.empty()) WriteSprites(w, sprites, true);
    WriteObjects(w, objects, 15);
    WriteRooms(w, {room});
    std::vector<uint8_t> bytes = w.Finish();
    std::string path = ::testing::TempDir() + name + ".ios";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Game data holding what the runner cannot hold is refused by the loader with its reason; a deep
// family of objects loads and runs (in linear time: the room's start walked each object's
// ancestors once per handful of objects before). Each run ends cleanly, without a sanitizer's
// report.
TEST(HostileRunner, WhatTheRunnerCannotHoldIsRefusedAndADeepFamilyRuns)
{
    using namespace gamedata;
    using Edit = std::function<void(HeaderInfo&, std::vector<ObjectRecord>&, RoomRecord&, std::vector<SpriteRecord>&)>;
    const struct {
        const char* name;
        Edit edit;
        const char* refusal;  // a part of the message; null when the game must run
    } cases[] = {
        {"code_index_top",
         [](HeaderInfo&, std::vector<ObjectRecord>& o, RoomRecord&, std::vector<SpriteRecord>&) {
             o[1].events.push_back({3, 1, 0x7FFFFFFF});
         },
         "code index 2147483647 is past the"},
        {"sprite_box_top",
         [](HeaderInfo&, std::vector<ObjectRecord>& o, RoomRecord&, std::vector<SpriteRecord>& s) {
             SpriteRecord big;
             big.name = "spr_big";
             big.width = big.height = 16;
             big.bboxRight = 0x7FFFFFFF;
             s.push_back(big);
             o[1].sprite = 0;
         },
         "the box's right of spr_big is 2147483647"},
        {"view_port_past_the_end",
         [](HeaderInfo&, std::vector<ObjectRecord>&, RoomRecord& r, std::vector<SpriteRecord>&) {
             RoomView v;
             v.visible = 1;
             v.portX = 0x7FFFFF00;
             v.portW = 0x1000;
             r.views = {v};
             r.flags |= 1;
         },
         "a view's port of rm_hostile is 2147483392"},
        {"room_height_negative",
         [](HeaderInfo&, std::vector<ObjectRecord>&, RoomRecord& r, std::vector<SpriteRecord>&) {
             r.height = int32_t(0x80000000u);
         },
         "the height of rm_hostile is -2147483648"},
        {"chain_of_99999",
         [](HeaderInfo&, std::vector<ObjectRecord>& o, RoomRecord& r, std::vector<SpriteRecord>&) {
             // obj_b at the bottom of a line of 99,998 parents, obj_a at its top: every object
             // below inherits obj_a's events, and the bottom one's instance runs them.
             constexpr int kChain = 99999;
             std::vector<ObjectRecord> line(kChain);
             line[0] = o[0];
             for (int i = 1; i < kChain; ++i) {
                 line[size_t(i)].name = "o" + std::to_string(i);
                 line[size_t(i)].parent = i - 1;
             }
             o = line;
             r.instances = {{0, 0, kChain - 1, 1}};
         },
         nullptr},
    };
    for (const auto& c : cases) {
        ProcessRun r =
            RunProcess(std::string(VX_MAINLOOP_GAME_EXE) + " -game \"" + MainLoopGame(c.name, c.edit) + "\" -headless");
        EXPECT_FALSE(Sanitizers(r.out)) << c.name << "\n" << r.out.substr(0, 4000);
        if (c.refusal) {
            EXPECT_EQ(r.code, 1) << c.name << "\n" << r.out.substr(0, 4000);
            EXPECT_NE(r.out.find(c.refusal), std::string::npos) << c.name << "\n" << r.out.substr(0, 4000);
            EXPECT_EQ(r.out.find("trace: A step"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(r.code, 0) << c.name << "\n" << r.out.substr(0, 4000);
            EXPECT_NE(r.out.find("trace: A step"), std::string::npos) << c.name << "\n" << r.out.substr(0, 4000);
        }
    }
}

TEST(FuzzRegressions, EveryFoundCrashNowRunsCleanly)
{
    DIR* d = opendir(VX_FUZZ_REGRESSIONS);
    ASSERT_NE(d, nullptr);
    int files = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(std::string(VX_FUZZ_REGRESSIONS) + "/" + e->d_name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(e->d_name);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++files;
    }
    closedir(d);
    EXPECT_GT(files, 0);
}

}  // namespace
