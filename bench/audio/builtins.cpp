// links: vx_oggencode
// The chord effects' pair through the built-in table: audio_sound_gain on a stream at time 0,
// then audio_play_sound of it, against the same two operations called directly in the same run.
// Reported as µs per pair ("us_per_pair"); goal: under 3 µs through the table, within 1.3× of
// the direct calls. The device is a bare one that nothing pulls, and every play past the 128th
// steals the oldest voice, as a burst of effects does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/audio/audio_builtins.h"
#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_gain.h"
#include "runner/audio/audio_hardware.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "tools/oggfixture/ogg_encode.h"

namespace {

int64_t s_clock = 0;
int64_t BenchClock() { return s_clock; }

class StreamBench {
public:
    StreamBench()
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
        oggfixture::Signal s;
        s.rate = 48000;
        s.frames = 4800;
        std::vector<uint8_t> bytes = oggfixture::Encode(s);
        path = "/tmp/vx_bench_stream_" + std::to_string(getpid()) + ".ogg";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        auto* stream = new cAudio_Sound();
        stream->m_pFileName = strdup(path.c_str());
        stream->m_pResolvedPath = strdup(path.c_str());
        stream->m_streamed = stream->m_compressed = true;
        mStreamSounds.push_back(stream);
        int id = -1;
        if (!Code_Function_Find("audio_sound_gain", &id)) InitSoundFunctions();
        Code_Function_Find("audio_sound_gain", &gain);
        Code_Function_Find("audio_play_sound", &play);
    }
    ~StreamBench()
    {
        Audio_Quit();
        delete g_pSoundHardware;
        g_pSoundHardware = nullptr;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        std::remove(path.c_str());
    }

    ALCdevice_struct device;
    ALCcontext_struct* context = nullptr;
    std::string path;
    int gain = -1, play = -1;
};

constexpr int kStream = STREAM_SOUND_BASE;

void Count(benchmark::State& state)
{
    state.counters["us_per_pair"] = benchmark::Counter(double(state.iterations()) * 1e-6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PairThroughTheTable(benchmark::State& state)
{
    StreamBench bench;
    RValue gainArgs[3] = {MakeReal(kStream), MakeReal(0.5), MakeReal(0)};
    RValue playArgs[3] = {MakeReal(kStream), MakeReal(0), MakeReal(0)};
    RValue result = MakeUndefined();
    for (auto _ : state) {
        g_pFunction = &the_functions[bench.gain];
        the_functions[bench.gain].f_routine(result, nullptr, nullptr, 3, gainArgs);
        g_pFunction = &the_functions[bench.play];
        the_functions[bench.play].f_routine(result, nullptr, nullptr, 3, playArgs);
        benchmark::DoNotOptimize(result.val);
    }
    Count(state);
}
BENCHMARK(BM_PairThroughTheTable);

void BM_PairCalledDirectly(benchmark::State& state)
{
    StreamBench bench;
    for (auto _ : state) {
        Audio_SoundGain(kStream, 0.5, 0);
        benchmark::DoNotOptimize(Audio_PlaySound(kStream, 0, 0));
    }
    Count(state);
}
BENCHMARK(BM_PairCalledDirectly);

}  // namespace
