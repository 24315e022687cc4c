// The voice layer's per-frame cost and the cost of a play that must steal. The audio step runs
// with 128 active voices, half of them on 16 moving emitters, every voice and sound fading; the
// device is a bare one that nothing pulls, so only the step itself is timed. Goals: under 20 µs a
// step (about 0.1% of a 60 fps frame) and under 2 µs for a play into a full table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_emitter.h"
#include "runner/audio/audio_gain.h"
#include "runner/audio/audio_hardware.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"

namespace {

int64_t s_clock = 0;
int64_t BenchClock() { return s_clock; }

// The audio system over a bare device, with `sounds` one-second assets.
class VoiceBench {
public:
    explicit VoiceBench(int sounds)
    {
        device.m_format = MIX_FORMAT_STEREO_FLOAT32;
        device.initPanning();
        context = alcCreateContext(&device, nullptr);
        alcMakeContextCurrent(context);
        g_fNoAudio = false;
        g_UseNewAudio = true;
        g_pfnAudioClock = BenchClock;
        g_pSoundHardware = new SoundHardware();
        Audio_Init();
        samples.assign(48000, 0.25f);
        for (int i = 0; i < sounds; ++i) {
            uint32_t buffer = 0;
            alGenBuffers(1, &buffer);
            alBufferData(buffer, MIX_FORMAT_MONO_FLOAT32, samples.data(), int32_t(samples.size() * 4), 48000);
            auto* s = new cAudio_Sound();
            s->m_mixerBuffer = int32_t(buffer);
            mSounds.push_back(s);
            mSoundNames.push_back(nullptr);
        }
    }
    ~VoiceBench()
    {
        Audio_Quit();
        delete g_pSoundHardware;
        g_pSoundHardware = nullptr;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }

    ALCdevice_struct device;
    ALCcontext_struct* context = nullptr;
    std::vector<float> samples;
};

void BM_AudioTick128Voices(benchmark::State& state)
{
    VoiceBench bench(8);
    int emitters[16];
    for (int& e : emitters) e = Audio_CreateEmitter();
    Audio_FalloffSet(1);
    for (int v = 0; v < 128; ++v) {
        int sound = v % 8;
        int id = v < 64 ? Audio_PlaySoundOn(emitters[v % 16], sound, 1, 0) : Audio_PlaySound(sound, 0, 1);
        // Fades far longer than the run, so every step computes one.
        Audio_SoundGain(id, 0.1, 3600.0 * 1000);
    }
    for (int s = 0; s < 8; ++s) Audio_SoundGain(s, 0.1, 3600.0 * 1000);
    int64_t step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i)
            Audio_SetEmitterPosition(emitters[i], std::sin(double(step + i)) * 100, 0, std::cos(double(step)) * 100);
        s_clock += 16667;
        Audio_Tick();
        ++step;
    }
    int active = 0;
    for (CNoise* v : playingsounds) active += v->m_active ? 1 : 0;
    state.counters["active_voices"] = active;
}
BENCHMARK(BM_AudioTick128Voices)->Unit(benchmark::kMicrosecond);

void BM_PlayStealingFromFullTable(benchmark::State& state)
{
    VoiceBench bench(1);
    for (int v = 0; v < 128; ++v) Audio_PlaySound(0, 0, 1);
    // Each play outbids every voice, so each one steals; priorities restart before floats
    // would stop counting exactly.
    float priority = 1;
    int64_t stolen = 0;
    for (auto _ : state) {
        int id = Audio_PlaySound(0, priority, 1);
        benchmark::DoNotOptimize(id);
        stolen += id > 0;
        priority += 1;
        if (priority > 1 << 22) {
            state.PauseTiming();
            for (CNoise* v : playingsounds) v->m_priority = 0;
            priority = 1;
            state.ResumeTiming();
        }
    }
    state.counters["steals"] = double(stolen);
}
BENCHMARK(BM_PlayStealingFromFullTable);

}  // namespace
