// The recorded games: one real game run headless from start-up, its input either made live (the
// road through the menus pressed by key, the pieces played by board_bot, the runner recording
// every step with -record) or replayed from the recording with -playback and nothing pressed. Each
// frame is watched the same way in both: the pages it passes, a digest of the board, the score and
// the states, and pictures at set frames; what a run ends on is its outcome, written beside the
// recording when it is made and compared with it when it is replayed (see README.md).
#pragma once

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runner/platform/input.h"
#include "runner/run/game_file/command_line.h"
#include "tests/game/child_run.h"
#include "tests/game/gameplay/board_bot.h"
#include "tests/game/screens/menu_walk.h"

namespace recorded_games {

using game_harness::Harness;
using kvl::Value;
using menu_walk::Exists;

constexpr int kMarathon = 0, kEndless = 1, kRush = 4;
constexpr int kTitle = 1, kMainMenu = 9, kModes = 10, kAlbums = 11, kEndPage = 21;
constexpr int kQuitRow = 5;
constexpr int kTolerance = 8;

struct Game {
    const char* name;  // the files' stem under tests/game/gameplay
    int mode;
    int modeRow;      // its row on the mode page
    int carefulUpTo;  // the endless game plays well to this many cleared cells, then drops anyhow
};
constexpr Game kMarathonGame{"marathon", kMarathon, 0, 1 << 30};
constexpr Game kEndlessGame{"endless", kEndless, 1, 90};
constexpr Game kRushGame{"rush", kRush, 2, 1 << 30};

// What a run ends on, as the outcome file holds it: one "key value..." line each.
struct Outcome {
    std::map<std::string, std::string> fields;
    std::vector<uint64_t> digests;  // one a frame
    std::string Text() const
    {
        std::string out;
        for (const auto& [k, v] : fields) out += k + " " + v + "\n";
        return out;
    }
    static Outcome Parse(const std::string& text)
    {
        Outcome o;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            const size_t sp = line.find(' ');
            if (sp != std::string::npos) o.fields[line.substr(0, sp)] = line.substr(sp + 1);
        }
        return o;
    }
};

// The menu's page, -1 while no menu shows.
inline int Page() { return Exists(obj::menu_obj) ? menu_walk::Page() : -1; }

inline double GameStat(int slot) { return kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::game_stats, slot)); }
inline int GameInt(int v) { return kvl::Int(kvl::Get(kvl::Object(obj::game_obj), v)); }
inline std::string Number(double v)
{
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
}

// FNV-1a over the frame's board cells, score, cleared cells, level, play time, game state and page.
inline uint64_t FrameDigest()
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](double v) {
        const int64_t n = int64_t(v * 1000);
        for (int i = 0; i < 8; ++i) h = (h ^ uint64_t((n >> (8 * i)) & 255)) * 1099511628211ull;
    };
    if (Exists(obj::board_obj)) {
        const Value grid = kvl::Get(kvl::Object(obj::board_obj), var::grid);
        for (int y = 0; y < board_bot::kHeight; ++y)
            for (int x = 0; x < board_bot::kWidth; ++x) mix(board_bot::GridCell(grid, x, y));
    }
    for (int slot : {0, 1, 2}) mix(GameStat(slot));
    mix(GameInt(var::level));
    mix(GameInt(var::state));
    mix(Page());
    return h;
}

// Watches every frame of a run: pages, digests, the outcome at the end page, and the pictures.
// Making, it picks the picture frames (play once the level is 3, where the how-to-play picture has
// gone, and the end page once its page turn is over) and stores them; replaying, it compares them.
class Watch {
public:
    Watch(const Game& g, const std::string& folder, bool making, const Outcome& want)
        : m_game(g), m_folder(folder), m_making(making)
    {
        if (!making) {
            std::istringstream in(want.fields.count("screens") ? want.fields.at("screens") : "");
            for (std::string frame, name; in >> frame >> name;) m_screens[std::stoi(frame)] = name;
        }
    }

