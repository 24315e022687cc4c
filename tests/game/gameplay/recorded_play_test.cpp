// labels: gameplay game
// links: vx_game vx_save_key
// one process per test
// The three recorded games replayed headless through the real runner's input playback, each in
// a process of its own started as a player starts it: a marathon game played to its finish, an
// endless game played to a loss and a rush game run out by its time limit reach the outcomes
// stored beside their recordings (score, level, cleared cells, play time, the pages passed, the
// exit status of the quit at the end) and the stored pictures at their set frames; and one
// recording replayed twice, in two processes, is the same game frame for frame. With
// VX_RECORD_GAMEPLAY set a test first makes its recording again (README.md). The runner named the
// game without a folder from the game's own folder saves into the save folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/players/save_signing_key.h"
#include "tests/game/gameplay/recorded_games.h"
#include "tests/game/players/hmac_peer.h"
#include "tests/support/tree_path.h"

namespace {

using namespace recorded_games;

const std::string kFolder = VX_GAMEPLAY_DIR;

std::string TempFolder()
{
    std::string pattern = ::testing::TempDir() + "vx_gameplay_XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The recording made again: played live, recorded, squeezed beside the test with its outcome.
void Make(const Game& g)
{
    const std::string temp = TempFolder();
    const Answer made = Split(RunInChild(g, kFolder, temp + "/input.raw", true, temp + "/save"));
    ASSERT_EQ(made.errors, "") << made.outcome.Text();
    ASSERT_TRUE(Squeeze(temp + "/input.raw", kFolder + "/" + g.name + ".input.gz"));
    std::ofstream(kFolder + "/" + g.name + ".outcome") << made.outcome.Text();
    std::filesystem::remove_all(temp);
}

// The recording replayed in a child process that runs on beside the caller's others, the save
// folder left for the caller to read.
child_run::Child StartReplay(const Game& g, const std::string& temp)
{
    if (!Unsqueeze(kFolder + "/" + g.name + ".input.gz", temp + "/input.raw")) return {-1, -1, "no recording"};
    return StartInChild(g, kFolder, temp + "/input.raw", false, temp + "/save");
}
Answer Replay(const Game& g, const std::string& temp) { return Split(child_run::Answer(StartReplay(g, temp))); }

// The save folder after the played game: the profile list, the player's signed save, the machine's
// and the player's settings, each in its format, and no half-written ".temp".
void SavedAfterPlay(const std::string& save)
{
    namespace fs = std::filesystem;
    const std::string game = save + "/game";
    const std::string list = ReadText(game + "/profiles/profiles.json");
    EXPECT_NE(list.find("\"player_list\""), std::string::npos) << list;
    std::string player;
    for (const auto& e : fs::directory_iterator(game + "/profiles"))
        if (e.path().extension() == ".sav") player = e.path().stem().string();
    ASSERT_FALSE(player.empty()) << "no signed save";
    const std::string sav = ReadText(game + "/profiles/" + player + ".sav");
    ASSERT_GT(sav.size(), 43u);
    ASSERT_EQ(sav.back(), '\0');
    const std::string text = sav.substr(0, sav.size() - 1), json = text.substr(0, text.size() - 42);
    EXPECT_EQ(text.substr(text.size() - 41, 40), hmac_peer::HmacSha1Hex(SaveSigningKey(), json)) << "the save's signature";
    EXPECT_NE(json.find("high_scores"), std::string::npos) << json;
    for (const std::string& ini : {game + "/game_settings.ini", game + "/profiles/" + player + "_settings.ini"})
        EXPECT_NE(ReadText(ini).find("[user_settings]"), std::string::npos) << ini;
    // The files written more than once keep the version before as their twin; the player's
    // settings, written once in this run, have no earlier version to keep.
    for (const std::string& file : {game + "/profiles/profiles.json", game + "/profiles/" + player + ".sav",
                                    game + "/game_settings.ini"})
        EXPECT_TRUE(fs::exists(file + ".backup")) << file << " has no twin";
    for (const std::string& file : {game + "/profiles/profiles.json", game + "/profiles/" + player + ".sav",
                                    game + "/game_settings.ini", game + "/profiles/" + player + "_settings.ini"})
        EXPECT_FALSE(fs::exists(file + ".temp")) << file;
}

void Check(const Game& g)
{
    if (std::getenv("VX_RECORD_GAMEPLAY")) Make(g);
    const Outcome want = Outcome::Parse(ReadText(kFolder + "/" + g.name + ".outcome"));
    ASSERT_TRUE(want.fields.count("score")) << "no outcome stored for " << g.name;
    const std::string temp = TempFolder();
    const Answer got = Replay(g, temp);
    EXPECT_EQ(got.errors, "");
    for (const auto& [key, value] : want.fields)
        if (key != "screens") {
            EXPECT_EQ(got.outcome.fields.count(key) ? got.outcome.fields.at(key) : "", value) << key;
        }

    // What each game is, whatever the recording: its mode, how it ended, and the quit at the end.
    const auto field = [&](const char* k) { return got.outcome.fields.count(k) ? got.outcome.fields.at(k) : ""; };
    EXPECT_EQ(field("mode"), std::to_string(g.mode));
    EXPECT_EQ(field("exit"), "0");
    // The warning, the title, the main menu, the modes, the albums, play, the pause page, play, the
    // end page, the modes and the main menu.
    EXPECT_EQ(field("pages"), "0 1 9 10 11 play 2 play 21 10 9");
    if (g.mode == kMarathon) {
        EXPECT_GE(std::stod(field("lines")), 450);
        EXPECT_EQ(field("ended"), "finished");
    } else if (g.mode == kEndless) {
        EXPECT_EQ(field("ended"), "lost");
    } else {
        EXPECT_EQ(field("ended"), "time");
        EXPECT_GE(std::stod(field("play_time_ms")), 120000);
        EXPECT_LT(std::stod(field("play_time_ms")), 120100);
    }
    SavedAfterPlay(temp + "/save");
    std::filesystem::remove_all(temp);
}

TEST(RecordedPlay, AMarathonGamePlayedToItsFinish) { Check(kMarathonGame); }
TEST(RecordedPlay, AnEndlessGamePlayedToALoss) { Check(kEndlessGame); }
TEST(RecordedPlay, ARushGameRunOutByItsTimeLimit) { Check(kRushGame); }

// Two processes replay one recording at the same time: the digests of the board, the score and
// the states agree frame for frame, and with the one the recording run left.
TEST(RecordedPlay, OneRecordingIsTheSameGameFrameForFrameInTwoProcesses)
{
    const std::string a = TempFolder(), b = TempFolder();
    const child_run::Child one = StartReplay(kEndlessGame, a), two = StartReplay(kEndlessGame, b);
    const Answer first = Split(child_run::Answer(one)), second = Split(child_run::Answer(two));
    ASSERT_EQ(first.errors, "");
    ASSERT_EQ(second.errors, "");
    ASSERT_GT(first.outcome.digests.size(), 1000u);
    ASSERT_EQ(first.outcome.digests.size(), second.outcome.digests.size());
    for (size_t f = 0; f < first.outcome.digests.size(); ++f)
        ASSERT_EQ(first.outcome.digests[f], second.outcome.digests[f]) << "the games part at frame " << f;
    const Outcome stored = Outcome::Parse(ReadText(kFolder + "/endless.outcome"));
    EXPECT_EQ(first.outcome.fields.at("digest"), stored.fields.at("digest"));
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

// The runner started as a player starts it (no -game: the game beside it; no display: SDL's
// off-screen driver), with nothing but the harness's clock and seed in its environment, replays
// the endless recording to its quit on the main menu: status 0, the player's files saved, and no
// sanitizer report.
TEST(RecordedPlay, TheRunnerAsAPlayerStartsItPlaysTheRecordingToItsQuit)
{
    const std::string temp = TempFolder();
    ASSERT_TRUE(Unsqueeze(kFolder + "/endless.input.gz", temp + "/input.raw"));
    const std::string command =
        "cd '" + temp + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME='" + temp +
        "/save' VX_TEST_CLOCK=" + std::to_string(game_harness::kFrameMicroseconds) +
        " VX_TEST_SEED=" + std::to_string(game_harness::kSeed) + " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" +
        VX_LSAN_SUPPRESSIONS + " '" + VX_RUNNER_EXE + "' -playback input.raw -unpaced -noaudio > run.log 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = ReadText(temp + "/run.log");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    SavedAfterPlay(temp + "/save");
    std::filesystem::remove_all(temp);
}

// The runner named the game without a folder, from the game's own folder (`./runner -game
// game.ios -headless`): the current folder is the game's, and the game writes its settings and
// the profiles into the save folder, a fresh one. The recording leaves the title as a player does;
// once the profile list is written the run is ended as a desktop ends it.
TEST(RecordedPlay, TheGameNamedWithoutAFolderFromItsOwnFolderSavesIntoTheSaveFolder)
{
    namespace fs = std::filesystem;
    const std::string temp = TempFolder();
    ASSERT_TRUE(Unsqueeze(kFolder + "/endless.input.gz", temp + "/input.raw"));
    const std::string folder = fs::path(VX_RUNNER_EXE).parent_path().string();
    ASSERT_TRUE(fs::exists(folder + "/game.ios")) << folder;
    const std::string save = temp + "/save", list = save + "/game/profiles/profiles.json";
    const std::string command =
        "cd '" + folder + "' && { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME='" + save +
        "' VX_TEST_CLOCK=" + std::to_string(game_harness::kFrameMicroseconds) +
        " VX_TEST_SEED=" + std::to_string(game_harness::kSeed) +
        " SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" + VX_LSAN_SUPPRESSIONS + " ./" +
        fs::path(VX_RUNNER_EXE).filename().string() + " -game game.ios -headless -playback '" + temp +
        "/input.raw' -unpaced -noaudio > '" + temp + "/run.log' 2>&1 & pid=$!; i=0; while [ $i -lt 1200 ] && [ ! -s '" +
        list +
        "' ] && kill -0 $pid 2>/dev/null; do sleep 0.1; i=$((i+1)); done; kill -TERM $pid 2>/dev/null; wait $pid; }";
    const int status = std::system(command.c_str());
    const std::string log = ReadText(temp + "/run.log");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                               << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
    EXPECT_EQ(log.find("could not be written"), std::string::npos) << log;
    EXPECT_NE(ReadText(list).find("\"player_list\""), std::string::npos)
        << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_NE(ReadText(save + "/game/game_settings.ini").find("[user_settings]"), std::string::npos);
    std::filesystem::remove_all(temp);
}

}  // namespace
