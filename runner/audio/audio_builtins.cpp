/*
 * Registers the script-facing audio functions and turns each script call into a call on the
 * engine. InitSoundFunctions hands the table to the function registry; a call then arrives as an
 * RValue array, passes the audio-off and argument-count checks where its built-in has them, is
 * converted, and goes to an Audio_ function whose answer is written back through PutReal or
 * PutText. Templates cover the signatures that many built-ins share. The second half holds the
 * operations behind some of those built-ins: asset names and types, sync groups forwarded to
 * COggAudio, the debug overlay flags and the system status event.
 */
#include "runner/audio/audio_builtins.h"

#include <cstdint>

#include "runner/audio/audio_buffer_sound.h"
#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_gain.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_ogg.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"

namespace {

constexpr int kAudioSystemStatusEvent = 75;
// The overlay flags are separate bits, yet the callers below pass one of them or 0, never both
// together.
constexpr uint32_t kOverlayMixer = 16;
constexpr uint32_t kOverlaySyncGroup = 32;

// Gives a built-in the one parameter list the function table expects. The maybe_unused marks keep
// bodies that ignore self, other or the arguments free of warnings.
#define AUDIO_BUILTIN(name)                                                                                         \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, \
              [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// Compiled calls pass their own argument count, which nothing holds to the table's: a built-in
// never reads past what it was given, and a call short of arguments answers its neutral result.
#define NEED(n) \
    if (argc < (n)) return

// The audio-off rule: answer at once, reading nothing and leaving the result as the caller set it.
#define AUDIO_ON() \
    if (g_fNoAudio) return

// Replaces the caller's result with a number. The argument d is worked out before the body runs,
// so the engine call has finished by the time the old result is released.
void PutReal(RValue& result, double d)
{
    // The old value is released before it is overwritten; after the assignment nothing here could
    // still reach what it held.
    FREE_RValue(&result);
    result = MakeReal(d);
}

// The text counterpart of PutReal. A null pointer becomes an empty string, so callers may pass on
// a lookup that found nothing.
void PutText(RValue& result, const char* text)
{
    FREE_RValue(&result);
    VXCreateString(&result, text ? text : "");
}

// Neither helper checks n against argc. NEED has to come first in a built-in, with a count one
// above the highest index read: NEED(3) covers indexes 0 to 2.
int Int(RValue* args, int n) { return VXGetInt32(args, n); }
double Real(RValue* args, int n) { return VXGetReal(args, n); }

// --- Playing, stopping and queries -----------------------------------------------------------

AUDIO_BUILTIN(F_AudioPlaySound)
{
    // The audio-off check stands before NEED, so with audio off a short call and a full one behave
    // alike: both return with the result untouched.
    AUDIO_ON();
    NEED(3);
    PutReal(result, Audio_PlaySound(Int(args, 0), Real(args, 1), Int(args, 2)));
}
// Same pattern as F_AudioPlaySound with one more leading id, which moves the real argument from
// index 1 to index 3.
AUDIO_BUILTIN(F_AudioPlaySoundOn)
{
    AUDIO_ON();
    NEED(4);
    PutReal(result, Audio_PlaySoundOn(Int(args, 0), Int(args, 1), Int(args, 2), Real(args, 3)));
}
// Indexes 1 to 6 are read as reals and 7 as an integer. The order must match Audio_PlaySoundAt
// exactly, since swapped reals would still compile.
AUDIO_BUILTIN(F_AudioPlaySoundAt)
{
    AUDIO_ON();
    NEED(9);
    PutReal(result, Audio_PlaySoundAt(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                                      Real(args, 5), Real(args, 6), Int(args, 7), Real(args, 8)));
}

// The built-ins that take one id and answer nothing.
template <void (*Op)(int)>
AUDIO_BUILTIN(F_AudioIdOp)
{
    AUDIO_ON();
    NEED(1);
    Op(Int(args, 0));
}
// The built-ins that take nothing and answer nothing.
template <void (*Op)()>
AUDIO_BUILTIN(F_AudioOp)
{
    AUDIO_ON();
    Op();
}
// The built-ins that take one id and answer a truth.
template <bool (*Op)(int)>
AUDIO_BUILTIN(F_AudioIdTruth)
{
    AUDIO_ON();
    NEED(1);
    // The truth is written as the number 1 or 0 instead of a bool, so scripts receive an ordinary
    // real.
    PutReal(result, Op(Int(args, 0)) ? 1 : 0);
}
// The built-ins that take one id and answer a number.
template <double (*Op)(int)>
AUDIO_BUILTIN(F_AudioIdReal)
{
    AUDIO_ON();
    NEED(1);
    PutReal(result, Op(Int(args, 0)));
}
// Separate from F_AudioIdReal because a template argument must match the function pointer type
// exactly: a function returning int cannot stand in for one returning double. The int is widened
// on the way into PutReal, so an answer of -1 reaches the script as -1.
template <int (*Op)(int)>
AUDIO_BUILTIN(F_AudioIdInt)
{
    AUDIO_ON();
    NEED(1);
    PutReal(result, Op(Int(args, 0)));
}

// Binds the argument of Audio_StopAll, because F_AudioOp accepts only functions without
// parameters.
void StopAllTwoStep() { Audio_StopAll(false); }

// Asks the same question as audio_exists but without the audio-off check. With audio off this one
// still writes a 0 or 1, while audio_exists leaves the result as it was.
AUDIO_BUILTIN(F_AudioSoundIsPlayable)
{
    NEED(1);
    PutReal(result, Audio_Exists(Int(args, 0)) ? 1 : 0);
}
// Answers 1 whatever the state of the audio switches; compare F_AudioSystem, which asks
// Audio_Model.
AUDIO_BUILTIN(F_AudioSystemIsAvailable) { PutReal(result, 1); }
AUDIO_BUILTIN(F_AudioSystem)
{
    AUDIO_ON();
    // Any nonzero model is reduced to 1, so the script learns that there is one but not which.
    PutReal(result, Audio_Model() ? 1 : 0);
}
AUDIO_BUILTIN(F_AudioGetName)
{
    AUDIO_ON();
    NEED(1);
    PutText(result, Audio_GetName(Int(args, 0)));
}
// Writes no result: the script keeps whatever the caller had put there. The other setters below do
// the same.
AUDIO_BUILTIN(F_AudioChannelNum)
{
    AUDIO_ON();
    NEED(1);
    Audio_SetNumChannels(Int(args, 0));
}
AUDIO_BUILTIN(F_AudioFalloffSetModel)
{
    AUDIO_ON();
    NEED(1);
    Audio_FalloffSet(Int(args, 0));
}

// --- Gain, pitch and track position ----------------------------------------------------------

AUDIO_BUILTIN(F_AudioSoundGain)
{
    AUDIO_ON();
    NEED(3);
    Audio_SoundGain(Int(args, 0), VXGetFloat(args, 1), Int(args, 2));
}
// Setters with a single-precision value use VXGetFloat, where positions and vectors go through
// VXGetReal.
AUDIO_BUILTIN(F_AudioSoundPitch)
{
    AUDIO_ON();
    NEED(2);
    Audio_SoundPitch(Int(args, 0), VXGetFloat(args, 1));
}
AUDIO_BUILTIN(F_AudioSoundSetTrackPosition)
{
    AUDIO_ON();
    NEED(2);
    Audio_SetTrackPos(Int(args, 0), VXGetFloat(args, 1));
}
// The older form without a listener argument; it acts on listener 0. audio_set_master_gain is the
// same call with the listener given first, so audio_master_gain(0.5) equals
// audio_set_master_gain(0, 0.5).
AUDIO_BUILTIN(F_AudioMasterGain)
{
    AUDIO_ON();
    NEED(1);
    Audio_SetMasterGain(0, VXGetFloat(args, 0));
}
AUDIO_BUILTIN(F_AudioSetMasterGain)
{
    AUDIO_ON();
    NEED(2);
    Audio_SetMasterGain(Int(args, 0), VXGetFloat(args, 1));
}
AUDIO_BUILTIN(F_AudioGroupSetGain)
{
    AUDIO_ON();
    NEED(3);
    Audio_SetGainGroup(Int(args, 0), VXGetFloat(args, 1), Int(args, 2));
}

// --- Emitters --------------------------------------------------------------------------------

AUDIO_BUILTIN(F_AudioEmitterCreate)
{
    AUDIO_ON();
    PutReal(result, Audio_CreateEmitter());
}
// Takes an id and three reals. The table also uses it for audio_listener_set_position and
// audio_listener_set_velocity, where the id is a listener index instead of an emitter.
template <void (*Op)(int, double, double, double)>
AUDIO_BUILTIN(F_AudioEmitterVector)
{
    AUDIO_ON();
    NEED(4);
    Op(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3));
}
template <void (*Op)(int, double)>
AUDIO_BUILTIN(F_AudioEmitterValue)
{
    AUDIO_ON();
    NEED(2);
    Op(Int(args, 0), VXGetFloat(args, 1));
}
// One component of an emitter's position or velocity.
template <void (*Op)(int, double*, double*, double*), int kComponent>
AUDIO_BUILTIN(F_AudioEmitterComponent)
{
    AUDIO_ON();
    NEED(1);
    // Starts at zero so that a getter which leaves its outputs alone makes the built-in answer 0
    // instead of an indeterminate value.
    double v[3] = {0, 0, 0};
    Op(Int(args, 0), &v[0], &v[1], &v[2]);
    // The getter fills all three components and kComponent picks one: audio_emitter_get_y is
    // instantiated with 1 and answers v[1]. Reading x, y and z therefore costs a script three full
    // lookups.
    PutReal(result, v[kComponent]);
}
AUDIO_BUILTIN(F_AudioEmitterFalloff)
{
    AUDIO_ON();
    NEED(4);
    Audio_SetEmitterFalloff(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3));
}
AUDIO_BUILTIN(F_AudioEmitterGetListenerMask)
{
    AUDIO_ON();
    NEED(1);
    PutReal(result, Audio_EmitterGetListenerMask(Int(args, 0)));
}
// The mask is read as unsigned so that all 32 bits can be used: bit 31 alone is 2147483648, one
// more than a signed 32-bit integer holds. The two other mask setters read theirs the same way.
AUDIO_BUILTIN(F_AudioEmitterSetListenerMask)
{
    AUDIO_ON();
    NEED(2);
    Audio_EmitterSetListenerMask(Int(args, 0), VXGetUint32(args, 1));
}

