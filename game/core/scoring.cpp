// The rules of the check-lines state: the points and feedback of a clearing pass, the music's
// sections following the cleared total (or the play time in the rush mode), and the end of a
// turn with its combo feedback, perfect-clear bonus, score entry, statistics, level and the
// finish of a marathon-type game at 450 cleared cells.
#include <algorithm>
#include <cmath>

#include "game/core/piece_steps.h"
#include "game/core/score_rules.h"

using kvl::Value;

namespace {

// These values are compared with game_mode, so they must match the numbers the mode page hands to
// set_game_mode.
constexpr int kMarathon = 0, kIntense = 2, kRelaxed = 3, kRush = 4, kImpossible = 5;
constexpr int kNewPiece = 6, kGameEnd = 4, kAudioEnd = 4;
// Indexes into the controller's game_stats array. Slot 0 has no name here: it holds the play time,
// read by the rush sections and the marathon finish.
constexpr int kClearedSlot = 1, kScoreSlot = 2, kMostClearedSlot = 3, kMostPointsSlot = 4, kLongestComboSlot = 5,
              kCombosSlot = 7;
// The fifteen extra levels count only in the points of a clearing pass, never in the stored level,
// which stops at kTopLevel.
constexpr double kImpossibleLevels = 15, kTopLevel = 15, kCellsPerLevel = 30, kFinishCells = 450;
constexpr double kRushMs = 120000;

kvl::Target Audio() { return kvl::Object(obj::audio_obj); }
kvl::Target Bloom() { return kvl::Object(obj::bloom_obj); }
// Without an index the variable is read as a plain number; with one, as that element of an array
// variable.
double ScoreNum(const kvl::Target& t, int v, int index = ARRAY_INDEX_NO_INDEX)
{
    return kvl::Real(kvl::Get(t, v, index));
}
double Section() { return ScoreNum(Audio(), var::song_section); }

bool MarathonType(int mode) { return mode == kMarathon || mode == kIntense || mode == kImpossible; }

void Raise(CInstance* self, CInstance* other, std::initializer_list<Value> args)
{
    kvl::Script(self, other, scr::notify, args);
}

// A statistic name ending in "_" takes the mode's save name.
Value ModeStat(CInstance* self, CInstance* other, const char* prefix)
{
    Value name(prefix);
    name += kvl::Script(self, other, scr::get_game_mode_name);
    return name;
}

void Add(CInstance* self, CInstance* other, const Value& name, const Value& amount)
{
    kvl::Script(self, other, scr::increment_stat, {name, amount});
}

void AddToSlot(const kvl::Target& me, int slot, double amount)
{
    kvl::Set(me, var::game_stats, Value(ScoreNum(me, var::game_stats, slot) + amount), slot);
}

// The game's best of one turn kept in its slot, and in the player's statistic.
void Best(CInstance* self, CInstance* other, int slot, double value, const char* stat)
{
    // The statistic is sent the slot's best rather than this turn's value, so a weaker turn sends
    // the earlier best again.
    const kvl::Target me = kvl::Self(self);
    const double best = std::max(ScoreNum(me, var::game_stats, slot), value);
    kvl::Set(me, var::game_stats, Value(best), slot);
    kvl::Script(self, other, scr::update_stat, {Value(stat), Value(best)});
}

// One row of combo feedback. The bloom and particle figures are bases that grow with the song
// section, and minCombo is the smallest combo that earns the row.
struct Tier {
    int minCombo;
    int sound;
    double bloomCap, bloomBase, particles, particlesPerSection, rumbleTime, rumbleFade;
};
// Best first; the top tier may push the bloom past 1.
constexpr Tier kTiers[] = {
    {5, 2, 1.5, 20, 40, 8, 6, 0.3},
    {4, 1, 1, 10, 20, 5, 5, 0.4},
    {3, 0, 1, 3, 5, 3, 4, 0.5},
};

void ComboFeedback(CInstance* self, CInstance* other, double combo)
{
    // Only the first row that fits is played, so the table must stay sorted from the highest
    // minCombo down. A combo under 3 fits none and passes silently.
    for (const Tier& t : kTiers) {
        if (combo < t.minCombo) continue;
        kvl::Script(self, other, scr::play_combo_audio, {Value(t.sound)});
        const double s = Section();
        const double bloom = ScoreNum(Bloom(), var::bloom_intensity);
        // At section 1 a combo of 4 adds (10 + 2) / 16 = 0.75 to the bloom. The cap applies to the
        // sum, so a bloom already above a lower tier's cap is pulled down to it.
        kvl::Set(Bloom(), var::bloom_intensity, Value(std::min(t.bloomCap, bloom + (t.bloomBase + 2 * s) / 16)));
        kvl::Script(self, other, scr::combo_particle_burst, {Value((t.particles + t.particlesPerSection * s) * 10)});
        kvl::Script(
            self, other, scr::set_rumble,
            {Value((combo - 3) / 10 + s / 10), Value(combo / 10 + s / 10), Value(t.rumbleTime), Value(t.rumbleFade)});
        return;
    }
}

// The board's bottom tip empty in the copy the pass left unchanged: the whole board is clear.
void PerfectClear(CInstance* self, CInstance* other, double combo)
{
    const kvl::Target me = kvl::Self(self);
    if (kvl::Real(piece::GridAt(piece::BoardGrid(var::grid_copy), 3, 0)) != 0) return;
    kvl::Script(self, other, scr::combo_particle_burst, {Value((5 + 3 * Section()) * 10)});
    // This uses the stored level, before EndTurn works out the new one: level 2 with a combo of 3
    // gives 10000 * 3 * 3 = 90000.
    const double bonus = 10000 * (ScoreNum(me, var::level) + 1) * std::min(4.0, combo);
    kvl::Set(me, var::turn_scored, Value(ScoreNum(me, var::turn_scored) + bonus));
    Add(self, other, Value("perfect_clear"), Value(1));
    Raise(self, other, {Value("perfect_clear"), Value(bonus)});
}

void FinishMarathon(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    Add(self, other, ModeStat(self, other, "completed_"), Value(1));
    kvl::Script(self, other, scr::update_stat,
                {ModeStat(self, other, "fastest_"), kvl::Get(me, var::game_stats, 0), kvl::Bool(false)});
    Raise(self, other, {Value("game_end")});
    Raise(self, other,
          {Value("finish_marathon"), kvl::Get(me, var::game_mode), kvl::Get(me, var::game_stats, 0),
           kvl::Get(me, var::game_stats, kScoreSlot)});
    kvl::Script(self, other, scr::record_game_score);
    // The success mark goes only on a banner made here; one that already exists is left as it was.
    if (!kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(int(obj::gameover_obj))}))) {
        const Value banner = kvl::Call(self, other, fn::instance_create_layer,
                                       {Value(0), Value(0), Value("Instances"), Value(int(obj::gameover_obj))});
        kvl::Set(kvl::Of(banner), var::success, kvl::Bool(true));
    }
    kvl::Set(Audio(), var::state, Value(kAudioEnd));
    // Replaces the new-piece state EndTurn has just set, so this must run after that assignment.
    kvl::Set(me, var::state, Value(kGameEnd));
}

}  // namespace

