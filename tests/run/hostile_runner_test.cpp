// labels: gamedata runner
// links: vx_gamedata_writer
// Hostile game data through the runner itself: the real process on writer-made files, and every
// file the fuzzers once crashed on run again through the fuzzers' own start-up and frames.
#include <dirent.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/gamedata/chunks.h"
#include "tools/gamedata/objt_writer.h"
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