// --- The listener ----------------------------------------------------------------------------

template <void (*Op)(int, double, double, double)>
AUDIO_BUILTIN(F_AudioListenerVector0)
{
    AUDIO_ON();
    NEED(3);
    // Listener 0 is implied, so the script's arguments start at index 0 here, while
    // F_AudioEmitterVector finds the id there and the vector at 1 to 3.
    Op(0, Real(args, 0), Real(args, 1), Real(args, 2));
}
// Six reals for listener 0. F_AudioListenerSetOrientation makes the same call with the listener in
// front, which shifts each real up by one index.
AUDIO_BUILTIN(F_AudioListenerOrientation)
{
    AUDIO_ON();
    NEED(6);
    Audio_SetListenerOrientation(0, Real(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                                 Real(args, 5));
}
AUDIO_BUILTIN(F_AudioListenerSetOrientation)
{
    AUDIO_ON();
    NEED(7);
    Audio_SetListenerOrientation(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                                 Real(args, 5), Real(args, 6));
}
AUDIO_BUILTIN(F_AudioGetListenerCount)
{
    AUDIO_ON();
    PutReal(result, Audio_GetListenerCount());
}
AUDIO_BUILTIN(F_AudioSoundGetListenerMask)
{
    AUDIO_ON();
    NEED(1);
    PutReal(result, Audio_SoundGetListenerMask(Int(args, 0)));
}
AUDIO_BUILTIN(F_AudioSoundSetListenerMask)
{
    AUDIO_ON();
    NEED(2);
    Audio_SoundSetListenerMask(Int(args, 0), VXGetUint32(args, 1));
}
AUDIO_BUILTIN(F_AudioGetListenerMask)
{
    AUDIO_ON();
    PutReal(result, Audio_GetListenerMask());
}
AUDIO_BUILTIN(F_AudioSetListenerMask)
{
    AUDIO_ON();
    NEED(1);
    Audio_SetListenerMask(VXGetUint32(args, 0));
}

// --- Audio groups ----------------------------------------------------------------------------

bool GroupLoad(int g) { return g_AudioGroups.LoadGroup(g); }
// The group functions are members of g_AudioGroups, and a member function cannot fill the plain
// function pointer parameter of F_AudioIdTruth or F_AudioIdReal; free functions like this one
// bridge the two.
bool GroupUnload(int g) { return g_AudioGroups.UnloadGroup(g); }
bool GroupIsLoaded(int g) { return g_AudioGroups.IsGroupLoaded(g); }
double GroupProgress(int g) { return g_AudioGroups.GetLoadProgress(g); }

// A group without a name reaches the script as an empty string, by way of the null check in
// PutText.
AUDIO_BUILTIN(F_AudioGroupName)
{
    AUDIO_ON();
    NEED(1);
    PutText(result, g_AudioGroups.GetGroupName(Int(args, 0)));
}

// --- Buffer sounds, queues, recorders and streams --------------------------------------------

AUDIO_BUILTIN(F_AudioCreateBufferSound)
{
    AUDIO_ON();
    NEED(6);
    // The script's order is that of the engine function: buffer, format, rate, offset, length,
    // channels. All six are ints, so the compiler would not notice two of them exchanged.
    PutReal(result, Audio_CreateBufferSound(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4),
                                            Int(args, 5)));
}
AUDIO_BUILTIN(F_AudioCreatePlayQueue)
{
    AUDIO_ON();
    NEED(3);
    PutReal(result, Audio_CreatePlayQueue(Int(args, 0), Int(args, 1), Int(args, 2)));
}
AUDIO_BUILTIN(F_AudioQueueSound)
{
    AUDIO_ON();
    NEED(4);
    // Order: queue, buffer, offset, length. The engine's int answer goes back to the script
    // unchanged.
    PutReal(result, Audio_QueueBufferSound(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3)));
}
// Has no audio-off check, unlike its neighbours, so Audio_StopRecording is reached and its answer
// replaces the result even when audio is off.
AUDIO_BUILTIN(F_AudioStopRecording)
{
    NEED(1);
    PutReal(result, Audio_StopRecording(Int(args, 0)));
}
AUDIO_BUILTIN(F_AudioGetRecorderCount)
{
    AUDIO_ON();
    PutReal(result, Audio_GetRecorderCount());
}
AUDIO_BUILTIN(F_AudioCreateStream)
{
    AUDIO_ON();
    NEED(1);
    PutReal(result, Audio_CreateStream(VXGetString(args, 0)));
}

