// The leaderboard page on the fake client library beside this executable, driven by keys, each
// scenario a game of its own in a child process: "LOADING" while the first page is on its way,
// then the rows in their places with a stripe behind every second slot (a missing entry leaving
// its slot empty and the others in place) and the stored picture; every page move the pagination
// allows, and every one it does not making no sound and asking for nothing; the boards wrapping
// at five and at seven, and the focus.
// What a child saw comes back as a transcript, compared whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/child_run.h"
#include "tests/game/leaderboards/leaderboards_fixture.h"
#include "tests/game/screens/menu_walk.h"

namespace {

using namespace leaderboards;
using menu_walk::Game;
using menu_walk::kDown;
using menu_walk::kLeft;
using menu_walk::kRight;
using menu_walk::kUp;
using menu_walk::Trace;
using game_values::Str;

constexpr int kBoardsPage = 14;
constexpr int kOwnRank = 15;
enum Status { loading = 0, loaded = 1, failed = 2 };

kvl::Target Board() { return kvl::Object(obj::steam_leaderboards_obj); }
int BoardInt(int v) { return kvl::Int(kvl::Get(Board(), v)); }
Value Entries() { return kvl::Get(Board(), var::leaderboard_list); }
int Size() { return kvl::Int(Call("ds_list_size", {Entries()})); }
int RankAt(int i) { return kvl::Int(kvl::Slot(Call("ds_list_find_value", {Entries(), Value(i)}), 0)); }

// The boards of these scenarios: thirty on the marathon (the player fifteenth), four on the
// endless, none on the rush, twenty on the intense, one on each speed-run board.
void Rows()
{
    for (int rank = 1; rank <= 30; ++rank) {
        const std::string name = "P" + std::to_string(rank);
        Fake().AddRow("Marathon", rank == kOwnRank ? Fake().Self() : uint64_t(1000 + rank),
                      rank == kOwnRank ? nullptr : name.c_str(), 31000 - 1000 * rank, nullptr, 0);
    }
    for (int rank = 1; rank <= 4; ++rank) Fake().AddRow("Endless", 2000 + rank, "E", 500 - rank, nullptr, 0);
    for (int rank = 1; rank <= 20; ++rank) Fake().AddRow("Intense", 3000 + rank, "I", 900 - rank, nullptr, 0);
    for (const char* b : {"Marathon Speedrun", "Impossible", "Impossible Speedrun"}) Fake().AddRow(b, 4000, "S", 1, nullptr, 0);
}

// A child's game: the fake logged on with the rows above, the real game started, its menus made,
// the trace of the menu's draws and sounds on, and the page opened as tests open it: its builder
// run, then page 14.
template <typename Scenario>
std::string InGame(bool hardest, Scenario scenario)
{
    return child_run::InChild([&]() -> std::string {
        if (!SetUpFake(true)) return "no fake library";
        Rows();
        game_harness::Harness game;
        game.PlayAudio();
        if (!game.Start()) return game.Error();
        Game() = &game;
        if (!game.Step(2)) return "the game ended";
        menu_walk::StartTrace();
        game_values::SetGame(var::impossible, kvl::Bool(hardest));
        menu_walk::AsMenu(scr::create_steam_leaderboard_menu);
        menu_walk::Show(kBoardsPage);
        const size_t console = game.Console().size();
        std::string out = scenario();
        const std::string said = game.Console().substr(std::min(console, game.Console().size()));
        if (said.find("ERROR") != std::string::npos) out += "console: " + said;
        // The game's last frames, as it ends, are stamped with no frame.
        Trace::Get().frame = [] { return -1; };
        return out;
    });
}

bool Exists(int object) { return kvl::Truthy(Call("instance_exists", {Value(object)})); }

// Frames until the page has its rows or has failed, at most two seconds.
bool Settled()
{
    for (int i = 0; i < 120; ++i) {
        if (Exists(obj::steam_leaderboards_obj) && BoardInt(var::status) != loading) return true;
        if (!Game()->Step(1)) return false;
    }
    return false;
}

// What a key did: the focus, board, filter and page after it, its sounds, the requests the fake
// saw, and the ranks of the rows it led to.
std::string Key(const char* name, int key)
{
    const size_t log = LogSize();
    const int frame = Game()->Frame();
    menu_walk::Press({key});
    menu_walk::Idle(1);
    Settled();
    std::string out = std::string(name) + ": focus " + std::to_string(BoardInt(var::selected)) + " board " +
                      std::to_string(BoardInt(var::selected_board)) + " filter " +
                      std::to_string(BoardInt(var::selected_filter)) + " page " + std::to_string(BoardInt(var::scroll));
    for (const std::string& s : menu_walk::Sounds(frame)) out += " sound " + s;
    for (const std::string& c : Calls("DownloadLeaderboardEntries(", log)) out += " asked " + c.substr(27);
    out += Size() ? " ranks " + std::to_string(RankAt(0)) + "-" + std::to_string(RankAt(Size() - 1)) : " no rows";
    return out + "\n";
}

// Keys one after another (in order: the terms of a sum may be worked out in any order).
std::string Walk(const std::vector<std::pair<const char*, int>>& keys)
{
    std::string out;
    for (const auto& [name, key] : keys) out += Key(name, key);
    return out;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The heading as the page draws it: the filter's and the board's shown names, by key.
std::string Heading()
{
    return Str(menu_walk::Text("leaderboard_filter_top_scores")) + " - " + Str(menu_walk::Text("mode_marathon")) +
           " @160,43 align 1 colour 3\n";
}
// The heading and the rows of the marathon's first page as the page draws them, the entry at
// `missing` left out.
std::string FirstPage(int missing)
{
    std::string out = Heading();
    for (int i = 0; i < 10; ++i) {
        const int rank = i + 1, y = 56 + 10 * i;
        if (i == missing) continue;
        if (i % 2) out += "stripe @14," + std::to_string(y + 3) + " 292x10 colour 1 alpha 0.5\n";
        out += std::to_string(rank) + ". P" + std::to_string(rank) + " @16," + std::to_string(y) + " align 0 colour 2\n";
        out += std::to_string(31 - rank) + ",000 @304," + std::to_string(y) + " align 2 colour 2\n";
    }
    return out;
}

// A frame's texts and stripes in drawing order.
std::string Drawn(int frame)
{
    std::vector<std::pair<size_t, std::string>> lines;
    size_t i = 0;
    for (const menu_walk::Call& c : Trace::Get().Calls()) {
        ++i;
        if (c.frame != frame) continue;
        if (c.name == "draw_text" && c.N(1) >= 40 && c.N(1) < 160) {
            int entry = -1;
            for (int k = 0; k < 8 && entry < 0; ++k)
                if (kvl::Real(menu_walk::Colour(k)) == c.colour) entry = k;
            lines.push_back({i, c.S(2) + " @" + std::to_string(int(c.N(0))) + "," + std::to_string(int(c.N(1))) +
                                    " align " + std::to_string(c.halign) + " colour " + std::to_string(entry)});
        } else if (c.name == "draw_sprite_ext" && c.N(0) == double(int(spr::bar_spr)) && c.N(3) >= 56) {
            const bool inColour1 = c.N(7) == kvl::Real(menu_walk::Colour(1));
            lines.push_back({i, "stripe @" + std::to_string(int(c.N(2))) + "," + std::to_string(int(c.N(3))) + " " +
                                    std::to_string(int(c.N(4))) + "x" + std::to_string(int(c.N(5))) +
                                    (inColour1 ? " colour 1" : " colour ?") + " alpha " +
                                    std::to_string(c.N(8)).substr(0, 3)});
        }
    }
    std::string out;
    for (const auto& l : lines) out += l.second + "\n";
    return out;
}

// "" when the two agree, else both.
std::string Same(const std::string& what, const std::string& got, const std::string& want)
{
    return got == want ? "" : what + ", got:\n" + got + what + ", wanted:\n" + want;
}

TEST(LeaderboardPageRun, LoadingThenTheRowsInTheirSlotsWithStripes)
{
    EXPECT_EQ(InGame(false, []() -> std::string {
                  // The first pass makes the page's object; an input pass asks, and its draw says so.
                  int asked = -1;
                  for (int i = 0; i < 10 && asked < 0; ++i) {
                      menu_walk::Idle(1);
                      if (Exists(obj::steam_leaderboards_obj) && BoardInt(var::status) == loading)
                          asked = Game()->Frame() - 1;
                  }
                  if (asked < 0) return "never loading\n";
                  std::string out = Same("asked", Lines(Calls("DownloadLeaderboardEntries(")),
                                         "DownloadLeaderboardEntries(Marathon,0,1,10)\n") +
                                    Same("loading", Drawn(asked), Heading() + "LOADING @160,96 align 1 colour 2\n");
                  if (!Settled() || BoardInt(var::status) != loaded) return out + "never loaded\n";
                  menu_walk::Idle(1);
                  out += Same("loaded", Drawn(Game()->Frame() - 1), FirstPage(-1));
                  std::string why;
                  if (!game_harness::MatchesScreen(Harness::Screenshot(), "leaderboard_fake_loaded", 8,
                                                   testing::TempDir(), &why))
                      out += "screen: " + why + "\n";
                  // The fourth entry gone: its slot and its stripe empty, the others where they were.
                  Call("ds_list_replace", {Entries(), Value(3), kvl::Undefined()});
                  menu_walk::Idle(1);
                  return out + Same("one missing", Drawn(Game()->Frame() - 1), FirstPage(3));
              }),
              "");
}

TEST(LeaderboardPageRun, EveryPageMoveThePaginationAllowsAndNoOther)
{
    EXPECT_EQ(InGame(false, []() -> std::string {
                  if (!Settled()) return "never loaded\n";
                  return Walk({{"right", kRight},
                         // The top filter's first page: no way up.
                         {"up", kUp}, {"down", kDown}, {"up", kUp},
                         // Around the player: page 0 starts at the player's own row, page -1 above it.
                         {"left", kLeft}, {"left", kLeft}, {"down", kDown}, {"right", kRight},
                         {"right", kRight}, {"up", kUp}, {"down", kDown},
                         // Friends: every page the same rows, from the first.
                         {"left", kLeft}, {"left", kLeft}, {"down", kDown}, {"right", kRight},
                         {"right", kRight}, {"up", kUp}, {"down", kDown},
                         // Fewer than ten on the top filter: neither way.
                         {"left", kLeft}, {"left", kLeft}, {"down", kDown}, {"right", kRight},
                         {"down", kDown}, {"right", kRight}, {"down", kDown}, {"up", kUp},
                         // Twenty rows: the third page empty, only up from there.
                         {"left", kLeft}, {"down", kDown}, {"right", kRight}, {"down", kDown},
                         {"down", kDown}, {"down", kDown}, {"up", kUp},
                         // No rows at all: page 0 empty, neither way.
                         {"left", kLeft}, {"down", kDown}, {"right", kRight}, {"up", kUp},
                         {"down", kDown},});
              }),
              Lines({
                  "right: focus 2 board 0 filter 0 page 0 sound move ranks 1-10",
                  "up: focus 2 board 0 filter 0 page 0 ranks 1-10",
                  "down: focus 2 board 0 filter 0 page 1 sound move asked Marathon,0,11,20) ranks 11-20",
                  "up: focus 2 board 0 filter 0 page 0 sound move asked Marathon,0,1,10) ranks 1-10",
                  "left: focus 1 board 0 filter 0 page 0 sound move ranks 1-10",
                  "left: focus 0 board 0 filter 0 page 0 sound move ranks 1-10",
                  "down: focus 0 board 0 filter 1 page 0 sound move asked Marathon,1,0,9) ranks 15-24",
                  "right: focus 1 board 0 filter 1 page 0 sound move ranks 15-24",
                  "right: focus 2 board 0 filter 1 page 0 sound move ranks 15-24",
                  "up: focus 2 board 0 filter 1 page -1 sound move asked Marathon,1,-10,-1) ranks 5-14",
                  "down: focus 2 board 0 filter 1 page 0 sound move asked Marathon,1,0,9) ranks 15-24",
                  "left: focus 1 board 0 filter 1 page 0 sound move ranks 15-24",
                  "left: focus 0 board 0 filter 1 page 0 sound move ranks 15-24",
                  "down: focus 0 board 0 filter 2 page 0 sound move asked Marathon,2,0,0) ranks 1-30",
                  "right: focus 1 board 0 filter 2 page 0 sound move ranks 1-30",
                  "right: focus 2 board 0 filter 2 page 0 sound move ranks 1-30",
                  "up: focus 2 board 0 filter 2 page 0 ranks 1-30",
                  "down: focus 2 board 0 filter 2 page 1 sound move asked Marathon,2,0,0) ranks 1-30",
                  "left: focus 1 board 0 filter 2 page 1 sound move ranks 1-30",
                  "left: focus 0 board 0 filter 2 page 1 sound move ranks 1-30",
                  "down: focus 0 board 0 filter 0 page 0 sound move asked Marathon,0,1,10) ranks 1-10",
                  "right: focus 1 board 0 filter 0 page 0 sound move ranks 1-10",
                  "down: focus 1 board 1 filter 0 page 0 sound move asked Endless,0,1,10) ranks 1-4",
                  "right: focus 2 board 1 filter 0 page 0 sound move ranks 1-4",
                  "down: focus 2 board 1 filter 0 page 0 ranks 1-4",
                  "up: focus 2 board 1 filter 0 page 0 ranks 1-4",
                  "left: focus 1 board 1 filter 0 page 0 sound move ranks 1-4",
                  "down: focus 1 board 2 filter 0 page 0 sound move asked Intense,0,1,10) ranks 1-10",
                  "right: focus 2 board 2 filter 0 page 0 sound move ranks 1-10",
                  "down: focus 2 board 2 filter 0 page 1 sound move asked Intense,0,11,20) ranks 11-20",
                  "down: focus 2 board 2 filter 0 page 2 sound move asked Intense,0,21,30) no rows",
                  "down: focus 2 board 2 filter 0 page 2 no rows",
                  "up: focus 2 board 2 filter 0 page 1 sound move asked Intense,0,11,20) ranks 11-20",
                  "left: focus 1 board 2 filter 0 page 1 sound move ranks 11-20",
                  "down: focus 1 board 3 filter 0 page 0 sound move asked Rush,0,1,10) no rows",
                  "right: focus 2 board 3 filter 0 page 0 sound move no rows",
                  "up: focus 2 board 3 filter 0 page 0 no rows",
                  "down: focus 2 board 3 filter 0 page 0 no rows",
              }));
}

// Five boards, or seven with the hardest mode open; the focus wraps both ways and asks nothing.
TEST(LeaderboardPageRun, BoardsAndFocusWrap)
{
    for (bool hardest : {false, true}) {
        SCOPED_TRACE(hardest);
        const std::string last = hardest ? "6 filter 0 page 0 sound move asked Impossible Speedrun,0,1,10)"
                                         : "4 filter 0 page 0 sound move asked Marathon Speedrun,0,1,10)";
        EXPECT_EQ(InGame(hardest, []() -> std::string {
                      if (!Settled()) return "never loaded\n";
                      return Walk({{"up", kUp}, {"down", kDown}, {"left", kLeft}, {"left", kLeft},
                             {"right", kRight}, {"right", kRight}});
                  }),
                  Lines({
                      "up: focus 1 board " + last + " ranks 1-1",
                      "down: focus 1 board 0 filter 0 page 0 sound move asked Marathon,0,1,10) ranks 1-10",
                      "left: focus 0 board 0 filter 0 page 0 sound move ranks 1-10",
                      "left: focus 2 board 0 filter 0 page 0 sound move ranks 1-10",
                      "right: focus 0 board 0 filter 0 page 0 sound move ranks 1-10",
                      "right: focus 1 board 0 filter 0 page 0 sound move ranks 1-10",
                  }));
    }
}

}  // namespace
