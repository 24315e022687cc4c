// The achievement checks: the six listeners turn the game's events into achievement names and
// report each earned one to steam_get_set_achievement, which takes the name and keeps nothing.
// Every test stands alone, so one event may report several names, the hardest first; nothing
// remembers what was reported before.
#include "game/players/steam_scores.h"

using namespace players;

namespace {

// The slot of the game object's game_stats that achievement_check_time reads for the length of the
// game.
constexpr int kPlayTime = 0, kAchievementScore = 2;
// These must equal the mode numbers of kModeRows in choice_pages.h, since they are compared with
// game_mode or with the mode an event passes. Modes 3 and 4 have no constant here, so they match
// no mode branch below.
constexpr int kAchievementMarathon = 0, kAchievementEndless = 1, kAchievementIntense = 2, kAchievementHardest = 5;

// A name and the least value (or, for the times below a mark, the value just out of reach) that
// earns it.
struct Mark {
    // Whether the value itself earns the name depends on the reader: AtLeast accepts equality, the
    // kFastTimes loop does not.
    double value;
    const char* name;
};

// The loops never stop at a hit, so a table's order decides only the order of the reports. A play
// time of 1250000 misses the first mark, then reports ENDLESS_20 and ENDLESS_10.
constexpr Mark kEndlessTimes[] = {{1800000, "ENDLESS_30"}, {1200000, "ENDLESS_20"}, {600000, "ENDLESS_10"}};
constexpr Mark kMarathonScores[] = {
    {2000000, "MARATHON_2_MILLION"}, {1000000, "MARATHON_1_MILLION"}, {500000, "MARATHON_HALF_MILLION"}};
constexpr Mark kIntenseScores[] = {
    {4000000, "INTENSE_4_MILLION"}, {3000000, "INTENSE_3_MILLION"}, {2000000, "INTENSE_2_MILLION"}};
constexpr Mark kCombos[] = {{10, "COMBO_10"}, {5, "COMBO_5"}};
// Lower is better here, so these marks go through their own loop and not through AtLeast, which
// would reward slow games.
constexpr Mark kFastTimes[] = {{240000, "UNDER_4"}, {300000, "UNDER_5"}};

void Report(CInstance* self, CInstance* other, const char* name)
{
    kvl::Script(self, other, scr::steam_get_set_achievement, {Value(name)});
}

// N is deduced from the table, so a mark can be added without touching a count.
template <int N>
void AtLeast(CInstance* self, CInstance* other, const Value& value, const Mark (&marks)[N])
{
    // "Not less" makes the mark itself count: a combo of exactly 5 earns COMBO_5, while 4 earns
    // nothing.
    for (const Mark& m : marks)
        if (!kvl::Less(value, Value(m.value))) Report(self, other, m.name);
}

}  // namespace

KVL_SCRIPT(steam_get_set_achievement)
{
    KVL_FRAME();
    Out(result) = kvl::Undefined();
    return result;
}

KVL_SCRIPT(achievement_check_finish_marathon)
{
    KVL_FRAME();
    const Value& mode = kvl::Arg(argc, args, 0);
    const Value& time = kvl::Arg(argc, args, 1);
    if (kvl::Equal(mode, Value(kAchievementMarathon))) Report(self, other, "FINISH_MARATHON");
    else if (kvl::Equal(mode, Value(kAchievementIntense))) Report(self, other, "FINISH_INTENSE");
    else if (kvl::Equal(mode, Value(kAchievementHardest))) Report(self, other, "FINISH_IMPOSSIBLE");
    // Strictly less: 239999 reports both names, 240000 only UNDER_5, and 300000 neither.
    for (const Mark& m : kFastTimes)
        if (kvl::Less(time, Value(m.value))) Report(self, other, m.name);
    return result;
}

KVL_SCRIPT(achievement_check_time)
{
    KVL_FRAME();
    // steam_obj subscribes this listener to game_end and not to endless_end, so the mode has to be
    // tested here. It comes from the game object, as the event's arguments are not read.
    if (!kvl::Equal(Game(var::game_mode), Value(kAchievementEndless))) return result;
    AtLeast(self, other, kvl::Get(GameObj(), var::game_stats, kPlayTime), kEndlessTimes);
    return result;
}

KVL_SCRIPT(achievement_check_combo)
{
    KVL_FRAME();
    AtLeast(self, other, kvl::Arg(argc, args, 0), kCombos);
    return result;
}

KVL_SCRIPT(achievement_check_scored)
{
    KVL_FRAME();
    const Value& mode = kvl::Arg(argc, args, 0);
    const Value& score = kvl::Arg(argc, args, 1);
    // The same score is worth different names by mode: 1000000 reports MARATHON_1_MILLION and
    // MARATHON_HALF_MILLION in mode 0, but nothing in mode 2, whose lowest mark is 2000000.
    if (kvl::Equal(mode, Value(kAchievementMarathon))) AtLeast(self, other, score, kMarathonScores);
    else if (kvl::Equal(mode, Value(kAchievementIntense))) AtLeast(self, other, score, kIntenseScores);
    return result;
}

KVL_SCRIPT(achievement_check_boardlock)
{
    KVL_FRAME();
    if (kvl::Equal(kvl::Arg(argc, args, 0), Value(0))) Report(self, other, "BOARD_LOCK");
    return result;
}

KVL_SCRIPT(achievement_check_perfect_clear)
{
    KVL_FRAME();
    // No argument is read: the event alone earns the name.
    Report(self, other, "PERFECT_CLEAR");
    return result;
}

KVL_GLOBAL_SCRIPT(steam_achievements)
{
    KVL_FRAME();
    // These globals are a second way to the scripts: Report and steam_obj's kListeners name them
    // by their scr:: index instead.
    kvl::Set(kvl::Global(), var::steam_get_set_achievement, kvl::Method(&kvl_Script_steam_get_set_achievement, self));
    kvl::Set(kvl::Global(), var::achievement_check_finish_marathon,
             kvl::Method(&kvl_Script_achievement_check_finish_marathon, self));
    kvl::Set(kvl::Global(), var::achievement_check_time, kvl::Method(&kvl_Script_achievement_check_time, self));
    kvl::Set(kvl::Global(), var::achievement_check_combo, kvl::Method(&kvl_Script_achievement_check_combo, self));
    kvl::Set(kvl::Global(), var::achievement_check_scored, kvl::Method(&kvl_Script_achievement_check_scored, self));
    kvl::Set(kvl::Global(), var::achievement_check_boardlock,
             kvl::Method(&kvl_Script_achievement_check_boardlock, self));
    kvl::Set(kvl::Global(), var::achievement_check_perfect_clear,
             kvl::Method(&kvl_Script_achievement_check_perfect_clear, self));
    return result;
}
