// labels: leaderboards game
// links: vx_game
// The statistics page's table in the real game headless, on the harness's temporary save folder:
// every profile's save read, verified (restored or left out) and ranked per mode, then the current
// player's statistics, with the hardest mode locked and unlocked; and the header flag the game's
// data file gives the runner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/players/save_signing_key.h"
#include "tests/game/game_harness.h"
#include "tests/game/one_game.h"
#include "tests/game/players/hmac_peer.h"
#include "tests/game/save_area.h"
#include "tests/game/game_values.h"

namespace {

using game_harness::Harness;
using kvl::Value;
using save_area::Bytes;
namespace fs = std::filesystem;

using game_harness::s_game;
const bool s_statsTableEnvironment = vx_test::FileEnvironment<game_harness::OneGame>(__FILE__);

constexpr int kMapType = 1;
const std::string Z(1, '\0');

using game_values::Undef;
using game_values::Str;
using game_values::Game;
using game_values::SetGame;
Value Call(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }
int Count(int object) { return kvl::Int(Call("instance_number", {Value(object)})); }

std::string Area() { return save_area::Root(s_game->SaveFolder()); }
void Lay(const std::string& name, const Bytes& bytes) { save_area::Lay(Area(), name, bytes); }
Bytes Read(const std::string& name) { return save_area::Read(Area(), name); }

std::string Signed(const std::string& json)
{
    return json + "#" + hmac_peer::HmacSha1Hex(SaveSigningKey(), json) + "#" + Z;
}

// A save holding best-first score lists by mode save name and statistics.
std::string Save(const std::vector<std::pair<std::string, double>>& best, const std::string& stats = "")
{
    std::string scores;
    for (const auto& [mode, score] : best) {
        if (!scores.empty()) scores += ", ";
        scores += "\"" + mode + "\": [ " + std::to_string(score) + ", 0.0 ]";
    }
    return Signed("{ \"high_scores\": { " + scores + " }, " + stats + "\"v\": 1.0 }");
}

// A row as the test compares it: its kind and texts, the current flag as text.
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

Rows Table(const Value& stat)
{
    Rows out;
    for (int i = 0, n = kvl::Length(stat); i < n; ++i) {
        const Value row = kvl::Slot(stat, i);
        Row r{std::to_string(kvl::Int(kvl::Slot(row, 0)))};
        for (int j = 1, m = kvl::Length(row); j < m; ++j) {
            const Value e = kvl::Slot(row, j);
            r.push_back(kvl::Text(e) ? kvl::Text(e) : std::to_string(kvl::Int(e)));
        }
        out.push_back(r);
    }
    return out;
}

// The rows from the first of `kind` with `text` up to (not including) the next heading.
Rows Section(const Rows& rows, const std::string& heading)
{
    Rows out;
    bool in = false;
    for (const Row& r : rows) {
        if (r[0] == "0") {
            if (in) break;
            in = r[1] == heading;
        }
        if (in) out.push_back(r);
    }
    return out;
}

class StatsTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        Call("instance_destroy", {Value(int(obj::stats_obj))});
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Area(), ec)) fs::remove_all(e.path(), ec);
        const Value data = Game(var::player_data);
        if (!Undef(data) && kvl::Truthy(Call("ds_exists", {data, Value(kMapType)}))) Call("ds_map_destroy", {data});
        Call("ds_map_destroy", {Game(var::profile_map)});
        SetGame(var::impossible, kvl::Bool(false));
        CInstance* game = VXKVL_FindInstance(obj::game_obj);
        SetGame(var::profile_map, kvl::Script(game, game, scr::load_players));
        ASSERT_TRUE(s_game->Step(1));
    }
    void TearDown() override
    {
        Call("instance_destroy", {Value(int(obj::stats_obj))});
        ASSERT_TRUE(s_game->Step(1)) << s_game->Console();
    }

    // The profile list as the list file holds it, and the current player with its loaded data.
    void Profiles(const std::vector<std::string>& names, const std::string& current, const std::string& save)
    {
        const Value list = Call("ds_map_find_value", {Game(var::profile_map), Value("player_list")});
        Call("ds_list_clear", {list});
        for (const std::string& n : names) Call("ds_list_add", {list, Value(n.c_str())});
        SetGame(var::current_player, Value(current.c_str()));
        const Value data = Game(var::player_data);
        if (!Undef(data) && kvl::Truthy(Call("ds_exists", {data, Value(kMapType)}))) Call("ds_map_destroy", {data});
        const std::string json = save.substr(0, save.size() - 43);
        SetGame(var::player_data, Call("json_decode", {Value(json.c_str())}));
    }

    Rows Open()
    {
        Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::stats_obj))});
        EXPECT_EQ(Count(obj::stats_obj), 1);
        return Table(kvl::Get(kvl::Object(obj::stats_obj), var::stat));
    }
};