    void Frame(Harness& game)
    {
        const int f = game.Frame();
        const int page = Page();
        if (m_pages.empty() || page != m_lastPage) m_pages += (m_pages.empty() ? "" : " ") + PageName(page);
        m_lastPage = page;
        m_out.digests.push_back(FrameDigest());
        if (m_making) {
            if (f % 1200 == 0)
                std::fprintf(stderr, "%s: frame %d page %d state %d cleared %g level %d\n", m_game.name, f, page,
                             GameInt(var::state), GameStat(1), GameInt(var::level));
            const bool playing = GameInt(var::state) == board_bot::kFalling;
            if (playing && GameInt(var::level) >= 3 && !m_playShot) m_playShot = true, Shoot(f, "play");
            if (page == kEndPage && !m_endAt) m_endAt = f + 60;
            if (f == m_endAt) Shoot(f, "end");
        } else if (auto it = m_screens.find(f); it != m_screens.end()) {
            std::string report;
            if (std::getenv("VX_UPDATE_SCREENS"))
                game_harness::WritePicture(m_folder + "/" + it->second + ".png", Harness::Screenshot());
            const std::string out = ::testing::TempDir() + it->second;
            mkdir(out.c_str(), 0755);
            if (!game_harness::MatchesStored(Harness::Screenshot(), m_folder + "/" + it->second + ".png", kTolerance,
                                             out, it->second, &report))
                m_errors += "frame " + std::to_string(f) + ": " + report + "\n";
        }
        if (page == kEndPage && !m_out.fields.count("score")) {
            m_out.fields["mode"] = Number(GameInt(var::game_mode));
            m_out.fields["play_time_ms"] = Number(GameStat(0));
            m_out.fields["lines"] = Number(GameStat(1));
            m_out.fields["score"] = Number(GameStat(2));
            m_out.fields["level"] = Number(GameInt(var::level));
        }
        // How the game ended, read when its banner first shows.
        if (Exists(obj::gameover_obj) && !m_out.fields.count("ended"))
            m_out.fields["ended"] = GameInt(var::game_mode) == kRush && GameStat(0) >= 120000 ? "time"
                                    : GameStat(1) >= 450                                       ? "finished"
                                                                                               : "lost";
    }

    // The outcome once the run has ended with `exitCode`.
    Outcome End(int frames, int exitCode)
    {
        m_out.fields["pages"] = m_pages;
        m_out.fields["frames"] = std::to_string(frames);
        m_out.fields["exit"] = std::to_string(exitCode);
        uint64_t chain = 0;
        for (uint64_t d : m_out.digests) chain = (chain ^ d) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(chain));
        m_out.fields["digest"] = hex;
        if (m_making) m_out.fields["screens"] = m_shots;
        return m_out;
    }
    const std::string& Errors() const { return m_errors; }

private:
    static std::string PageName(int page) { return page < 0 ? "play" : std::to_string(page); }
    void Shoot(int f, const char* what)
    {
        const std::string name = std::string(m_game.name) + "_" + what;
        game_harness::WritePicture(m_folder + "/" + name + ".png", Harness::Screenshot());
        m_shots += (m_shots.empty() ? "" : " ") + std::to_string(f) + " " + name;
    }

    Game m_game;
    std::string m_folder, m_pages, m_shots, m_errors;
    bool m_making;
    std::map<int, std::string> m_screens;
    Outcome m_out;
    int m_lastPage = -2, m_endAt = 0;
    bool m_playShot = false;
};