namespace score {

void ScorePass(CInstance* self, CInstance* other, int cells)
{
    const kvl::Target me = kvl::Self(self);
    // Counts the clearing passes of the current turn; EndTurn sets it back to zero.
    const double combo = ScoreNum(me, var::combo) + 1;
    kvl::Set(me, var::combo, Value(combo));
    // Needs at least three cells: 3 give 100, 4 give 400, 5 give 900. Four cells at level 2 on a
    // turn's first pass score (400 + 800) * 2 = 2400.
    const double base = 100 * std::pow(cells - 2, 2);
    const int mode = kvl::Int(kvl::Get(me, var::game_mode));
    const double level = ScoreNum(me, var::level) + (mode == kImpossible ? kImpossibleLevels : 0);
    // The first clearing pass of a turn counts double, the second triple, the later ones four times.
    const double points = (base + base * level) * std::min(4.0, combo + 1);
    kvl::Set(me, var::turn_scored, Value(ScoreNum(me, var::turn_scored) + points));
    AddToSlot(me, kClearedSlot, cells);
    Add(self, other, Value("cleared"), Value(cells));
    Add(self, other, ModeStat(self, other, "cleared_"), Value(cells));
    Raise(self, other, {Value("clear"), Value(cells), Value(points)});

    const double size = cells + combo;
    const double s = Section();
    kvl::Script(self, other, scr::set_rumble,
                {Value((size - 8) / 10 + s / 10), Value(size / 20 + s / 10), Value(2), Value(0.5)});
    // Size adds the combo to the cells, so three cells on a first pass (size 4) get sound 0, four
    // cells (5) sound 1, and six cells on a third pass (9) sound 2.
    kvl::Script(self, other, scr::play_clear_audio, {Value(size > 8 ? 2 : size > 4 ? 1 : 0)});
    const double bloom = ScoreNum(Bloom(), var::bloom_intensity);
    kvl::Set(Bloom(), var::bloom_intensity, Value(std::min(1.0, bloom + (cells + 2 * s) / 16)));
}

void SongSections(CInstance* self, CInstance* other, const Value& clearedBefore)
{
    const kvl::Target me = kvl::Self(self);
    const int mode = kvl::Int(kvl::Get(me, var::game_mode));
    const Value total = kvl::Get(me, var::game_stats, kClearedSlot);
    if (mode == kRush) {
        // The section follows time alone, in quarters of 30000 ms: 0 until 60000, 1 until 90000,
        // then 2. The clamp absorbs the -1 of the first quarter.
        const double section = std::floor(4 * ScoreNum(me, var::game_stats, 0) / kRushMs) - 1;
        kvl::Set(Audio(), var::song_section, Value(std::clamp(section, 0.0, 2.0)));
        return;
    }
    // A pass that cleared nothing leaves the music alone.
    if (kvl::Equal(total, clearedBefore)) return;
    // Compared with "greater than", so whole cell counts change section at 150 and 300 in
    // marathon-type modes, at 300 and 600 in the others.
    const double first = MarathonType(mode) ? 149 : 299, second = MarathonType(mode) ? 299 : 599;
    const double cleared = kvl::Real(total), section = Section();
    // One request per pass at most, even if both limits are already behind.
    if ((cleared > first && section < 1) || (cleared > second && section < 2))
        kvl::Script(self, other, scr::advance_song_section);
}

void EndTurn(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const double combo = ScoreNum(me, var::combo);
    // Raised before PerfectClear, so the reported score leaves out that bonus.
    if (combo > 1) Raise(self, other, {Value("combo"), Value(combo), kvl::Get(me, var::turn_scored)});
    ComboFeedback(self, other, combo);
    PerfectClear(self, other, combo);

    // Read after PerfectClear, so the log, the total and the statistics below include the bonus.
    const Value scored = kvl::Get(me, var::turn_scored);
    kvl::Call(self, other, fn::ds_list_add, {kvl::Get(me, var::score_log), scored});
    AddToSlot(me, kScoreSlot, kvl::Real(scored));
    Raise(self, other, {Value("scored"), kvl::Get(me, var::game_mode), kvl::Get(me, var::game_stats, kScoreSlot)});
    Add(self, other, Value("scored"), scored);
    Add(self, other, ModeStat(self, other, "scored_"), scored);
    Best(self, other, kMostPointsSlot, kvl::Real(scored), "max_clear_score");
    Best(self, other, kMostClearedSlot, ScoreNum(me, var::turn_cleared), "max_clear");
    Best(self, other, kLongestComboSlot, combo, "max_combo_length");
    if (combo > 1) {
        AddToSlot(me, kCombosSlot, 1);
        Add(self, other, Value("combos"), Value(1));
    }

    const int mode = kvl::Int(kvl::Get(me, var::game_mode));
    if (mode != kRelaxed) {
        // Starting at level 5, 90 cleared cells (3) keep level 5, 240 give 8, and 600 (20) are
        // held at 15.
        const double byCells = std::floor(ScoreNum(me, var::game_stats, kClearedSlot) / kCellsPerLevel);
        const double start = ScoreNum(me, var::start_level);
        // The median of the three.
        const double level = std::max(std::min(start, byCells), std::min(std::max(start, byCells), kTopLevel));
        kvl::Set(me, var::level, Value(level));
    }
    // Cleared only now, because the feedback, the score entry and the bests above all read them.
    for (int v : {var::combo, var::turn_scored, var::turn_cleared}) kvl::Set(me, v, Value(0));
    kvl::Set(me, var::state, Value(kNewPiece));
    // Tested once the turn is fully scored, so the final total recorded includes its last turn.
    if (MarathonType(mode) && ScoreNum(me, var::game_stats, kClearedSlot) >= kFinishCells) FinishMarathon(self, other);
}

}  // namespace score