// --- Sync groups and the overlay -------------------------------------------------------------

AUDIO_BUILTIN(F_AudioCreateSyncGroup)
{
    AUDIO_ON();
    NEED(1);
    // The test is greater than 0, not nonzero: 1 makes a looping group, while 0 and -1 both make
    // one that does not loop.
    PutReal(result, Audio_CreateSyncGroup(Int(args, 0) > 0));
}
AUDIO_BUILTIN(F_AudioPlayInSyncGroup)
{
    AUDIO_ON();
    NEED(2);
    PutReal(result, Audio_PlayInSyncGroup(Int(args, 0), Int(args, 1)));
}
AUDIO_BUILTIN(F_AudioDebug)
{
    AUDIO_ON();
    NEED(1);
    // Same rule as for looping: a negative number switches the overlay off just as 0 does.
    Audio_Debug(Int(args, 0) > 0);
}
bool SyncGroupPlaying(int g) { return Audio_SyncGroupIsPlaying(g); }

// --- Deprecated names ------------------------------------------------------------------------

template <const char* kMessage>
AUDIO_BUILTIN(F_AudioDeprecated)
{
    AUDIO_ON();
    // The message goes through "%s" instead of serving as the format itself, so a percent sign in
    // it would print as written.
    dbg_csol->Output("%s", kMessage);
}
// Named arrays are needed because a string literal cannot be a template argument. Each one yields
// its own instantiation of F_AudioDeprecated.
constexpr char kPlayMusic[] = "audio_play_music :: deprecated function\n";
constexpr char kStopMusic[] = "audio_stop_music :: deprecated function\n";
constexpr char kPauseMusic[] = "audio_pause_music :: deprecated function\n";
constexpr char kResumeMusic[] = "audio_resume_music :: deprecated function\n";
constexpr char kMusicGain[] = "audio_music_gain :: deprecated function\n";
// Not an F_AudioDeprecated, because a query owes its caller an answer: after the message it writes
// 0.
AUDIO_BUILTIN(F_AudioMusicIsPlaying)
{
    AUDIO_ON();
    dbg_csol->Output("audio_music_is_playing :: deprecated function\n");
    PutReal(result, 0);
}
// Reads no argument and does not look at the audio switches, so the result turns into a string on
// every call.
AUDIO_BUILTIN(F_MCICommand) { PutText(result, ""); }

