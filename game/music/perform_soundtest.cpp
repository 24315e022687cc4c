// perform_soundtest: while the sound test is on, number keys pretend a clear or a combo of a
// size, with its sound, bursts and bloom pulse as a real one gives them, and Enter walks the song
// through its sections, then ends the game as a finished one. One key acts a step, the first in
// the order below.
#include <cmath>

#include "game/music/music_shared.h"

namespace {

using music::Value;

constexpr int kPerformSoundTestSlot = 12;
constexpr int kEnter = 13;
constexpr int kDigitOne = 49;
constexpr int kLastSection = 2;
constexpr int kGameplayEnd = 4;

Value Rand(CInstance* self, CInstance* other, int low, int high)
{
    return kvl::Call(self, other, fn::irandom_range, {Value(low), Value(high)});
}

// Enter: the next section, or past the outro the end of a finished game.
void Advance(CInstance* self, CInstance* other)
{
    const kvl::Target audio = music::Audio();
    if (kvl::Real(kvl::Get(audio, var::song_section)) < kLastSection) {
        kvl::Script(self, other, scr::advance_song_section);
        return;
    }
    if (!music::Is(self, other, fn::instance_exists, {Value(int(obj::gameover_obj))})) {
        const Value banner = kvl::Call(self, other, fn::instance_create_layer,
                                       {Value(0), Value(0), Value("Instances"), Value(int(obj::gameover_obj))});
        kvl::Set(kvl::Of(banner), var::success, kvl::Bool(true));
    }
    kvl::Set(audio, var::state, Value(kGameplayEnd));
    kvl::Set(kvl::Self(self), var::state, Value(kGameplayEnd));
}

// Bursts at random cells of rows 9 to 20, where the line check bursts a cleared cell.
void ClearBursts(CInstance* self, CInstance* other, int count)
{
    const kvl::Target board = kvl::Object(obj::board_obj);
    const double bx = kvl::Real(kvl::Get(board, var::x)), by = kvl::Real(kvl::Get(board, var::y));
    for (int k = 0; k < 3 * count; ++k) {
        const int i = kvl::Int(Rand(self, other, 0, 7));
        const int j = kvl::Int(Rand(self, other, 9, 20));
        const int o = j % 2;
        const Value c = Rand(self, other, 1, 4);
        kvl::Script(self, other, scr::clear_particle_burst, {Value(bx + 8 * i - o - 8), Value(by - 4 * j - 8), c});
    }
}

void Bloom(double raise, double cap)
{
    const kvl::Target bloom = kvl::Object(obj::bloom_obj);
    const double b = kvl::Real(kvl::Get(bloom, var::bloom_intensity));
    kvl::Set(bloom, var::bloom_intensity, Value(std::fmin(cap, b + raise / 16)));
}

}  // namespace

KVL_SCRIPT(perform_soundtest)
{
    KVL_FRAME();
    const Value settings = kvl::Get(kvl::Self(self), var::user_settings);
    if (!(kvl::Real(kvl::Slot(settings, kPerformSoundTestSlot)) > 0.5)) return result;
    int key = -1;
    for (int k : {kEnter, kDigitOne, kDigitOne + 1, kDigitOne + 2, kDigitOne + 3, kDigitOne + 4, kDigitOne + 5})
        if (music::Is(self, other, fn::keyboard_check_pressed, {Value(k)})) {
            key = k;
            break;
        }
    if (key < 0) return result;
    if (key == kEnter) {
        Advance(self, other);
        return result;
    }
    const double s = kvl::Real(kvl::Get(music::Audio(), var::song_section));
    const int digit = key - kDigitOne + 1;
    if (digit <= 3) {
        kvl::Script(self, other, scr::play_clear_audio, {Value(digit - 1)});
        ClearBursts(self, other, digit);
        Bloom(3 * digit + 2 * s, 1);
        return result;
    }
    const int tier = digit - 4;
    kvl::Script(self, other, scr::play_combo_audio, {Value(tier)});
    // The bloom and particles of a real game's combo tiers 0, 1 and 2.
    constexpr double kRaise[] = {3, 10, 20}, kCap[] = {1, 1, 1.5};
    constexpr double kParticles[] = {5, 20, 40}, kPerSection[] = {3, 5, 8};
    Bloom(kRaise[tier] + 2 * s, kCap[tier]);
    kvl::Script(self, other, scr::combo_particle_burst, {Value((kParticles[tier] + kPerSection[tier] * s) * 10)});
    return result;
}

KVL_GLOBAL_SCRIPT(perform_soundtest)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::perform_soundtest, kvl::Method(&kvl_Script_perform_soundtest, self));
    return result;
}