TEST_F(StatsTable, ProfilesRankByBestScorePerModeInProfileOrderAndUnreadableSavesAreLeftOut)
{
    // Ann and Cy tie in marathon; Cy's save comes back from its backup; Bo has none; Dee's save
    // fails its signature and has no twin.
    const std::string ann = Save({{"marathon", 5000}, {"endless", 0}, {"intense", 70}, {"relaxed", 900}});
    const std::string cy = Save({{"marathon", 5000}, {"endless", 1234567}, {"rush", 3}});
    std::string dee = Save({{"marathon", 99999}});
    dee[dee.find("99999")] = '8';
    Lay("profiles/ann.sav", ann);
    Lay("profiles/cy.sav.backup", cy);
    Lay("profiles/dee.sav", dee);
    Profiles({"Ann", "Bo", "Cy", "Dee"}, "Cy", cy);

    const Rows scores = Section(Open(), "Scores");
    const Rows want = {
        {"0", "Scores"},
        {"1", "Marathon"},
        {"4", "5,000", "Ann", "0"},
        {"4", "5,000", "Cy", "1"},
        {"3", ""},
        {"1", "Endless"},
        {"4", "1,234,567", "Cy", "1"},
        {"4", "0", "Ann", "0"},
        {"3", ""},
        {"1", "Intense"},
        {"4", "70", "Ann", "0"},
        {"3", ""},
        {"1", "Rush"},
        {"4", "3", "Cy", "1"},
        {"3", ""},
        {"3", ""},
    };
    EXPECT_EQ(scores, want);
    // The backup was put back; the tampered save went.
    EXPECT_EQ(Read("profiles/cy.sav"), cy);
    EXPECT_FALSE(Read("profiles/dee.sav"));
}

TEST_F(StatsTable, TheHardestModeShowsOnlyWhenUnlockedAndStatisticsShowZerosAndEmptyTimes)
{
    const std::string ann = Save({{"marathon", 10}, {"impossible", 42}},
                                 "\"games_played\": 12.0, \"drops_impossible\": 3.0, \"fastest_marathon\": 65000.0, ");
    Lay("profiles/ann.sav", ann);
    struct Case {
        bool unlocked;
        size_t lines;
    } cases[] = {{false, 40}, {true, 47}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked ? "unlocked" : "locked");
        Call("instance_destroy", {Value(int(obj::stats_obj))});
        Profiles({"Ann"}, "Ann", ann);
        SetGame(var::impossible, kvl::Bool(c.unlocked));
        const Rows rows = Open();
        const Rows scores = Section(rows, "Scores");
        bool impossibleLabel = false;
        for (const Row& r : scores) impossibleLabel |= r == Row{"1", "Impossible"};
        EXPECT_EQ(impossibleLabel, c.unlocked);
        const Rows stats = Section(rows, "Ann Statistics");
        // Each line a label then its value; seven blocks, each closed by a spacer.
        size_t labels = 0, spacers = 0;
        for (size_t i = 1; i < stats.size(); ++i) {
            if (stats[i][0] == "1") {
                ++labels;
                ASSERT_LT(i + 1, stats.size());
                EXPECT_EQ(stats[i + 1][0], "2") << stats[i][1];
            }
            spacers += stats[i][0] == "3";
        }
        EXPECT_EQ(labels, c.lines);
        EXPECT_EQ(spacers, 7u);
        EXPECT_EQ(stats.size(), 1 + 2 * c.lines + 7);
        EXPECT_EQ(stats[1], (Row{"1", "Games played - Total"}));
        EXPECT_EQ(stats[2], (Row{"2", "12"}));
        const auto value = [&](const std::string& label) {
            for (size_t i = 0; i + 1 < stats.size(); ++i)
                if (stats[i] == Row{"1", label}) return stats[i + 1][1];
            return std::string("<no line>");
        };
        EXPECT_EQ(value("Games played - Relaxed"), "0");
        EXPECT_EQ(value("Fastest intense marathon"), "");
        EXPECT_NE(value("Fastest marathon"), "");
        EXPECT_EQ(value("Drops - Impossible"), c.unlocked ? "3" : "<no line>");
        EXPECT_EQ(value("Time played - Impossible"), c.unlocked ? "" : "<no line>");
        // The per-mode blocks put rush before intense.
        EXPECT_EQ(stats[7], (Row{"1", "Games played - Rush"}));
        EXPECT_EQ(stats[9], (Row{"1", "Games played - Intense"}));
    }
}