// One row of the table: what Function_Add needs to make a routine callable by name.
struct SAudioBuiltin {
    const char* name;
    TRoutine routine;
    // The count given to Function_Add. It does not protect the routine; the NEED in each body does
    // that.
    int argc;
};

// The order fixes each built-in's table index, which compiled games were resolved against.
const SAudioBuiltin kAudioBuiltins[] = {
    {"MCI_command", F_MCICommand, 1},
    {"audio_listener_position", F_AudioListenerVector0<Audio_SetListenerPosition>, 3},
    {"audio_listener_velocity", F_AudioListenerVector0<Audio_SetListenerVelocity>, 3},
    {"audio_listener_orientation", F_AudioListenerOrientation, 6},
    {"audio_emitter_position", F_AudioEmitterVector<Audio_SetEmitterPosition>, 4},
    {"audio_emitter_velocity", F_AudioEmitterVector<Audio_SetEmitterVelocity>, 4},
    {"audio_system", F_AudioSystem, 0},
    {"audio_emitter_create", F_AudioEmitterCreate, 0},
    {"audio_emitter_free", F_AudioIdOp<Audio_ReleaseEmitter>, 1},
    {"audio_play_sound", F_AudioPlaySound, 3},
    {"audio_play_sound_on", F_AudioPlaySoundOn, 4},
    {"audio_play_sound_at", F_AudioPlaySoundAt, 9},
    {"audio_falloff_set_model", F_AudioFalloffSetModel, 1},
    {"audio_stop_sound", F_AudioIdOp<Audio_StopSound>, 1},
    {"audio_pause_sound", F_AudioIdOp<Audio_PauseSound>, 1},
    {"audio_resume_sound", F_AudioIdOp<Audio_ResumeSound>, 1},
    {"audio_pause_all", F_AudioOp<Audio_PauseAll>, 0},
    {"audio_resume_all", F_AudioOp<Audio_ResumeAll>, 0},
    {"audio_is_playing", F_AudioIdTruth<Audio_SoundIsPlaying>, 1},
    {"audio_is_paused", F_AudioIdTruth<Audio_SoundIsPaused>, 1},
    {"audio_exists", F_AudioIdTruth<Audio_Exists>, 1},
    {"audio_system_is_available", F_AudioSystemIsAvailable, 0},
    {"audio_sound_is_playable", F_AudioSoundIsPlayable, 1},
    {"audio_master_gain", F_AudioMasterGain, 1},
    {"audio_emitter_exists", F_AudioIdTruth<Audio_EmitterExists>, 1},
    {"audio_get_type", F_AudioIdInt<Audio_GetSoundType>, 1},
    {"audio_emitter_gain", F_AudioEmitterValue<Audio_SetEmitterGain>, 2},
    {"audio_emitter_pitch", F_AudioEmitterValue<Audio_SetEmitterPitch>, 2},
    {"audio_emitter_falloff", F_AudioEmitterFalloff, 4},
    {"audio_channel_num", F_AudioChannelNum, 1},
    {"audio_play_music", F_AudioDeprecated<kPlayMusic>, 2},
    {"audio_stop_music", F_AudioDeprecated<kStopMusic>, 0},
    {"audio_pause_music", F_AudioDeprecated<kPauseMusic>, 0},
    {"audio_resume_music", F_AudioDeprecated<kResumeMusic>, 0},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0},
    {"audio_music_gain", F_AudioDeprecated<kMusicGain>, 2},
    {"audio_sound_gain", F_AudioSoundGain, 3},
    {"audio_sound_pitch", F_AudioSoundPitch, 2},
    {"audio_stop_all", F_AudioOp<StopAllTwoStep>, 0},
    {"audio_sound_length", F_AudioIdReal<Audio_SoundLength>, 1},
    {"audio_emitter_get_gain", F_AudioIdReal<Audio_GetEmitterGain>, 1},
    {"audio_emitter_get_pitch", F_AudioIdReal<Audio_GetEmitterPitch>, 1},
    {"audio_emitter_get_x", F_AudioEmitterComponent<Audio_GetEmitterPosition, 0>, 1},
    {"audio_emitter_get_y", F_AudioEmitterComponent<Audio_GetEmitterPosition, 1>, 1},
    {"audio_emitter_get_z", F_AudioEmitterComponent<Audio_GetEmitterPosition, 2>, 1},
    {"audio_emitter_get_vx", F_AudioEmitterComponent<Audio_GetEmitterVelocity, 0>, 1},
    {"audio_emitter_get_vy", F_AudioEmitterComponent<Audio_GetEmitterVelocity, 1>, 1},
    {"audio_emitter_get_vz", F_AudioEmitterComponent<Audio_GetEmitterVelocity, 2>, 1},
    {"audio_listener_set_position", F_AudioEmitterVector<Audio_SetListenerPosition>, 4},
    {"audio_listener_set_velocity", F_AudioEmitterVector<Audio_SetListenerVelocity>, 4},
    {"audio_listener_set_orientation", F_AudioListenerSetOrientation, 7},
    {"audio_listener_get_data", F_AudioIdInt<Audio_GetListenerData>, 1},
    {"audio_set_master_gain", F_AudioSetMasterGain, 2},
    {"audio_get_master_gain", F_AudioIdReal<Audio_GetMasterGain>, 1},
    {"audio_sound_get_gain", F_AudioIdReal<Audio_GetSoundGain>, 1},
    {"audio_sound_get_pitch", F_AudioIdReal<Audio_GetSoundPitch>, 1},
    {"audio_get_name", F_AudioGetName, 1},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2},
    {"audio_sound_get_track_position", F_AudioIdReal<Audio_GetTrackPos>, 1},
    {"audio_group_load", F_AudioIdTruth<GroupLoad>, 1},
    {"audio_group_unload", F_AudioIdTruth<GroupUnload>, 1},
    {"audio_group_is_loaded", F_AudioIdTruth<GroupIsLoaded>, 1},
    {"audio_group_load_progress", F_AudioIdReal<GroupProgress>, 1},
    {"audio_group_name", F_AudioGroupName, 1},
    {"audio_group_stop_all", F_AudioIdOp<Audio_StopAllGroup>, 1},
    {"audio_group_set_gain", F_AudioGroupSetGain, 3},
    {"audio_create_buffer_sound", F_AudioCreateBufferSound, 6},
    {"audio_free_buffer_sound", F_AudioIdInt<Audio_FreeBufferSound>, 1},
    {"audio_create_play_queue", F_AudioCreatePlayQueue, 3},
    {"audio_free_play_queue", F_AudioIdInt<Audio_FreePlayQueue>, 0},
    {"audio_queue_sound", F_AudioQueueSound, 4},
    {"audio_start_recording", F_AudioIdInt<Audio_StartRecording>, 1},
    {"audio_stop_recording", F_AudioStopRecording, 1},
    {"audio_get_recorder_count", F_AudioGetRecorderCount, 0},
    {"audio_get_recorder_info", F_AudioIdInt<Audio_GetRecorderInfo>, 1},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2},
    {"audio_emitter_get_listener_mask", F_AudioEmitterGetListenerMask, 1},
    {"audio_emitter_set_listener_mask", F_AudioEmitterSetListenerMask, 2},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1},
    {"audio_get_listener_info", F_AudioIdInt<Audio_GetListenerInfo>, 0},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0},
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1},
    {"audio_destroy_sync_group", F_AudioIdOp<Audio_DestroySyncGroup>, 1},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 4},
    {"audio_start_sync_group", F_AudioIdOp<Audio_StartSyncGroup>, 1},
    {"audio_pause_sync_group", F_AudioIdOp<Audio_PauseSyncGroup>, 1},
    {"audio_resume_sync_group", F_AudioIdOp<Audio_ResumeSyncGroup>, 1},
    {"audio_stop_sync_group", F_AudioIdOp<Audio_StopSyncGroup>, 1},
    {"audio_sync_group_get_track_pos", F_AudioIdReal<Audio_SyncGroupGetTrackPos>, 1},
    {"audio_sync_group_debug", F_AudioIdOp<Audio_SyncGroupDebug>, 1},
    {"audio_sync_group_is_playing", F_AudioIdTruth<SyncGroupPlaying>, 1},
    {"audio_create_stream", F_AudioCreateStream, 1},
    {"audio_destroy_stream", F_AudioIdInt<Audio_DestroyStream>, 1},
    {"audio_debug", F_AudioDebug, 1},
};
// Catches a row added or lost by accident, but not a changed order: two exchanged rows still count
// 96 and would pass.
static_assert(sizeof kAudioBuiltins / sizeof kAudioBuiltins[0] == 96, "the audio table has 96 built-ins");

