// play_drop_audio: a landing sounds the chord's drop sound.
#include "game/music/chord_effects.h"

KVL_SCRIPT(play_drop_audio)
{
    KVL_FRAME();
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
        music::Chord c;
        // When this fails, c goes unused and the instance sounds nothing.
        if (!music::CurrentChord(self, other, &c)) continue;
        const music::Value name = music::Step(self, other, c, 0);
        // A drop group is one file name, not a list, so Find reads it directly where clears and
        // combos need ListIn and Tiered.
        const music::Value file = music::Find(self, other, music::Groups(self, other, "drop_groups"), name);
        music::PlayFile(self, other, file, 0.8, var::drop_gain, name);
    }
    return result;
}

KVL_GLOBAL_SCRIPT(play_drop_audio)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::play_drop_audio, kvl::Method(&kvl_Script_play_drop_audio, self));
    return result;
}
