// The compiled code of the sound test game: its create event plays the tone of the game data
// file on a mixer source and asks for audio group 1; the group's "audiogroup_load" event lets it
// play the group's chime after the tone. Each step prints what the game saw, so the process's
// output shows the group's states and the event, and the sound device's file holds both sounds.
#include <cstdio>
#include <string>

#include "runner/audio/audio_group.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/mixer.h"
#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/run/compiled_tables.h"
#include "tests/run/game/game_trace.h"

namespace {

uint32_t s_toneSource = 0, s_chimeSource = 0;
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

// A source playing the sound's mixer buffer once.
uint32_t Play(int sound)
{
    cAudio_Sound* s = Audio_GetSound(sound);
    if (s == nullptr || s->m_mixerBuffer <= 0) return 0;
    uint32_t source = 0, buffer = uint32_t(s->m_mixerBuffer);
    alGenSources(1, &source);
    alSourceQueueBuffers(source, 1, &buffer);
    alSourcePlay(source);
    return source;
}

bool Stopped(uint32_t source)
{
    int32_t state = 0;
    alGetSourcei(source, MIX_SOURCE_STATE, &state);
    return state == MIX_STOPPED;
}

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
                    std::to_string(chime) + " group " + g_AudioGroups.GetGroupName(1));
    Trace(self, std::string("tone prepared ") + (Audio_GetSound(tone)->m_mixerBuffer > 0 ? "yes" : "no") +
                    ", chime prepared " + (Audio_GetSound(chime)->m_mixerBuffer > 0 ? "yes" : "no"));
    if (ALCcontext_struct* context = alcGetCurrentContext())
        Trace(self, "device rate " + std::to_string(alcGetContextsDevice(context)->m_frequency));
    s_toneSource = Play(tone);
    bool first = g_AudioGroups.LoadGroup(1);
    bool again = g_AudioGroups.LoadGroup(1);
    Trace(self, std::string("load group 1: ") + (first ? "yes" : "no") + ", again: " + (again ? "yes" : "no") +
                    ", group 0: " + (g_AudioGroups.LoadGroup(0) ? "yes" : "no"));
    Trace(self, std::string("group 1 loaded at once: ") + (g_AudioGroups.IsGroupLoaded(1) ? "yes" : "no"));
}

void kvl_Object_obj_sound_Step_0(CInstance* self, CInstance*)
{
    ++s_steps;
    bool toneDone = s_toneSource == 0 || Stopped(s_toneSource);
    if (toneDone && s_chimeLoaded && s_chimeSource == 0) {
        s_chimeSource = Play(Audio_Find("snd_chime"));
        Trace(self, std::string("chime playing: ") + (s_chimeSource ? "yes" : "no"));
    }
    bool chimeDone = s_chimeSource != 0 && Stopped(s_chimeSource);
    if (chimeDone || s_steps == 600) {
        Trace(self, chimeDone ? "both sounds played" : "timed out");
        alDeleteSources(1, &s_toneSource);
        if (s_chimeSource) alDeleteSources(1, &s_chimeSource);
        s_toneSource = s_chimeSource = 0;
        test_game::GameEnd(self);
    }
}

void kvl_Object_obj_sound_Other_72(CInstance* self, CInstance*)
{
    Trace(self, "event 72 type " + AsyncValue(self, "type") + " group_id " + AsyncValue(self, "group_id") + " loaded " +
                    (g_AudioGroups.IsGroupLoaded(1) ? "yes" : "no") +
                    Num(" progress %.0f", g_AudioGroups.GetLoadProgress(1)));
    s_chimeLoaded = true;
}