// The overlay is reached through a hook that may be unset; then the flags are dropped silently.
// Both debug functions below go through here.
void SetOverlayFlags(uint32_t flags)
{
    if (g_AudioHooks.setOverlayFlags) g_AudioHooks.setOverlayFlags(flags);
}

}  // namespace

void InitSoundFunctions()
{
    // Walks the table from first row to last, so the order of the rows is the order of
    // registration.
    for (const SAudioBuiltin& b : kAudioBuiltins) Function_Add(b.name, b.routine, b.argc, true);
}

// Works on two kinds of id. One from BASE_SOUND_INDEX upwards names a voice and is first
// translated to the asset it plays; a lower one is taken as an asset index directly. Every way of
// failing ends in the same placeholder, so the answer is never null.
const char* Audio_GetName(int id)
{
    constexpr const char* kUndefined = "<undefined>";
    if (!Audio_InUse()) return kUndefined;
    if (id >= BASE_SOUND_INDEX) {
        CNoise* v = Audio_GetNoiseFromID(id);
        // A voice counting down to its stop is treated as gone, although it is still active until
        // the countdown ends.
        if (v == nullptr || !v->m_active || v->m_stopCountdown != 0) return kUndefined;
        id = v->m_soundId;
    }
    // Also checks the id just taken from a voice, since a voice may play a sound that is not an
    // asset. With 5 assets the indexes 0 to 4 pass and 5 does not.
    if (id < 0 || id >= Audio_Number()) return kUndefined;
    const char* name = Audio_Name(id);
    return name ? name : kUndefined;
}