// A run's frames, each watched as it ends.
class Run {
public:
    Run(Harness& game, Watch& watch) : game(game), m_watch(watch) {}
    // n frames; false once the game has ended.
    bool Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            if (!game.Step(1)) return false;
            m_watch.Frame(game);
        }
        return true;
    }
    // Frames until `done` holds, at most `limit`; false when the limit came first or the game ended.
    template <typename Done>
    bool Until(Done done, int limit)
    {
        for (int n = 0; n < limit && !done(); ++n)
            if (!Step()) break;
        return done();
    }
    // Keys down now and up `frames` frames later.
    void Hold(std::initializer_list<int> keys, int frames)
    {
        for (int k : keys) {
            game.KeyDownAt(game.Frame(), k);
            game.KeyUpAt(game.Frame() + frames, k);
        }
    }
    // Keys pressed for a frame, then `gap` more frames.
    bool Tap(std::initializer_list<int> keys, int gap = 3)
    {
        Hold(keys, 1);
        return Step(1 + gap);
    }

    Harness& game;

private:
    Watch& m_watch;
};

// The road a player takes, pressed live: the warning, the title, the main menu, the mode and the
// first album, the game played (paused and resumed once) to its end, the end page, back to the
// mode page and the main menu, and quit. An empty answer when every step was reached.
inline std::string PlayTheRoad(Run& run, const Game& g)
{
    using menu_walk::kCancel, menu_walk::kConfirm, menu_walk::kDown, menu_walk::kPause;
    using board_bot::kSpinLeft, board_bot::kSpinRight;
    board_bot::Player player;
    if (!run.Until([] { return Exists(obj::menu_obj); }, 10)) return "no menus";
    run.Hold({kConfirm}, 400);
    if (!run.Until([] { return Page() == kTitle; }, 600)) return "the warning stayed";
    run.Step(2);
    run.Hold({kSpinLeft, kSpinRight}, 120);
    if (!run.Until([] { return Page() == kMainMenu; }, 600)) return "the title stayed";
    run.Step(150);
    for (int i = 0; i < 20 && Page() != kModes; ++i) run.Tap({kConfirm});
    if (Page() != kModes) return "no mode page";
    run.Step(10);
    for (int i = 0; i < g.modeRow; ++i) run.Tap({menu_walk::kRight}, 8);
    run.Tap({kConfirm}, 10);
    if (!run.Until([] { return Page() == kAlbums; }, 30)) return "no album page";
    if (GameInt(var::game_mode) != g.mode) return "the mode is " + std::to_string(GameInt(var::game_mode));
    run.Step(30);
    run.Tap({kConfirm}, 1);
    if (!run.Until([] { return GameInt(var::state) == board_bot::kFalling; }, 1500)) return "no play";

    // A few pieces, then a pause and back; then the game to its end.
    auto playOn = [&](auto done, int limit) {
        for (int n = 0; n < limit && !done(); ++n) {
            player.Frame(run.game, GameStat(1) >= g.carefulUpTo);
            if (!run.Step()) return false;
        }
        return bool(done());
    };
    int pieces = 0;
    bool falling = true;
    playOn([&] {
        const bool now = GameInt(var::state) == board_bot::kFalling;
        pieces += now && !falling;
        falling = now;
        return pieces >= 4;
    }, 3000);
    run.Tap({kPause}, 20);
    if (GameInt(var::state) != 11) return "no pause";
    run.Tap({kPause}, 20);
    if (!playOn([] { return Exists(obj::gameover_obj); }, 60 * 60 * 12)) return "the game did not end";
    run.Step(60);
    for (int i = 0; i < 100 && Page() != kEndPage; ++i) run.Tap({kSpinLeft, kSpinRight}, 2);
    if (Page() != kEndPage) return "no end page";
    run.Step(90);
    for (int i = 0; i < 3; ++i) run.Tap({kDown}, 4);
    run.Tap({kConfirm}, 30);
    if (Page() != kModes) return "the end page did not go back to the modes";
    run.Tap({kCancel}, 30);
    if (Page() != kMainMenu) return "the mode page did not go back to the main menu";
    for (int i = 0; i < kQuitRow; ++i) run.Tap({kDown}, 6);
    run.Tap({kConfirm}, 1);
    for (int i = 0; i < 30 && run.Step();) ++i;
    return run.Step() ? "the quit row left the game running" : "";
}

