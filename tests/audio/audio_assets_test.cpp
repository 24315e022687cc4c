// labels: audio audio_device
// links: vx_gamedata_writer
// Sound assets read from writer-made chunks, and audio groups loaded from group files on their
// loader thread, over a bare mixer context.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "runner/audio/mixer.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "tools/gamedata/sound_writer.h"
#include "tools/gamedata/wav_writer.h"

using namespace gamedata;

namespace {

std::string s_console;
std::vector<int> s_loadedEvents;
std::vector<uint8_t> s_groupFile;  // what the bundle holds as audiogroup1.dat
bool s_haveGroupFile = true;

uint8_t* ReadGroupFile(const char* name, int* length)
{
    if (!s_haveGroupFile || std::strcmp(name, "audiogroup1.dat") != 0) return nullptr;
    // The bundle hands out malloc blocks, as the file layer does.
    auto* block = static_cast<uint8_t*>(std::malloc(s_groupFile.size() + 1));
    std::memcpy(block, s_groupFile.data(), s_groupFile.size());
    *length = int(s_groupFile.size());
    return block;
}

uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The body of the first chunk with that tag in a written file.
uint8_t* ChunkBodyOf(std::vector<uint8_t>& file, const char (&tag)[5])
{
    for (size_t at = 8; at + 8 <= file.size(); at += 8 + U32(&file[at + 4]))
        if (std::memcmp(&file[at], tag, 4) == 0) return &file[at + 8];
    return nullptr;
}

std::vector<uint8_t> Tone(int16_t step, size_t n)
{
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i) samples[i] = int16_t(step * int(i % 50 + 1));
    return WavImage16(1, 22050, samples);
}

SoundRecord Sound(const char* name, int32_t kind, int32_t group = 0, int32_t audio = 0)
{
    SoundRecord r;
    r.name = name;
    r.kind = kind;
    r.group = group;
    r.audioIndex = audio;
    return r;
}