// Resolves the id through Audio_GetSoundFromID, so what counts as a sound is decided there and not
// by an asset range check as in Audio_GetName.
int Audio_GetSoundType(int id)
{
    if (g_fNoAudio) return -1;
    cAudio_Sound* s = Audio_GetSoundFromID(id);
    if (s == nullptr) return -1;
    return s->m_streamed ? 1 : 0;
}

int Audio_CreateSyncGroup(bool looping)
{
    int group = COggAudio::Create_SyncThread(looping);
    // Reports under this function's name any error the creation left behind; the group number is
    // returned either way.
    checkAL("Audio_CreateSyncGroup");
    return group;
}
// Sync groups live in COggAudio. This function and the five after it pass the number on as it came
// and keep no state of their own.
void Audio_DestroySyncGroup(int group) { COggAudio::Delete_SyncThread(group); }
void Audio_StartSyncGroup(int group) { COggAudio::StartSyncGroup(group); }
void Audio_StopSyncGroup(int group) { COggAudio::StopSyncGroup(group); }
void Audio_PauseSyncGroup(int group) { COggAudio::PauseSyncGroup(group); }
void Audio_ResumeSyncGroup(int group) { COggAudio::ResumeSyncGroup(group); }
double Audio_SyncGroupGetTrackPos(int group) { return COggAudio::GetSyncGroupTrackPos(group); }

