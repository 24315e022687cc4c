// stats_obj (object 19): the statistics page's table, built once at creation into `stat`: every
// profile ranked by its best score per mode, then the current player's own statistics. The page
// draws the rows with draw_text, which reads no formatting tags, so profile names go in as the
// list holds them.
#include <cstring>

#include "game/players/player_files.h"

using namespace players;

namespace {

// Modes are indices from 0 to 5 into game_mode_save_names and game_mode_names, so both arrays need
// an entry for each of them.
constexpr int kModes = 6;
// Mode indices the score section treats specially: the first never gets a score table there, the
// second only once the hardest mode is unlocked.
constexpr int kRelaxed = 3, kStatsHardest = 5;
// The kind is the first slot of a row and tells how to read the rest: the first four kinds are
// followed by one text, kProfileScore by the formatted score, the name and the current-player
// flag.
constexpr int kHeading = 0, kLabel = 1, kValue = 2, kSpacer = 3, kProfileScore = 4;

// One line of the statistics section: its label's keys ("" for a single-key label), the save's
// key, whether it reads as a time, and whether only the unlocked hardest mode shows it. A block
// ends with a spacer.
struct Line {
    // Both label and mode are keys into the localized texts, not the texts themselves.
    const char* label;
    const char* mode;
    const char* key;
    bool time;
    bool hardest;
    bool blockEnd;
};

// Rows appear in the order of this array, so a new line belongs inside its block, before the entry
// that carries blockEnd. That entry may itself be a line of the hardest mode; Statistics still
// ends the block when it hides the line.
constexpr Line kLines[] = {
    {"stats_games_played", "stats_total", "games_played", false, false, false},
    {"stats_games_played", "mode_marathon", "games_played_marathon", false, false, false},
    {"stats_games_played", "mode_endless", "games_played_endless", false, false, false},
    {"stats_games_played", "mode_rush", "games_played_rush", false, false, false},
    {"stats_games_played", "mode_intense", "games_played_intense", false, false, false},
    {"stats_games_played", "mode_relaxed", "games_played_relaxed", false, false, false},
    {"stats_games_played", "mode_impossible", "games_played_impossible", false, true, true},
    {"stats_marathons_completed", "", "completed_marathon", false, false, false},
    {"stats_intense_marathons_completed", "", "completed_intense", false, false, false},
    {"stats_impossible_marathons_completed", "", "completed_impossible", false, true, false},
    {"stats_fastest_marathon", "", "fastest_marathon", true, false, false},
    {"stats_fastest_intense_marathon", "", "fastest_intense", true, false, false},
    {"stats_fastest_impossible_marathon", "", "fastest_impossible", true, true, false},
    {"stats_longest_endless", "", "longest_endless", true, false, true},
    {"stats_total_combos", "", "combos", false, false, false},
    {"stats_longest_combo", "", "max_combo_length", false, false, false},
    {"stats_biggest_clear", "", "max_clear", false, false, false},
    {"stats_highest_clear_score", "", "max_clear_score", false, false, true},
    {"stats_points_scored", "stats_total", "scored", false, false, false},
    {"stats_points_scored", "mode_marathon", "scored_marathon", false, false, false},
    {"stats_points_scored", "mode_endless", "scored_endless", false, false, false},
    {"stats_points_scored", "mode_rush", "scored_rush", false, false, false},
    {"stats_points_scored", "mode_intense", "scored_intense", false, false, false},
    {"stats_points_scored", "mode_relaxed", "scored_relaxed", false, false, false},
    {"stats_points_scored", "mode_impossible", "scored_impossible", false, true, true},
    {"stats_blocks_cleared", "stats_total", "cleared", false, false, false},
    {"stats_blocks_cleared", "mode_marathon", "cleared_marathon", false, false, false},
    {"stats_blocks_cleared", "mode_endless", "cleared_endless", false, false, false},
    {"stats_blocks_cleared", "mode_rush", "cleared_rush", false, false, false},
    {"stats_blocks_cleared", "mode_intense", "cleared_intense", false, false, false},
    {"stats_blocks_cleared", "mode_relaxed", "cleared_relaxed", false, false, false},
    {"stats_blocks_cleared", "mode_impossible", "cleared_impossible", false, true, false},
    {"stats_perfect_clears", "", "perfect_clear", false, false, true},
    {"stats_drops", "stats_total", "drops", false, false, false},
    {"stats_drops", "mode_marathon", "drops_marathon", false, false, false},
    {"stats_drops", "mode_endless", "drops_endless", false, false, false},
    {"stats_drops", "mode_rush", "drops_rush", false, false, false},
    {"stats_drops", "mode_intense", "drops_intense", false, false, false},
    {"stats_drops", "mode_relaxed", "drops_relaxed", false, false, false},
    {"stats_drops", "mode_impossible", "drops_impossible", false, true, true},
    {"stats_time_played", "stats_total", "time_played", true, false, false},
    {"stats_time_played", "mode_marathon", "time_played_marathon", true, false, false},
    {"stats_time_played", "mode_endless", "time_played_endless", true, false, false},
    {"stats_time_played", "mode_rush", "time_played_rush", true, false, false},
    {"stats_time_played", "mode_intense", "time_played_intense", true, false, false},
    {"stats_time_played", "mode_relaxed", "time_played_relaxed", true, false, false},
    {"stats_time_played", "mode_impossible", "time_played_impossible", true, true, true},
};

// Gathers rows in the order they are pushed. It keeps the self and other of the running event for
// its runtime calls, so it must not outlive that event; only the array from Rows goes on.
class Table {
public:
    Table(CInstance* self, CInstance* other)
        : m_self(self), m_other(other), m_rows(kvl::Call(self, other, fn::NewKVLArray))
    {
    }

