// steam_obj (object 1): the game's one link to Steam, standing in the room after the game
// controller so that its create event finds the event manager. Its create event names the
// boards, sends what the offline queue holds, resets the test statistics of data made for
// debugging and subscribes the achievement and upload listeners; its Steam event answers score
// uploads and fills the leaderboard page's rows from the download it waits for.
#include <string>

#include "game/players/steam_scores.h"

using namespace players;

namespace {

// Steam's own board names, never localised, in the order the offline queue is sent.
constexpr const char* kSteamBoards[] = {
    "Marathon", "Endless", "Intense", "Rush", "Marathon Speedrun", "Impossible", "Impossible Speedrun"};

struct Subscription {
    const char* event;
    int script;
};
// On one event the listeners run in this order, so an achievement check comes before its upload.
constexpr Subscription kListeners[] = {
    {"finish_marathon", scr::achievement_check_finish_marathon},
    {"game_end", scr::achievement_check_time},
    {"combo", scr::achievement_check_combo},
    {"scored", scr::achievement_check_scored},
    {"board_full", scr::achievement_check_boardlock},
    {"perfect_clear", scr::achievement_check_perfect_clear},
    {"finish_marathon", scr::leaderboard_check_finish_marathon},
    {"endless_end", scr::leaderboard_check_finish_endless},
    {"rush_end", scr::leaderboard_check_finish_rush},
    {"game_end", scr::leaderboard_check_game_end},
};

constexpr int kRowsReady = 1, kFailed = 2;

Value Find(CInstance* self, CInstance* other, const Value& map, const char* key)
{
    return kvl::Call(self, other, fn::ds_map_find_value, {map, Value(key)});
}

// A persona name with every control character a space: the name is Steam's, and a line feed or a
// tab in it would break or blank the row it is drawn in.
Value Readable(const Value& name)
{
    const char* raw = kvl::Text(name);
    if (!raw) return name;
    std::string text = raw;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return Value(text.c_str());
}

void UploadAnswered(CInstance* self, CInstance* other, const Value& map)
{
    const Value board = Find(self, other, map, "lb_name");
    if (kvl::Truthy(Find(self, other, map, "updated")))
        kvl::Script(self, other, scr::create_notification, {Joined(board, " Leaderboard Updated!")});
    if (kvl::Equal(Find(self, other, map, "success"), Value(0)))
        kvl::Script(self, other, scr::steam_save_offline_score, {board, Find(self, other, map, "score")});
}

// [rank, persona name, score text] for every entry of the result, in its order.
void FillRows(CInstance* self, CInstance* other, const Value& decoded, const Value& board)
{
    const kvl::Target page = Leaderboards();
    kvl::Set(page, var::status, Value(kRowsReady));
    const Value rows = kvl::Get(page, var::leaderboard_list);
    kvl::Call(self, other, fn::ds_list_clear, {rows});
    if (!Is(self, other, fn::ds_map_is_list, {decoded, Value("entries")})) return;
    const Value entries = Find(self, other, decoded, "entries");
    const bool speedrun = IsSpeedrunBoard(board);
    for (int i = 0, n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {entries})); i < n; ++i) {
        if (!Is(self, other, fn::ds_list_is_map, {entries, Value(i)})) continue;
        const Value entry = kvl::Call(self, other, fn::ds_list_find_value, {entries, Value(i)});
        const Value score = Find(self, other, entry, "score");
        const Value text = speedrun ? kvl::Script(self, other, scr::format_time_string, {score, kvl::Bool(true)})
                                    : kvl::Script(self, other, scr::format_number_string, {score});
        Value row = kvl::Call(self, other, fn::NewKVLArray);
        kvl::Call(self, other, fn::array_push, {row, Find(self, other, entry, "rank")});
        kvl::Call(self, other, fn::array_push, {row, Readable(Find(self, other, entry, "name"))});
        kvl::Call(self, other, fn::array_push, {row, text});
        kvl::Call(self, other, fn::ds_list_add, {rows, row});
    }
}

void DownloadAnswered(CInstance* self, CInstance* other, const Value& map)
{
    if (!Is(self, other, fn::instance_exists, {Value(int(obj::steam_leaderboards_obj))})) return;
    const Value entries = Find(self, other, map, "entries");
    // A failed download shows as one, not as loading for ever.
    if (kvl::Equal(Find(self, other, map, "status"), Value(-1)) || !kvl::Text(entries)) {
        kvl::Set(Leaderboards(), var::status, Value(kFailed));
        return;
    }
    const Value decoded = kvl::Call(self, other, fn::json_decode, {entries});
    if (!IsMap(self, other, decoded)) return;
    if (!Is(self, other, fn::ds_map_exists, {decoded, Value("default")}))
        FillRows(self, other, decoded, Find(self, other, map, "lb_name"));
    kvl::Call(self, other, fn::ds_map_destroy, {decoded});
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(steam_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(steam_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::score_get, kvl::Undefined());
    Value names = kvl::Call(self, other, fn::NewKVLArray);
    for (const char* board : kSteamBoards) kvl::Call(self, other, fn::array_push, {names, Value(board)});
    kvl::Set(me, var::lb_names, names);
    if (kvl::Truthy(kvl::Call(self, other, fn::steam_initialised)))
        kvl::Script(self, other, scr::steam_update_offline_score);
    // Only data made for debugging: a release's header keeps the player's real statistics.
    if (kvl::Truthy(kvl::Get(kvl::Global(), var::debug_mode)))
        kvl::Call(self, other, fn::steam_reset_all_stats_achievements);
    const Value id = kvl::Get(me, var::id);
    for (const Subscription& s : kListeners)
        kvl::Script(self, other, scr::add_listener, {Value(s.event), id, ScriptRef(s.script)});
}

// Steam's answers: an upload's outcome, and the rows of the download the page waits for.
KVL_EVENT(steam_obj, Other, 69)
{
    KVL_FRAME();
    const Value map = kvl::Get(kvl::Self(self), var::async_load);
    if (!IsMap(self, other, map)) return;
    const char* type = kvl::Text(Find(self, other, map, "event_type"));
    if (type && std::string(type) == "leaderboard_upload") UploadAnswered(self, other, map);
    const Value awaited = kvl::Get(kvl::Self(self), var::score_get);
    if (!IsUndefined(awaited) && kvl::Equal(Find(self, other, map, "id"), awaited)) DownloadAnswered(self, other, map);
}