// Answers false before COggAudio is asked when audio is not in use.
bool Audio_SyncGroupIsPlaying(int group)
{
    if (!Audio_InUse()) return false;
    return COggAudio::IsSyncGroupPlaying(group);
}

// Adds a sound to a group after a row of checks, cheapest first: audio in use, sound known, format
// suitable, audio group loaded. Each refusal answers -1, and all but the first also say why on the
// console.
int Audio_PlayInSyncGroup(int group, int soundId)
{
    if (!Audio_InUse()) return -1;
    cAudio_Sound* sound = Audio_GetSoundFromID(soundId);
    if (sound == nullptr) {
        Audio_SayMissingSound(soundId);
        return -1;
    }
    // Either flag is enough: a streamed sound passes even if not marked compressed, and a
    // compressed one passes even if not streamed. Only a sound with neither is turned away.
    if (!sound->m_streamed && !sound->m_compressed) {
        dbg_csol->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!g_AudioGroups.IsGroupLoaded(sound->m_group)) {
        // The name is only for the message. The id may lie outside the asset range although a
        // sound was found for it, so range and null are checked before the name is used with "%s".
        const char* name =
            (soundId >= 0 && soundId < Audio_Number() && Audio_Name(soundId)) ? Audio_Name(soundId) : "<undefined>";
        dbg_csol->Output("%s: Audio Group %d is not loaded\n", name, sound->m_group);
        return -1;
    }
    // Must come before Play_Sound: a streamed sound whose path has not been resolved yet gets its
    // information worked out here. Later calls skip this once the path is set.
    if (sound->m_streamed && sound->m_pResolvedPath == nullptr) COggAudio::CalcSoundInfo(sound);
    // The group goes in as the last argument, and the return value is passed to the script as it
    // is.
    return COggAudio::Play_Sound(-1, sound, false, 0.0f, 1, group);
}