bool WaitForLoad(int group)
{
    for (int i = 0; i < 1000; ++i) {
        g_AudioGroups.Update();
        if (g_AudioGroups.IsGroupLoaded(group)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace

class AudioAssetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device.initPanning();
        context = alcCreateContext(&device, nullptr);
        alcMakeContextCurrent(context);
        alGetError();
        g_UseNewAudio = true;
        g_fNoAudio = false;
        g_AudioHooks.readBundleFile = ReadGroupFile;
        g_AudioHooks.groupLoaded = [](int group) { s_loadedEvents.push_back(group); };
        s_loadedEvents.clear();
        s_console.clear();
        s_haveGroupFile = true;
        g_pConsoleSink = [](const char* text, bool) { s_console += text; };
    }
    void TearDown() override
    {
        Audio_Quit();
        g_AudioHooks = {};
        g_pConsoleSink = nullptr;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }

    // A game data file with these sounds, groups (none when empty) and group 0 audio data, read
    // the way the loader reads it; then the assets are prepared.
    void Load(const std::vector<SoundRecord>& sounds, const std::vector<std::string>& groups,
              const std::vector<AudioEntry>& data)
    {
        GameDataWriter w;
        WriteSounds(w, sounds);
        if (!groups.empty()) WriteAudioGroups(w, groups);
        WriteAudioData(w, data);
        file = w.Finish();
        Audio_Load(ChunkBodyOf(file, "SOND"), 0, file.data());
        if (!groups.empty()) AudioGroup_Load(ChunkBodyOf(file, "AGRP"), 0, file.data());
        Audio_WAVs(ChunkBodyOf(file, "AUDO"), 0, file.data(), 0);
        Audio_Prepare();
    }

    ALCdevice_struct device;
    ALCcontext_struct* context = nullptr;
    std::vector<uint8_t> file;
};

// Every kind of SOND entry sets its own flags; an empty slot leaves both tables' slots empty,
// and a name used twice finds the later asset.
TEST_F(AudioAssetsTest, KindsEmptySlotsAndNames)
{
    SoundRecord empty;
    empty.present = false;
    Load({Sound("snd_stream", 100), Sound("snd_wav", 101), Sound("snd_ogg", 102), Sound("snd_decode", 103),
          Sound("snd_99", 99), Sound("snd_0", 0), Sound("snd_neg", -1), Sound("snd_104", 104), empty,
          Sound("snd_wav", 101)},
         {}, {AudioEntry{true, Tone(100, 200)}});
    struct Case {
        int index;
        bool streamed, compressed, decompress;
    } cases[] = {{0, true, true, false}, {1, false, false, false}, {2, false, true, false},  {3, false, false, true},
                 {4, true, true, false}, {5, false, false, false}, {6, false, false, false}, {7, false, false, false}};
    for (const Case& c : cases) {
        cAudio_Sound* s = Audio_GetSound(c.index);
        ASSERT_NE(s, nullptr) << c.index;
        EXPECT_EQ(s->m_streamed, c.streamed) << c.index;
        EXPECT_EQ(s->m_compressed, c.compressed) << c.index;
        EXPECT_EQ(s->m_decompressOnLoad, c.decompress) << c.index;
        EXPECT_EQ(s->m_pitch, 1.0f);
        EXPECT_EQ(s->m_length, -1.0f);
    }
    EXPECT_EQ(Audio_Number(), 10);
    EXPECT_EQ(Audio_GetSound(8), nullptr);
    EXPECT_EQ(Audio_Name(8), nullptr);
    EXPECT_EQ(Audio_Find("snd_wav"), 9);
    EXPECT_EQ(Audio_Find("snd_missing"), -1);
    // Without groups every sound is in group 0, which is always loaded, and the WAVs play.
    EXPECT_TRUE(g_AudioGroups.IsGroupLoaded(0));
    EXPECT_GT(Audio_GetSound(1)->m_mixerBuffer, 0);
    EXPECT_GT(Audio_GetSound(9)->m_mixerBuffer, 0);
    // Compressed data stays where it is; the streamed sound keeps none in memory.
    EXPECT_EQ(Audio_GetSound(2)->m_pOggData, Audio_GetSound(2)->m_pAudioData + 4);
    EXPECT_EQ(Audio_GetSound(0)->m_pOggData, nullptr);
}

// A WAV image the mixer cannot play leaves the sound without a buffer; the others still play.
TEST_F(AudioAssetsTest, UnplayableImageLeavesOnlyThatSoundSilent)
{
    std::vector<uint8_t> bad = Tone(100, 10);
    bad[8] = 'X';  // not "WAVE"
    Load({Sound("snd_bad", 101, 0, 0), Sound("snd_good", 101, 0, 1), Sound("snd_nodata", 101, 0, 5)}, {},
         {AudioEntry{true, bad}, AudioEntry{true, Tone(100, 10)}});
    EXPECT_EQ(Audio_GetSound(0)->m_mixerBuffer, 0);
    EXPECT_GT(Audio_GetSound(1)->m_mixerBuffer, 0);
    EXPECT_EQ(Audio_GetSound(2)->m_pAudioData, nullptr);
    EXPECT_EQ(Audio_GetSound(2)->m_mixerBuffer, 0);
}

// Group 1's sounds get their data from its file on the loader thread; the group is loaded only
// once the thread is done, and says so with one event.
TEST_F(AudioAssetsTest, GroupLoadsOnItsThreadWithOneEventAndUnloads)
{
    s_groupFile =
        AudioGroupFile({AudioEntry{true, Tone(-200, 300)}, AudioEntry{false, {}}, AudioEntry{true, Tone(50, 30)}});
    Load({Sound("snd_main", 101, 0, 0), Sound("snd_g1", 101, 1, 0), Sound("snd_g1b", 101, 1, 2),
          Sound("snd_g1none", 101, 1, 1)},
         {"audiogroup_default", "audiogroup_music", "audiogroup_empty"}, {AudioEntry{true, Tone(100, 100)}});
    EXPECT_STREQ(g_AudioGroups.GetGroupName(1), "audiogroup_music");
    EXPECT_STREQ(g_AudioGroups.GetGroupName(7), "<undefined>");
    EXPECT_GT(Audio_GetSound(0)->m_mixerBuffer, 0);
    EXPECT_EQ(Audio_GetSound(1)->m_mixerBuffer, 0) << "not prepared before its group loads";
    EXPECT_FALSE(g_AudioGroups.IsGroupLoaded(1));
    EXPECT_EQ(g_AudioGroups.GetLoadProgress(0), 100);

    ASSERT_TRUE(g_AudioGroups.LoadGroup(1));
    EXPECT_FALSE(g_AudioGroups.LoadGroup(1)) << "a second load while the first runs";
    ASSERT_TRUE(WaitForLoad(1));
    EXPECT_EQ(s_loadedEvents, std::vector<int>{1});
    EXPECT_EQ(g_AudioGroups.GetLoadProgress(1), 100);
    EXPECT_FALSE(g_AudioGroups.LoadGroup(1)) << "a load of a loaded group";
    EXPECT_GT(Audio_GetSound(1)->m_mixerBuffer, 0);
    EXPECT_GT(Audio_GetSound(2)->m_mixerBuffer, 0);
    EXPECT_EQ(Audio_GetSound(3)->m_mixerBuffer, 0) << "its table slot is empty";
    EXPECT_NE(s_console.find("Audio group 1 -> Loading...\nAudio group 1 -> Loaded\n"), std::string::npos) << s_console;
    g_AudioGroups.Update();
    EXPECT_EQ(s_loadedEvents.size(), 1u) << "the event comes once";

    ASSERT_TRUE(g_AudioGroups.UnloadGroup(1));
    EXPECT_FALSE(g_AudioGroups.UnloadGroup(1));
    g_AudioGroups.Update();
    EXPECT_EQ(g_AudioGroups.GetGroup(1)->m_loadState, CAudioGroup::eUnloaded);
    EXPECT_EQ(Audio_GetSound(1)->m_mixerBuffer, -1);
    EXPECT_GT(Audio_GetSound(0)->m_mixerBuffer, 0) << "group 0 keeps its buffers";
    // It loads again after it came back to unloaded, on the same thread object.
    ASSERT_TRUE(g_AudioGroups.LoadGroup(1));
    ASSERT_TRUE(WaitForLoad(1));
    EXPECT_GT(Audio_GetSound(1)->m_mixerBuffer, 0);
    EXPECT_EQ(s_loadedEvents, (std::vector<int>{1, 1}));
}

// Loads that are refused leave the group as it was and post nothing.
TEST_F(AudioAssetsTest, RefusedLoadsAndBadGroupFiles)
{
    Load({Sound("snd_g1", 101, 1, 0)}, {"audiogroup_default", "audiogroup_music", "audiogroup_empty"}, {});
    std::vector<uint8_t> good = AudioGroupFile({AudioEntry{true, Tone(-200, 300)}});
    std::vector<uint8_t> wrongTag = good, zeroSize = good, entryPastEnd = good, lengthPastEnd = good;
    wrongTag[8] = 'X';
    std::memset(&zeroSize[12], 0, 4);
    entryPastEnd[20] = 0xF0;  // the first entry's offset
    lengthPastEnd[U32(&good[20]) + 1] = 0x7F;  // its length
    struct Case {
        const char* what;
        int group;
        bool haveFile;
        std::vector<uint8_t> file;
        const char* message;
    } cases[] = {
        {"group 0", 0, true, good, ""},
        {"a group with no sounds", 2, true, good, ""},
        {"a group out of range", 3, true, good, ""},
        {"a missing file", 1, false, {}, "Failed to load audiogroup1.dat\n"},
        {"a file shorter than its header", 1, true, std::vector<uint8_t>(good.begin(), good.begin() + 10),
         "Format error loading audiogroup1.dat\n"},
        {"another chunk tag", 1, true, wrongTag, "Format error loading audiogroup1.dat\n"},
        {"a chunk size of 0", 1, true, zeroSize, "Format error loading audiogroup1.dat\n"},
        {"an entry past the end", 1, true, entryPastEnd, "Format error loading audiogroup1.dat\n"},
        {"a length past the end", 1, true, lengthPastEnd, "Format error loading audiogroup1.dat\n"},
    };
    for (const Case& c : cases) {
        s_console.clear();
        s_haveGroupFile = c.haveFile;
        s_groupFile = c.file;
        EXPECT_FALSE(g_AudioGroups.LoadGroup(c.group)) << c.what;
        EXPECT_EQ(s_console, c.message) << c.what;
        CAudioGroup* g = g_AudioGroups.GetGroup(c.group);
        if (g) {
            EXPECT_EQ(g->m_loadState, CAudioGroup::eUnloaded) << c.what;
            EXPECT_EQ(g->m_pFileImage, nullptr) << c.what;
        }
        g_AudioGroups.Update();
        EXPECT_TRUE(s_loadedEvents.empty()) << c.what;
    }
    EXPECT_FALSE(g_AudioGroups.UnloadGroup(0));
    EXPECT_FALSE(g_AudioGroups.UnloadGroup(1)) << "not loaded";
    EXPECT_EQ(Audio_GetSound(0)->m_mixerBuffer, 0);
}
