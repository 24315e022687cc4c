// audio_play_sound_check, audio_sound_gain_check: the engine's calls, made harmless for a sound
// that was never loaded (undefined in, undefined out); check_audio_file: whether a pack's file is
// there, a missing one logged by its name.
#include "game/music/music_shared.h"

KVL_SCRIPT(audio_play_sound_check)
{
    KVL_FRAME();
    const music::Value& sound = kvl::Arg(argc, args, 0);
    if (music::IsUndefined(sound)) {
        music::Out(result) = kvl::Undefined();
        return result;
    }
    music::Out(result) = kvl::Call(self, other, fn::audio_play_sound, argc, args);
    return result;
}

KVL_SCRIPT(audio_sound_gain_check)
{
    KVL_FRAME();
    const music::Value& sound = kvl::Arg(argc, args, 0);
    if (music::IsUndefined(sound)) {
        music::Out(result) = kvl::Undefined();
        return result;
    }
    music::Out(result) = kvl::Call(self, other, fn::audio_sound_gain, argc, args);
    return result;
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
