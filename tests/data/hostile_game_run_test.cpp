// labels: files hostile runner
// shards: 3
// The runner process on the hostile test game, one case per run: what a hostile script does to
// instances, the sandbox, archives, decoders and files ends cleanly, under the sanitizers, with
// nothing outside the sandbox read or written. A run killed at random points of many saves
// always leaves the old or the new file whole, and the next start leaves no temporary file.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files_fixture.h"
#include "tests/data/zip_writer.h"
#include "tests/run/process_run.h"
#include "tests/support/tree_path.h"

namespace {

using test_process::RunProcess;
using test_process::TraceLines;

class HostileGame : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        gameDir = root + "/play/";
        xdg = root + "/xdg";
        saveDir = xdg + "/hostile_game/";
        ASSERT_EQ(std::system(("mkdir -p '" + gameDir + "' '" + saveDir + "' && cp '" + VX_HOSTILE_GAME_FILE + "' '" +
                               gameDir + "'")
                                  .c_str()),
                  0);
    }
    std::string Command(const std::string& which) const
    {
        return "cd '" + root + "' && VX_HOSTILE_CASE=" + which + " XDG_DATA_HOME='" + xdg + "' " +
               std::string(VX_HOSTILE_GAME_EXE) + " -game '" + gameDir + "hostile_game.ios' -headless 2>&1";
    }
    std::vector<std::string> Run(const std::string& which)
    {
        test_process::Result r = RunProcess(Command(which));
        EXPECT_EQ(r.code, 0) << r.out;
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error"})
            EXPECT_EQ(r.out.find(report), std::string::npos) << r.out;
        return TraceLines(r.out);
    }
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> out;
        if (DIR* d = opendir(saveDir.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name).find(".vxtmp") != std::string::npos) out.push_back(e->d_name);
            closedir(d);
        }
        return out;
    }
    std::string gameDir, xdg, saveDir;
};

TEST_F(HostileGame, AStructAsSelfOrOtherTouchesNoInstance)
{
    EXPECT_EQ(Run("struct"), (std::vector<std::string>{"struct: errors 1, counted 0 0, meets 0, instances 1"}));
}

TEST_F(HostileGame, TheActiveCacheFollowsCreationAndQuietDestruction)
{
    EXPECT_EQ(Run("cache"), (std::vector<std::string>{"cache: others active 0"}));
}

TEST_F(HostileGame, GlobsLinksTemporaryNamesAndATerabyteSeekStayInside)
{
    const std::string outside = root + "/outside/";
    ASSERT_EQ(std::system(("mkdir -p '" + outside + "'").c_str()), 0);
    Put(outside + "secret.txt", "secret");
    Put(root + "/top.txt", "top");
    Put(saveDir + "slot.sav.tmp", "the game's own");
    Put(saveDir + "mine.txt", "mine");
    ASSERT_EQ(symlink(outside.c_str(), (saveDir + "out").c_str()), 0);
    ASSERT_EQ(symlink((outside + "secret.txt").c_str(), (saveDir + "secret.txt").c_str()), 0);
    const std::vector<std::string> expected = {
        "find *: mine.txt,out,secret.txt,slot.sav.tmp,hostile_game.ios",
        "find .?/*: -",
        "find .?/.?/*: -",
        "find .?/.?/.?/.?/.?/.?/*: -",
        "find out/*: -",
        "find */../*: mine.txt,out,secret.txt,slot.sav.tmp,hostile_game.ios",  // resolved as written: "*"
        "exists secret 0 out/secret 0, open -1",
        "terabyte write refused 1",
    };
    EXPECT_EQ(Run("files"), expected);
    EXPECT_FALSE(Exists(outside + "planted.txt"));
    EXPECT_EQ(Slurp(outside + "secret.txt"), "secret");
    EXPECT_EQ(Slurp(saveDir + "slot.sav.tmp"), "the game's own");
    EXPECT_TRUE(Exists(saveDir + "slot.sav"));
    EXPECT_EQ(Slurp(saveDir + "big.bin"), std::string("\x07", 1));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(HostileGame, AnArchiveThatClaimsGigabytesStopsAtItsCap)
{
    const std::string big(8 << 20, 'z');
    std::vector<ZipTestEntry> entries = {{"first.txt", "small"}};
    for (int i = 0; i < 8; ++i) entries.push_back({"part" + std::to_string(i) + ".bin", big});
    Put(gameDir + "bomb.zip", ZipArchive(entries));
    const size_t archive = Slurp(gameDir + "bomb.zip").size();
    const std::vector<std::string> lines = Run("zip");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0], "unzip 9");
    EXPECT_EQ(Slurp(saveDir + "out/first.txt"), "small");
    size_t written = 0;
    for (int i = 0; i < 8; ++i) written += Slurp(saveDir + "out/part" + std::to_string(i) + ".bin").size();
    EXPECT_LE(written, 100 * archive);
}

