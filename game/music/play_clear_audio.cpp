// play_clear_audio(class): a clear sounds the chord's clear sound of its size class (0 small to 2
// large); a class past the group's last sound plays its last one.
#include "game/music/chord_effects.h"

KVL_SCRIPT(play_clear_audio)
{
    KVL_FRAME();
    using music::Value;
    const Value& size = kvl::Arg(argc, args, 0);
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
        music::Chord c;
        if (!music::CurrentChord(self, other, &c)) continue;
        const Value name = music::Step(self, other, c, 2);
        const Value group = music::ListIn(self, other, music::Groups(self, other, "clear_groups"), name);
        if (music::IsUndefined(group)) {
            music::LogError(self, other, music::kMissingClearGroup, name);
            continue;
        }
        music::PlayFile(self, other, music::Tiered(self, other, group, size), 0.8, var::clear_gain, Value("clear"));
    }
    return result;
}

KVL_GLOBAL_SCRIPT(play_clear_audio)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::play_clear_audio, kvl::Method(&kvl_Script_play_clear_audio, self));
    return result;
}