    // Makes a two-slot row, such as [kLabel, text]. Rows with more slots are built by the caller
    // and go in through Add.
    void Row(int kind, const Value& text)
    {
        Value row = kvl::Call(m_self, m_other, fn::NewKVLArray);
        Push(row, Value(kind));
        Push(row, text);
        Push(m_rows, row);
    }
    void Add(const Value& row) { Push(m_rows, row); }
    const Value& Rows() const { return m_rows; }

    Value Localized(const char* key) const
    {
        return kvl::Call(m_self, m_other, fn::variable_struct_get, {Game(var::localized), Value(key)});
    }

private:
    // array_push changes the array in place, which is why a const reference is enough here.
    void Push(const Value& array, const Value& v) { kvl::Call(m_self, m_other, fn::array_push, {array, v}); }

    CInstance* m_self;
    CInstance* m_other;
    Value m_rows;
};

// The current player's flag: their name exactly, as text.
Value IsCurrent(const Value& name)
{
    // Text gives null for a value that is no text, so an undefined name or current player yields 0
    // and never matches. The comparison is case-sensitive.
    const char* current = kvl::Text(Game(var::current_player));
    const char* text = kvl::Text(name);
    return Value(current && text && std::strcmp(current, text) == 0 ? 1 : 0);
}

// Each mode's list of [score, name, current flag], best first, equal scores in profile order.
void Rank(CInstance* self, CInstance* other, const Value& ranking)
{
    const Value profiles = PlayerList(self, other);
    // With no profile list the count is zero and the mode lists stay empty.
    const int count = IsUndefined(profiles) ? 0 : kvl::Int(kvl::Call(self, other, fn::ds_list_size, {profiles}));
    for (int p = 0; p < count; ++p) {
        const Value name = kvl::Call(self, other, fn::ds_list_find_value, {profiles, Value(p)});
        // This decodes a new map from the profile's file, for the current player too, so the
        // ranking shows scores as last saved and destroying the map below leaves player_data
        // alone. Reading can also put a missing save back from its backup.
        const Value save = kvl::Script(self, other, scr::verify_savefile, {name});
        // An unreadable save leaves its profile out of the ranking; there is no map to free in
        // this case.
        if (IsUndefined(save)) continue;
        for (int m = 0; m < kModes; ++m) {
            const Value list = kvl::Call(self, other, fn::ds_map_find_value,
                                         {ranking, kvl::Get(GameObj(), var::game_mode_save_names, m)});
            const Value score = kvl::Script(self, other, scr::get_highscore, {Value(m), save});
            // A score of -1 stands for no score in this mode, so the profile gets no entry there.
            if (kvl::Equal(score, Value(-1))) continue;
            const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list}));
            // Finds the first entry with a lower score and inserts before it. With 900, 700, 700
            // in the list, 800 stops at index 1, while another 700 passes both equals and goes in
            // at index 3, the end. Testing for "not less" is what keeps ties in profile order.
            int k = 0;
            while (k < n &&
                   !kvl::Less(kvl::Slot(kvl::Call(self, other, fn::ds_list_find_value, {list, Value(k)}), 0), score))
                ++k;
            Value entry = kvl::Call(self, other, fn::NewKVLArray);
            kvl::Call(self, other, fn::array_push, {entry, score});
            kvl::Call(self, other, fn::array_push, {entry, name});
            kvl::Call(self, other, fn::array_push, {entry, IsCurrent(name)});
            kvl::Call(self, other, fn::ds_list_insert, {list, Value(k), entry});
        }
        // The map belongs to this loop and must be freed for each profile; its nested high score
        // lists go with it.
        kvl::Call(self, other, fn::ds_map_destroy, {save});
    }
}

