// labels: gamedata audio
// links: vx_gamedata_writer
// The sound chunks through the loader: a good file gives playable assets only when the options
// switch the audio system on, and an offset that leaves the file fails the load with a message
// instead of being read.
#include <cstring>
#include <functional>

#include "runner/audio/audio_chunks.h"
#include "runner/audio/audio_group.h"
#include "runner/audio/audio_sound.h"
#include "runner/audio/audio_voices.h"
#include "tests/run/gamedata_fixture.h"
#include "tools/gamedata/optn_writer.h"
#include "tools/gamedata/sound_writer.h"
#include "tools/gamedata/wav_writer.h"

namespace {

using namespace gamedata;

// Builds a whole game file in memory with two sounds, two groups and one audio entry. spoil runs
// on the finished bytes, when every offset is already in place, so it damages just the field it
// overwrites.
std::vector<uint8_t> SoundFile(bool audioOn, const std::function<void(std::vector<uint8_t>&)>& spoil = nullptr)
{
    GameDataWriter w;
    HeaderInfo h;
    h.projectName = "sounds";
    WriteHeader(w, h);
    OptionsRecord options;
    options.flags = audioOn ? 4 : 0;
    WriteOptions(w, options);
    SoundRecord tone, music;
    tone.name = "snd_tone";
    tone.fileName = "tone.wav";
    music.name = "snd_music";
    // An index into the group names written below, so this sound belongs to audiogroup_music.
    music.group = 1;
    WriteSounds(w, {tone, music});
    WriteAudioGroups(w, {"audiogroup_default", "audiogroup_music"});
    WriteAudioData(w, {AudioEntry{true, WavImage16(1, 22050, std::vector<int16_t>(64, 1000))}});
    std::vector<uint8_t> bytes = w.Finish();
    if (spoil) spoil(bytes);
    return bytes;
}

// Walks the chunks from offset 8, each a 4-byte tag, a 4-byte size and then the body. A chunk at 8
// with a body of 100 bytes puts the next one at 8 + 8 + 100 = 116. The answer 0 means not found,
// since no body can start before 16.
uint32_t BodyOf(const std::vector<uint8_t>& f, const char* tag)
{
    for (uint32_t at = 8; at + 8 <= f.size(); at += 8 + GameData_U32(&f[at + 4]))
        if (std::memcmp(&f[at], tag, 4) == 0) return at + 8;
    return 0;
}

// The first entry offset of the list in the chunk with that tag.
uint32_t FirstEntry(const std::vector<uint8_t>& f, const char* tag) { return BodyOf(f, tag) + 4; }

class SoundChunksTest : public GameDataTest {
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own Audio_Quit, so the cleanup is repeated
        // here. After a passing test it therefore runs with the audio already shut down.
        Audio_Quit();
        GameDataTest::TearDown();
    }
};

}  // namespace

TEST_F(SoundChunksTest, AudioSwitchDecidesWhetherGroupsAndBuffersAreMade)
{
    for (bool on : {true, false}) {
        // Without this the group line printed by the first pass would still be found in the
        // second, where it must be absent.
        console.clear();
        ASSERT_TRUE(Load(SoundFile(on))) << GameData_Error();
        EXPECT_EQ(g_UseNewAudio, on);
        EXPECT_EQ(Audio_Find("snd_music"), 1);
        ASSERT_NE(Audio_GetSound(0), nullptr);
        EXPECT_STREQ(Audio_GetSound(0)->m_pFileName, "tone.wav");
        EXPECT_NE(Audio_GetSound(0)->m_pAudioData, nullptr);
        // Without the audio system the group chunk is not read and every sound is in group 0.
        EXPECT_EQ(g_AudioGroups.Count(), on ? 2 : 0);
        EXPECT_EQ(Audio_GetSound(1)->m_group, on ? 1 : 0);
        EXPECT_NE(console.find("Audio_Load()\n"), std::string::npos);
        EXPECT_EQ(console.find("AudioGroup_Load()\n") != std::string::npos, on);
        Audio_Quit();
    }
}

// Each case damages one field of a good file. List offsets count from the start of the file, so
// the spoilers use them directly as indexes. The first leaves only 8 bytes for a record whose file
// name offset alone sits at 12. An offset of 0xFFFFFF00 would wrap round to 0 if 256 were added in
// 32 bits.
TEST_F(SoundChunksTest, OffsetsOutsideTheFileFailTheLoad)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"a sound entry past the end",
         [](auto& f) { GameData_PutU32(&f[FirstEntry(f, "SOND")], uint32_t(f.size()) - 8); }},
        {"a sound name past the end",
         [](auto& f) { GameData_PutU32(&f[GameData_U32(&f[FirstEntry(f, "SOND")])], 0xFFFFFF00u); }},
        {"a sound file name past the end",
         [](auto& f) { GameData_PutU32(&f[GameData_U32(&f[FirstEntry(f, "SOND")]) + 12], 0xFFFFFF00u); }},
        {"a sound count past the chunk", [](auto& f) { GameData_PutU32(&f[BodyOf(f, "SOND")], 0x10000000u); }},
        {"a group name past the end",
         [](auto& f) { GameData_PutU32(&f[GameData_U32(&f[FirstEntry(f, "AGRP")])], 0xFFFFFF00u); }},
        {"audio data past the end", [](auto& f) { GameData_PutU32(&f[FirstEntry(f, "AUDO")], 0xFFFFFF00u); }},
        {"audio data longer than the file",
         [](auto& f) { GameData_PutU32(&f[GameData_U32(&f[FirstEntry(f, "AUDO")])], 0x7FFFFFFFu); }},
    };
    for (const Case& c : cases) {
        // A message left by the previous case would otherwise satisfy the text check below.
        GameData_ClearError();
        // The audio switch must be on, because the group chunk isn't read without it and the group
        // name case would then load.
        EXPECT_FALSE(Load(SoundFile(true, c.spoil))) << c.what;
        EXPECT_NE(GameData_Error().find("bad game data"), std::string::npos) << c.what << ": " << GameData_Error();
        Audio_Quit();
    }
}
