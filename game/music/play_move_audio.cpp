// play_move_audio: a move or spin sounds one of the chord's move sounds, by where the loop stands
// within its current second: the group's sounds share every second in equal slots, at any tempo.
#include "game/music/chord_effects.h"

KVL_SCRIPT(play_move_audio)
{
    KVL_FRAME();
    using music::Value;
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
        music::Chord c;
        if (!music::CurrentChord(self, other, &c)) continue;
        const Value name = music::Step(self, other, c, 1);
        const Value group = music::ListIn(self, other, music::Groups(self, other, "move_groups"), name);
        if (music::IsUndefined(group)) {
            music::LogError(self, other, music::kMissingMoveGroup, name);
            continue;
        }
        const double m = kvl::Real(kvl::Call(self, other, fn::ds_list_size, {group}));
        const double s = 1 / c.len;
        const double p = std::fmod(c.f, s) / s;
        const Value file = kvl::Call(self, other, fn::ds_list_find_value, {group, Value(std::floor(m * p))});
        music::PlayFile(self, other, file, 0.6, var::move_gain, Value("move"));
    }
    return result;
}

KVL_GLOBAL_SCRIPT(play_move_audio)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::play_move_audio, kvl::Method(&kvl_Script_play_move_audio, self));
    return result;
}
