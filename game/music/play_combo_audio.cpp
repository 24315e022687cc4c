// play_combo_audio(tier): a combo sounds the chord's combo sound of its tier (0 to 2); a chord
// naming no combo group sounds nothing and reports nothing.
#include "game/music/chord_effects.h"

KVL_SCRIPT(play_combo_audio)
{
    KVL_FRAME();
    using music::Value;
    const Value& tier = kvl::Arg(argc, args, 0);
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
        music::Chord c;
        if (!music::CurrentChord(self, other, &c)) continue;
        const Value group =
            music::ListIn(self, other, music::Groups(self, other, "combo_groups"), music::Step(self, other, c, 3));
        if (music::IsUndefined(group)) continue;
        music::PlayFile(self, other, music::Tiered(self, other, group, tier), 0.9, var::combo_gain, Value("combo"));
    }
    return result;
}

KVL_GLOBAL_SCRIPT(play_combo_audio)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::play_combo_audio, kvl::Method(&kvl_Script_play_combo_audio, self));
    return result;
}