void Audio_SyncGroupDebug(int group)
{
    // Group -1 clears the whole flag word, and the number is still passed on below so that
    // COggAudio hears of it too.
    SetOverlayFlags(group == -1 ? 0 : kOverlaySyncGroup);
    COggAudio::DebugSyncGroup(group);
}

// Builds a map with two entries and posts it as an event. All three hooks are checked before the
// map is created, so a missing one cannot leave behind a map that nobody receives.
void Sound_ReportSystemStatus()
{
    if (g_AudioHooks.mapCreate == nullptr || g_AudioHooks.mapAddString == nullptr ||
        g_AudioHooks.asyncEventWithMap == nullptr)
        return;
    int map = g_AudioHooks.mapCreate();
    g_AudioHooks.mapAddString(map, "event_type", "audio_system_status");
    g_AudioHooks.mapAddString(map, "status", "available");
    // The map must be filled before this call. It is not freed here after being handed over.
    g_AudioHooks.asyncEventWithMap(map, kAudioSystemStatusEvent);
}

// After Audio_SyncGroupDebug(2) the flag word is 32; Audio_Debug(true) then makes it 16, which
// ends the sync group page, and Audio_Debug(false) makes it 0.
void Audio_Debug(bool on) { SetOverlayFlags(on ? kOverlayMixer : 0); }
