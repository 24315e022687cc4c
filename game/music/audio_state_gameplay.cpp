// audio_state_gameplay: audio state 2, the loop scheduler. A song is a chain of loops, each a
// stream played once; the next one starts when the playing one is about to reach its musical
// end, read from the voice's own track position so the switch follows what is heard. The old
// voice rings out unfaded under the new one, so loops join without a gap.
#include "game/music/music_shared.h"

namespace {

using music::Value;

// At most this many frames of the loop may remain when the next one starts.
constexpr double kSwitchFrames = 1.5;
// The game's steps a second, for a frame whose length reads 0.
constexpr double kRoomSpeed = 60.0;

// The frame rate the remaining time is counted in. The measured rate counts the last second's
// frames, so it reads 0 or 1 at the start or after a stall, which would start the next loop up to
// a second and a half early (or every step); the last frame's own rate bounds it from below.
double FrameRate(CInstance* self, CInstance* other)
{
    const double fps = kvl::Real(kvl::Get(kvl::Self(self), var::fps));
    const double dt = kvl::Real(kvl::Get(kvl::Object(obj::game_obj), var::delta_t));
    double rate = dt > 0.0 ? 1.0 / dt : 0.0;
    if (fps > rate) rate = fps;
    return rate > 0.0 ? rate : kRoomSpeed;
}

// Opens the stream of a loop that the song's load did not open (a chain repaired by hand).
void OpenMissingStream(CInstance* self, CInstance* other, const Value& streams, const Value& file)
{
    kvl::Script(self, other, scr::trace, {Value("NEW STREAM???"), file});
    Value path = music::Var(self, var::track_dir);
    path += file;
    const Value stream = kvl::Call(self, other, fn::audio_create_stream, {path});
    kvl::Call(self, other, fn::ds_map_set, {streams, file, stream});
    kvl::Call(self, other, fn::audio_sound_gain, {stream, music::Var(self, var::loop_gain), Value(0)});
}

}  // namespace

KVL_SCRIPT(audio_state_gameplay)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    bool playing = false;
    const double now = kvl::Real(kvl::Call(self, other, fn::get_timer));
    const double delta = now - kvl::Real(kvl::Get(me, var::audio_t_ref));
    kvl::Set(me, var::audio_delta_t, Value(delta));
    kvl::Set(me, var::audio_t_ref, Value(now));
    double loopT = kvl::Real(kvl::Get(me, var::loop_t)) - delta / 1000000.0;

    const Value voice = kvl::Get(me, var::current_loop_playing);
    if (!music::IsUndefined(voice)) {
        loopT = kvl::Real(kvl::Get(me, var::loop_len)) - music::TrackPosition(self, other, voice);
        playing = music::Is(self, other, fn::audio_is_playing, {voice});
    }
    kvl::Set(me, var::loop_t, Value(loopT));
    if (playing && loopT * FrameRate(self, other) > kSwitchFrames) return result;

    const Value streams = kvl::Get(me, var::audio_stream);
    const Value nextName = kvl::Get(me, var::next_loop_name);
    const Value next = music::LoopRecord(self, other, nextName);
    const Value file = music::TextIn(self, other, next, "audio");
    // A next loop without a file is reported here; a missing next loop once, below.
    if (music::IsUndefined(file)) {
        if (!music::IsUndefined(next)) music::LogError(self, other, music::kMissingLoop, Value("next"));
    } else if (!music::Is(self, other, fn::ds_map_exists, {streams, file})) {
        OpenMissingStream(self, other, streams, file);
    }
    if (music::IsUndefined(next)) {
        music::LogError(self, other, music::kMissingLoop, Value("next"));
        return result;
    }

    kvl::Set(me, var::current_loop_name, nextName);
    kvl::Set(me, var::current_loop, next);
    const double bpm = music::LoopNumber(self, other, next, "bpm", music::kDefaultBpm, music::kMissingBpm);
    const double beats = music::LoopNumber(self, other, next, "length", music::kDefaultBeats, music::kMissingLength);
    const double loopLen = 60.0 / bpm * beats;
    kvl::Set(me, var::bpm, Value(bpm));
    kvl::Set(me, var::beats, Value(beats));
    kvl::Set(me, var::loop_len, Value(loopLen));
    const Value following = music::EntryOf(self, other, next, "next");
    kvl::Set(me, var::next_loop_name, following);
    kvl::Set(me, var::next_loop, music::LoopRecord(self, other, following));

    // A loop without a file starts no voice; the next step finds nothing playing and moves on.
    Value started(-1);
    if (!music::IsUndefined(file)) started = music::PlayOnce(self, other, music::Find(self, other, streams, file));
    kvl::Set(me, var::current_loop_playing, started);
    kvl::Set(me, var::loop_t, Value(loopLen));
    return result;
}

KVL_GLOBAL_SCRIPT(audio_state_gameplay)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::audio_state_gameplay, kvl::Method(&kvl_Script_audio_state_gameplay, self));
    return result;
}
