// What the leaderboards' tests share: the fake client library beside the test executable set up
// before the game starts (the runner opens the same file, so the controls steer what it loaded),
// the boards the game knows, the calls the fake logged, and the offline score file read back,
// decoded and checked against the save key the way the game signs it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/players/save_signing_key.h"
#include "tests/game/game_harness.h"
#include "tests/game/game_values.h"
#include "tests/game/players/hmac_peer.h"
#include "tests/game/save_area.h"
#include "tests/game/script_outcome.h"
#include "tests/net/steam_fake/fake_steam_control.h"
#include "tests/support/tree_path.h"

namespace leaderboards {

using game_harness::Harness;
using kvl::Value;

inline const char* const kBoards[] = {
    "Marathon", "Endless", "Intense", "Rush", "Marathon Speedrun", "Impossible", "Impossible Speedrun"};

inline fake_steam::Controls& Fake()
{
    static fake_steam::Controls c;
    return c;
}

// Opens the fake and adds the seven boards, the speedrun boards sorted lower first; false when
// a control is missing.
inline bool SetUpFake(bool loggedOn)
{
    if (!fake_steam::Open(VX_FAKE_STEAM, Fake())) return false;
    Fake().SetLoggedOn(loggedOn);
    for (const char* b : kBoards) Fake().AddBoard(b, std::string(b).find("Speedrun") != std::string::npos ? 1 : 2);
    return true;
}

inline std::string UserId() { return std::to_string(Fake().Self()); }

// The fake's log lines that start with `prefix`, from the end of the log as it stood at `from`.
inline std::vector<std::string> Calls(const std::string& prefix, size_t from = 0)
{
    std::vector<std::string> out;
    std::istringstream lines(Fake().LogText());
    std::string line;
    for (size_t i = 0; std::getline(lines, line); ++i)
        if (i >= from && line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}
inline size_t LogSize()
{
    const std::string log = Fake().LogText();
    size_t n = 0;
    for (char c : log) n += c == '\n';
    return n;
}

inline Value Call(const char* fn, std::initializer_list<Value> args) { return Harness::Call(fn, args); }

// The offline file's name in the save area, and its bytes.
inline std::string QueueName(const std::string& user = UserId()) { return "profiles/" + user + ".json"; }

// The file as the game writes it: base64 of "json#signature#" (signed with `key`).
inline std::string Encoded(const std::string& json, const std::string& key = SaveSigningKey())
{
    const std::string text = json + "#" + hmac_peer::HmacSha1Hex(key, json) + "#";
    return game_values::Str(Call("base64_encode", {Value(text.c_str())}));
}

// The JSON of a file the game wrote, once its signature checks out; "" when it does not.
inline std::string VerifiedJson(const save_area::Bytes& bytes)
{
    if (!bytes) return "";
    std::string encoded = *bytes;
    while (!encoded.empty() && encoded.back() == '\0') encoded.pop_back();
    const std::string text = game_values::Str(Call("base64_decode", {Value(encoded.c_str())}));
    if (text.size() < 42 || text.back() != '#') return "";
    const std::string json = text.substr(0, text.size() - 42);
    const std::string signature = text.substr(text.size() - 41, 40);
    return hmac_peer::HmacSha1Hex(SaveSigningKey(), json) == signature && text[text.size() - 42] == '#' ? json : "";
}

// The members of a JSON object as "name=value" texts in name order, read back by the runner.
inline std::vector<std::string> Members(const std::string& json)
{
    std::vector<std::string> out;
    if (json.empty()) return out;
    const Value map = Call("json_decode", {Value(json.c_str())});
    for (Value k = Call("ds_map_find_first", {map}); !game_values::Undef(k); k = Call("ds_map_find_next", {map, k})) {
        const Value v = Call("ds_map_find_value", {map, k});
        out.push_back(game_values::Str(k) + "=" +
                      (kvl::Text(v) ? "\"" + game_values::Str(v) + "\"" : std::to_string(kvl::Int(v))));
    }
    Call("ds_map_destroy", {map});
    std::sort(out.begin(), out.end());
    return out;
}

// A script of the game as its own code calls it.
inline Value RunGameScript(int script, std::initializer_list<Value> args = {})
{
    const game_harness::Outcome o = game_harness::RunScript(script, args);
    EXPECT_EQ(o.error, "");
    return o.result;
}

// The controller's score, play time, mode and score log as the core leaves them at a game's end.
inline void EndOfGame(int mode, double played, double score, const std::vector<double>& log)
{
    game_values::SetGame(var::game_mode, Value(mode));
    kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(played), 0);
    kvl::Set(kvl::Object(obj::game_obj), var::game_stats, Value(score), 2);
    const Value list = game_values::Game(var::score_log);
    Call("ds_list_clear", {list});
    for (double gain : log) Call("ds_list_add", {list, Value(gain)});
}

// steam_obj's subscriptions as the event manager holds them, by event in their order.
inline std::vector<std::string> Subscriptions()
{
    std::vector<std::string> out;
    const Value steam = kvl::Get(kvl::Object(obj::steam_obj), var::id);
    const Value map = kvl::Get(kvl::Object(obj::event_manager_obj), var::event_map);
    for (const char* event :
         {"finish_marathon", "game_end", "combo", "scored", "board_full", "perfect_clear", "endless_end", "rush_end"}) {
        const Value list = Call("ds_map_find_value", {map, Value(event)});
        for (int i = 0, n = kvl::Int(Call("ds_list_size", {list})); i < n; ++i) {
            const Value entry = Call("ds_list_find_value", {list, Value(i)});
            if (!kvl::Equal(kvl::Slot(entry, 0), steam)) continue;
            out.push_back(std::string(event) + " " +
                          std::to_string(kvl::Int(kvl::Slot(entry, 1)) - kFunctionIdScriptBase));
        }
    }
    return out;
}

// The ten in the order the bus runs them: on one event the achievement check before the upload.
inline std::vector<std::string> TheTenSubscriptions()
{
    const auto s = [](const char* event, int script) { return std::string(event) + " " + std::to_string(script); };
    return {
        s("finish_marathon", scr::achievement_check_finish_marathon),
        s("finish_marathon", scr::leaderboard_check_finish_marathon),
        s("game_end", scr::achievement_check_time),
        s("game_end", scr::leaderboard_check_game_end),
        s("combo", scr::achievement_check_combo),
        s("scored", scr::achievement_check_scored),
        s("board_full", scr::achievement_check_boardlock),
        s("perfect_clear", scr::achievement_check_perfect_clear),
        s("endless_end", scr::leaderboard_check_finish_endless),
        s("rush_end", scr::leaderboard_check_finish_rush),
    };
}

}  // namespace leaderboards
