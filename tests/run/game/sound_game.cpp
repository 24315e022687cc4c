// The compiled code of the sound test game, through the audio built-ins: its create event plays
// the tone of the game data file and asks for audio group 1; the group's "audiogroup_load" event lets it
// play the group's chime after the tone. Each step prints what the game saw, so the process's
// output shows the group's states and the event, and the sound device's file holds both sounds.
#include <cstdio>
#include <string>

#include "runner/audio/audio_sound.h"
#include "runner/audio/mixer.h"
#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"

namespace {

int s_tone = -1, s_chime = -1;
bool s_chimeLoaded = false;
int s_steps = 0;

void Trace(CInstance* self, const std::string& text) { test_game::Print(self, "trace: " + text); }

std::string AsyncValue(CInstance* self, const char* key)
{
    RValue r = test_game::Call(self, fn::ds_map_find_value, {g_HTTP_AsyncLoad, key});
    std::string text;
    if ((r.kind & MASK_KIND_RVALUE) == VALUE_STRING) text = VXStringText(&r);
    else if ((r.kind & MASK_KIND_RVALUE) == VALUE_REAL) text = std::to_string(int(r.val));
    FREE_RValue(&r);
    return text;
}

// A voice playing the sound once, or -1.
int Play(CInstance* self, int sound)
{
    double voice = test_game::Num(self, fn::audio_play_sound, {sound, 0, 0});
    return voice > 400000 ? int(voice) : -1;
}

bool Stopped(CInstance* self, int voice) { return test_game::Num(self, fn::audio_is_playing, {voice}) == 0; }

bool Yes(CInstance* self, int builtin, int group) { return test_game::Num(self, builtin, {group}) == 1; }

std::string Num(const char* fmt, double v)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

}  // namespace

void kvl_Object_obj_sound_Create_0(CInstance* self, CInstance*)
{
    int tone = Audio_Find("snd_tone"), chime = Audio_Find("snd_chime");
    Trace(self, "sounds " + std::to_string(Audio_Number()) + " tone " + std::to_string(tone) + " chime " +
                    std::to_string(chime) + " group " + test_game::Text(self, fn::audio_group_name, {1}));
    Trace(self, std::string("tone prepared ") + (Audio_GetSound(tone)->m_mixerBuffer > 0 ? "yes" : "no") +
                    ", chime prepared " + (Audio_GetSound(chime)->m_mixerBuffer > 0 ? "yes" : "no"));
    if (ALCcontext_struct* context = alcGetCurrentContext())
        Trace(self, "device rate " + std::to_string(alcGetContextsDevice(context)->m_frequency));
    s_tone = Play(self, tone);
    bool first = Yes(self, fn::audio_group_load, 1);
    bool again = Yes(self, fn::audio_group_load, 1);
    Trace(self, std::string("load group 1: ") + (first ? "yes" : "no") + ", again: " + (again ? "yes" : "no") +
                    ", group 0: " + (Yes(self, fn::audio_group_load, 0) ? "yes" : "no"));
    Trace(self, std::string("group 1 loaded at once: ") + (Yes(self, fn::audio_group_is_loaded, 1) ? "yes" : "no"));
}

void kvl_Object_obj_sound_Step_0(CInstance* self, CInstance*)
{
    ++s_steps;
    bool toneDone = s_tone == -1 || Stopped(self, s_tone);
    if (toneDone && s_chimeLoaded && s_chime == -1) {
        s_chime = Play(self, Audio_Find("snd_chime"));
        Trace(self, std::string("chime playing: ") + (s_chime != -1 ? "yes" : "no"));
    }
    bool chimeDone = s_chime != -1 && Stopped(self, s_chime);
    if (chimeDone || s_steps == 600) {
        Trace(self, chimeDone ? "both sounds played" : "timed out");
        test_game::GameEnd(self);
    }
}

void kvl_Object_obj_sound_Other_72(CInstance* self, CInstance*)
{
    Trace(self, "event 72 type " + AsyncValue(self, "type") + " group_id " + AsyncValue(self, "group_id") + " loaded " +
                    (Yes(self, fn::audio_group_is_loaded, 1) ? "yes" : "no") +
                    Num(" progress %.0f", test_game::Num(self, fn::audio_group_load_progress, {1})));
    s_chimeLoaded = true;
}