// The raw recording, gzipped: the runner's own file squeezed (its records are mostly zeros).
inline bool Squeeze(const std::string& raw, const std::string& gz)
{
    std::ifstream in(raw, std::ios::binary);
    gzFile out = gzopen(gz.c_str(), "wb9");
    if (!in || !out) return false;
    std::vector<char> buf(1 << 16);
    while (in.read(buf.data(), std::streamsize(buf.size())) || in.gcount() > 0)
        gzwrite(out, buf.data(), unsigned(in.gcount()));
    return gzclose(out) == Z_OK;
}
inline bool Unsqueeze(const std::string& gz, const std::string& raw)
{
    gzFile in = gzopen(gz.c_str(), "rb");
    std::ofstream out(raw, std::ios::binary);
    if (!in || !out) return false;
    std::vector<char> buf(1 << 16);
    for (int n; (n = gzread(in, buf.data(), unsigned(buf.size()))) > 0;) out.write(buf.data(), n);
    return gzclose(in) == Z_OK && bool(out);
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One run in a child process of its own, started: made (recorded to `raw`) or replayed (from
// `raw`), the save folder given. The child answers its outcome's text, then the digests, then any
// errors.
inline child_run::Child StartInChild(const Game& g, const std::string& folder, const std::string& raw, bool making,
                                     const std::string& saveFolder)
{
    return child_run::Start([&]() -> std::string {
        const Outcome want = making ? Outcome{} : Outcome::Parse(ReadText(folder + "/" + g.name + ".outcome"));
        Harness game;
        game_harness::OneGame::game = &game;
        mkdir(saveFolder.c_str(), 0755);
        game.KeepSaveFolder(saveFolder);
        // Its pictures are of the application surface, and the rest is the game's variables.
        game.WindowAtView();
        // The runner's own options, read once the command line has been: the raw file is opened
        // when the input starts, after the game data is in.
        game.BeforeGameStarts([&] {
            (making ? g_bRecord : g_bPlayback) = true;
            (making ? g_pRecordFile : g_pPlaybackFile) = raw;
        });
        Watch watch(g, folder, making, want);
        if (!game.Start()) return "error: the game did not start: " + game.Error();
        Run run(game, watch);
        std::string road;
        if (making) road = PlayTheRoad(run, g);
        else
            for (int i = 0; i < 60 * 60 * 20 && run.Step();) ++i;
        const Outcome out = watch.End(game.Frame(), game.Finished() ? game.ExitCode() : -1);
        std::string text = out.Text() + "--\n";
        for (uint64_t d : out.digests) text += std::to_string(d) + "\n";
        text += "--\n";
        if (!road.empty()) text += "error: " + road + "\n";
        text += watch.Errors();
        if (game.Console().find("ERROR") != std::string::npos) text += "error: the console holds an error\n" + game.Console();
        game_harness::OneGame::game = nullptr;
        return text;
    });
}
// The same run to its end.
inline std::string RunInChild(const Game& g, const std::string& folder, const std::string& raw, bool making,
                              const std::string& saveFolder)
{
    return child_run::Answer(StartInChild(g, folder, raw, making, saveFolder));
}

// A child's answer in its three parts.
struct Answer {
    Outcome outcome;
    std::string errors;
};
inline Answer Split(const std::string& text)
{
    Answer a;
    const size_t first = text.find("--\n");
    if (first == std::string::npos) {
        a.errors = text;
        return a;
    }
    const size_t second = text.find("--\n", first + 3);
    a.outcome = Outcome::Parse(text.substr(0, first));
    std::istringstream in(text.substr(first + 3, second - first - 3));
    for (std::string line; std::getline(in, line);) a.outcome.digests.push_back(std::stoull(line));
    a.errors = second == std::string::npos ? "" : text.substr(second + 3);
    return a;
}

}  // namespace recorded_games