void Scores(CInstance* self, CInstance* other, Table& t, const Value& ranking, bool hardest)
{
    t.Row(kHeading, t.Localized("stats_scores"));
    for (int m = 0; m < kModes; ++m) {
        // Rank fills the lists of the modes skipped here as well; they are just not shown.
        if (m == kRelaxed || (m == kStatsHardest && !hardest)) continue;
        t.Row(kLabel, kvl::Get(GameObj(), var::game_mode_names, m));
        const Value list =
            kvl::Call(self, other, fn::ds_map_find_value, {ranking, kvl::Get(GameObj(), var::game_mode_save_names, m)});
        // The list is already in its final order, so rows are copied straight out.
        for (int i = 0, n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {list})); i < n; ++i) {
            const Value entry = kvl::Call(self, other, fn::ds_list_find_value, {list, Value(i)});
            Value row = kvl::Call(self, other, fn::NewKVLArray);
            kvl::Call(self, other, fn::array_push, {row, Value(kProfileScore)});
            // The score turns into text only here, after Rank has compared it as a number.
            kvl::Call(self, other, fn::array_push,
                      {row, kvl::Script(self, other, scr::format_number_string, {kvl::Slot(entry, 0)})});
            kvl::Call(self, other, fn::array_push, {row, kvl::Slot(entry, 1)});
            kvl::Call(self, other, fn::array_push, {row, kvl::Slot(entry, 2)});
            t.Add(row);
        }
        // A mode nobody has scored in still gets its label and this spacer; the one after the loop
        // widens the gap before the statistics.
        t.Row(kSpacer, Value(""));
    }
    t.Row(kSpacer, Value(""));
}

void Statistics(CInstance* self, CInstance* other, Table& t, bool hardest)
{
    // string makes the name text first, so the additions below join texts.
    Value heading = kvl::Call(self, other, fn::string, {Game(var::current_player)});
    heading += " ";
    heading += t.Localized("stats_stats");
    t.Row(kHeading, heading);
    for (const Line& line : kLines) {
        if (!line.hardest || hardest) {
            Value label = t.Localized(line.label);
            // An empty mode key means the label stands alone; otherwise two texts are joined, as
            // in the text of "stats_drops", " - " and the text of "mode_rush".
            if (*line.mode) {
                label += " - ";
                label += t.Localized(line.mode);
            }
            t.Row(kLabel, label);
            // The second argument is passed just for times. Each label row is followed directly by
            // its value row.
            t.Row(kValue, line.time ? kvl::Script(self, other, scr::get_stat_string, {Value(line.key), kvl::Bool(true)})
                                    : kvl::Script(self, other, scr::get_stat_string, {Value(line.key)}));
        }
        // This stands outside the test above on purpose: "games_played_impossible" ends its block,
        // and while the hardest mode is locked its row is hidden but the gap before the completed
        // marathons must remain.
        if (line.blockEnd) t.Row(kSpacer, Value(""));
    }
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(stats_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

// One table at a time: a second instance leaves at once and the first keeps its rows.
KVL_EVENT(stats_obj, Create, 0)
{
    KVL_FRAME();
    // The count includes this instance, so the first one sees 1 and goes on.
    if (kvl::Int(kvl::Call(self, other, fn::instance_number, {Value(int(obj::stats_obj))})) >= 2) {
        kvl::Call(self, other, fn::instance_destroy, {});
        // instance_destroy does not stop the running event, so without this return the second
        // instance would still build a table.
        return;
    }
    // Rank and Scores look up a list for each mode without checking for it, so the six lists must
    // exist first. ds_map_add_list also ties them to the map, which frees them when it is
    // destroyed.
    const Value ranking = kvl::Call(self, other, fn::ds_map_create);
    for (int m = 0; m < kModes; ++m)
        kvl::Call(
            self, other, fn::ds_map_add_list,
            {ranking, kvl::Get(GameObj(), var::game_mode_save_names, m), kvl::Call(self, other, fn::ds_list_create)});
    Rank(self, other, ranking);
    // Read once and handed to both sections, so they agree on whether the hardest mode is shown.
    const bool hardest = kvl::Truthy(Game(var::impossible));
    Table t(self, other);
    Scores(self, other, t, ranking, hardest);
    // The rows hold their own copies of scores and names by now, so the ranking can go; destroying
    // it before Scores would leave that without its lists.
    kvl::Call(self, other, fn::ds_map_destroy, {ranking});
    Statistics(self, other, t, hardest);
    // Set last, when the table is complete. Statistics that change afterwards do not alter these
    // rows.
    kvl::Set(kvl::Self(self), var::stat, t.Rows());
}
