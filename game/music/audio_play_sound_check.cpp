// audio_play_sound_check, audio_sound_gain_check: the engine's calls, made harmless for a sound
// that was never loaded (undefined in, undefined out); check_audio_file: whether a pack's file is
// there, a missing one logged by its name.
#include "game/music/music_shared.h"

namespace {

// The built-in's answer for a defined sound; undefined, without the call, for an undefined one.
RValue& Guarded(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args, int builtin)
{
    if (music::IsUndefined(kvl::Arg(argc, args, 0))) music::Out(result) = kvl::Undefined();
    else music::Out(result) = kvl::Call(self, other, builtin, argc, args);
    return result;
}

}  // namespace

KVL_SCRIPT(audio_play_sound_check)
{
    KVL_FRAME();
    return Guarded(self, other, result, argc, args, fn::audio_play_sound);
}

KVL_SCRIPT(audio_sound_gain_check)
{
    KVL_FRAME();
    return Guarded(self, other, result, argc, args, fn::audio_sound_gain);
}

KVL_SCRIPT(check_audio_file)
{
    KVL_FRAME();
    const music::Value& file = kvl::Arg(argc, args, 1);
    music::Value path = kvl::Arg(argc, args, 0);
    path += file;
    const bool found = music::Is(self, other, fn::file_exists, {path});
    if (!found) music::LogError(self, other, music::kMissingFile, file);
    music::Out(result) = kvl::Bool(found);
    return result;
}

KVL_GLOBAL_SCRIPT(audio_play_sound_check)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::audio_play_sound_check, kvl::Method(&kvl_Script_audio_play_sound_check, self));
    kvl::Set(kvl::Global(), var::audio_sound_gain_check, kvl::Method(&kvl_Script_audio_sound_gain_check, self));
    kvl::Set(kvl::Global(), var::check_audio_file, kvl::Method(&kvl_Script_check_audio_file, self));
    return result;
}