TEST_F(HostileGame, ADecompressionBombIsRefused)
{
    // 320 MB of zeros, past the decompression limit, in some 300 KB.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    std::vector<uint8_t> zeros(1 << 20, 0), chunk(1 << 16);
    std::string packed;
    for (int i = 0; i < 320; ++i) {
        z.next_in = zeros.data();
        z.avail_in = uInt(zeros.size());
        do {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            deflate(&z, i == 319 ? Z_FINISH : Z_NO_FLUSH);
            packed.append(reinterpret_cast<char*>(chunk.data()), chunk.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    Put(gameDir + "bomb.bin", packed);
    EXPECT_EQ(Run("bomb"), (std::vector<std::string>{"bomb loaded 1, decompressed -1"}));
}

TEST_F(HostileGame, JsonDepthNumbersAndTextFromOutside)
{
    EXPECT_EQ(Run("json"), (std::vector<std::string>{"deep chain: error, 0",
                                                     "big 1.23457e+29 kind 0, text a\xEF\xBF\xBD"
                                                     "b\xEF\xBF\xBD"}));
}

TEST_F(HostileGame, AGridTextWithANegativeSizeIsRefused)
{
    EXPECT_EQ(Run("grid"), (std::vector<std::string>{"grid width 2"}));
}

// options.ini counts only beside the game: the save folder is the scripts' own.
TEST_F(HostileGame, OptionsComeFromTheGamesFolderOnly)
{
    Put(saveDir + "options.ini", "[probe]\nkey=planted\n");
    EXPECT_EQ(Run("options"), (std::vector<std::string>{"option none"}));
    Put(gameDir + "options.ini", "[probe]\nkey=shipped\n");
    EXPECT_EQ(Run("options"), (std::vector<std::string>{"option shipped"}));
}

// The bounds are settings of the game's options.ini.
TEST_F(HostileGame, TheFileBoundIsASettingOfTheGamesOptions)
{
    Put(gameDir + "options.ini", "[Limits]\nMaxFileBytes=2\n");
    EXPECT_EQ(Run("limit"), (std::vector<std::string>{"limit writes refused 1"}));
    EXPECT_EQ(Slurp(saveDir + "limited.bin"), std::string("\x01\x02", 2));
}

// The game saves a megabyte buffer 200 times, every byte of save k being k; each run is killed
// at a random (seeded) moment after one of its saves is seen. Each time the file is one whole
// save; the start after the last kill removes every temporary file.
TEST_F(HostileGame, KilledAtRandomPointsOfManySavesTheFileIsAlwaysWhole)
{
    std::mt19937 random(67);
    const std::string file = saveDir + "big.sav";
    // Each save fills the file with its own number: a change of the first byte is a save done.
    const auto firstByte = [&] { return Exists(file) ? int(static_cast<unsigned char>(Slurp(file)[0])) : -1; };
    int whole = 0;
    for (int run = 0; run < 6; ++run) {
        // Killed at a random point of the saves, however long the runner took to start.
        const int waitMs = std::uniform_int_distribution<int>(0, 400)(random);
        const int before = firstByte();
        const std::string game = gameDir + "hostile_game.ios";
        // Made whole before the fork: the child may only exec.
        const char* const exe = VX_HOSTILE_GAME_EXE;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The runner itself, so that the kill reaches it and nothing else.
            if (chdir(root.c_str()) != 0) _exit(127);
            setenv("VX_HOSTILE_CASE", "save", 1);
            setenv("XDG_DATA_HOME", xdg.c_str(), 1);
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
            execl(exe, exe, "-game", game.c_str(), "-headless",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (firstByte() == before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!Exists(file)) continue;
        const std::string bytes = Slurp(file);
        ASSERT_EQ(bytes.size(), size_t(1) << 20) << "run " << run << " after " << waitMs << " ms";
        ASSERT_NE(bytes[0], 0);
        EXPECT_EQ(bytes.find_first_not_of(bytes[0]), std::string::npos) << "run " << run << ": a torn save";
        ++whole;
    }
    EXPECT_GT(whole, 0);
    Run("none");
    EXPECT_TRUE(Leftovers().empty());
}

}  // namespace