TEST_F(StatsTable, ASecondInstanceGoesAtOnceAndTheFirstKeepsItsTable)
{
    Lay("profiles/ann.sav", Save({{"marathon", 10}}));
    Profiles({"Ann"}, "Ann", Save({}));
    const Rows first = Open();
    const Value stat = kvl::Get(kvl::Object(obj::stats_obj), var::stat);
    // A score that would change the table if it were built again.
    Lay("profiles/ann.sav", Save({{"marathon", 20}}));
    Call("instance_create_layer", {Value(0), Value(0), Value("Instances"), Value(int(obj::stats_obj))});
    EXPECT_EQ(Count(obj::stats_obj), 1);
    ASSERT_TRUE(s_game->Step(1)) << s_game->Console();
    EXPECT_EQ(Count(obj::stats_obj), 1);
    EXPECT_EQ(Table(kvl::Get(kvl::Object(obj::stats_obj), var::stat)), first);
    EXPECT_EQ(Table(stat), first);
}

// The rows go to the page's draw_text, which reads no formatting commands: names stay as the list
// holds them (a "[" doubled for the text renderer would show twice) and the current flag compares
// them exactly.
TEST_F(StatsTable, NamesThatLookLikeFormattingCommandsStayAsTheyAre)
{
    const std::string save = Save({{"marathon", 7}});
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {{"[scale,x]", "[scale,x]"}, {"A#B", "A#B"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* game = VXKVL_FindInstance(obj::game_obj);
        const std::string file = Str(kvl::Script(game, game, scr::format_player_name, {Value(c.file)}));
        Call("instance_destroy", {Value(int(obj::stats_obj))});
        std::error_code ec;
        fs::remove_all(Area() + "profiles", ec);
        Lay("profiles/" + file + ".sav", save);
        Lay("profiles/other.sav", save);
        Profiles({"Other", c.name}, c.name, save);
        const Rows rows = Open();
        const Rows scores = Section(rows, "Scores");
        ASSERT_GE(scores.size(), 4u);
        EXPECT_EQ(scores[2], (Row{"4", "7", "Other", "0"}));
        EXPECT_EQ(scores[3], (Row{"4", "7", c.name, "1"}));
        EXPECT_EQ(Section(rows, std::string(c.name) + " Statistics").size(), 1 + 2 * 40 + 7u);
    }
}

// Data made for debugging (no release key in its manifest) reads debug_mode true, which the game
// takes as leave to reset its test statistics; the game as built must read false.
TEST(ReleaseHeader, TheGamesDataReadsAsARelease)
{
    EXPECT_FALSE(kvl::Truthy(kvl::Get(kvl::Global(), var::debug_mode)));
}

}  // namespace
