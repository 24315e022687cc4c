#pragma once
// What the four chord-fitted effects share: the chord the playing loop has reached, and one play
// of a sound at a random share of its family's gain. The gain is set on the sound, not the voice,
// so a voice of the same sound still sounding takes it too. A song a player wrote may give a loop
// no usable length, a progression no chords or a chord that is not four group names: the effect
// then ends in silence, and the game goes on.
#include <cmath>

#include "game/music/music_shared.h"

namespace music {

constexpr int kChordSteps = 4;

struct Chord {
    Value steps;  // the chord: four group names
    double f = 0;  // the share of the loop already played
    double len = 0;  // the loop's length in seconds
};

// The chord of the loop now playing, with the audio controller as self; false when the effect
// is to end (no song, a missing progression logged, or unusable song data).
inline bool CurrentChord(CInstance* self, CInstance* other, Chord* out)
{
    const Value loop = Var(self, var::current_loop);
    if (IsUndefined(loop)) return false;
    if (!Exists(self, other, Var(self, var::music_data), kMapType) || !Exists(self, other, loop, kMapType))
        return false;
    const Value name = Find(self, other, loop, Value("progression"));
    const Value chords = ListIn(self, other, Var(self, var::progression), name);
    if (IsUndefined(chords)) {
        LogError(self, other, kMissingProgression, name);
        return false;
    }
    const double len = PositiveFinite(Var(self, var::loop_len));
    const Value t = Var(self, var::loop_t);
    const int n = kvl::Int(kvl::Call(self, other, fn::ds_list_size, {chords}));
    if (len <= 0 || !IsNumber(t) || !std::isfinite(kvl::Real(t)) || n == 0) return false;
    const double f = (len - kvl::Real(t)) / len;
    const double index = std::fmin(std::floor(n * f), n - 1);
    if (!Is(self, other, fn::ds_list_is_list, {chords, Value(index)})) return false;
    const Value steps = kvl::Call(self, other, fn::ds_list_find_value, {chords, Value(index)});
    if (kvl::Int(kvl::Call(self, other, fn::ds_list_size, {steps})) != kChordSteps) return false;
    for (int i = 0; i < kChordSteps; ++i)
        if (!IsString(kvl::Call(self, other, fn::ds_list_find_value, {steps, Value(i)}))) return false;
    *out = Chord{steps, f, len};
    return true;
}

inline Value Step(CInstance* self, CInstance* other, const Chord& c, int position)
{
    return kvl::Call(self, other, fn::ds_list_find_value, {c.steps, Value(position)});
}

// The group map of a family in the song's description.
inline Value Groups(CInstance* self, CInstance* other, const char* family)
{
    return Find(self, other, Var(self, var::music_data), Value(family));
}

// Entry min(k, min(3, length) - 1) of a clear or combo group: only its first three are sounds.
inline Value Tiered(CInstance* self, CInstance* other, const Value& group, const RValue& k)
{
    const double size = kvl::Real(kvl::Call(self, other, fn::ds_list_size, {group}));
    const double tier = IsNumber(k) ? kvl::Real(k) : 0;
    return kvl::Call(self, other, fn::ds_list_find_value, {group, Value(std::fmin(tier, std::fmin(3, size) - 1))});
}

// The file's sound at r x the family's gain, r uniform in [low, 1), started once; a file the song
// did not load is logged with `detail`.
inline void PlayFile(CInstance* self, CInstance* other, const Value& file, double low, int gainVar, const Value& detail)
{
    const Value sound = Find(self, other, Var(self, var::audio_stream), file);
    if (IsUndefined(sound)) {
        LogError(self, other, kMissingAudio, detail);
        return;
    }
    Value gain = kvl::Call(self, other, fn::random_range, {Value(low), Value(1)});
    gain *= Var(self, gainVar);
    kvl::Call(self, other, fn::audio_sound_gain, {sound, gain, Value(0)});
    PlayOnce(self, other, sound);
}

}  // namespace music
