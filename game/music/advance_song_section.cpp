// advance_song_section: the song moves to its next section (start, middle, outro). The section's
// first loop is queued to follow the playing one, so the music turns at the next loop boundary
// instead of cutting; a rush song only counts the section.
#include "game/music/music_shared.h"

namespace {
constexpr int kLastSection = 2;
constexpr const char* kSectionLoops[] = {"start", "middle", "outro"};
}  // namespace

KVL_SCRIPT(advance_song_section)
{
    KVL_FRAME();
    using music::Value;
    for (kvl::With w(self, other, obj::audio_obj); w.Next();) {
        const double section = kvl::Real(music::Var(self, var::song_section));
        if (!(section < kLastSection)) continue;
        const int next = int(section) + 1;
        music::SetVar(self, var::song_section, Value(double(next)));
        if (music::RushSong(self, other)) continue;
        const Value name(kSectionLoops[next]);
        music::SetVar(self, var::next_loop_name, name);
        music::SetVar(self, var::next_loop, music::LoopRecord(self, other, name));
    }
    return result;
}

KVL_GLOBAL_SCRIPT(advance_song_section)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::advance_song_section, kvl::Method(&kvl_Script_advance_song_section, self));
    return result;
}
