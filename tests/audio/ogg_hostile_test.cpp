// labels: audio ogg
// links: vx_oggencode
// Ogg data from outside: files that are not Ogg Vorbis, cut, corrupt, of three channels, of a
// rate the mixer refuses, empty or claiming a huge length; a missing streamed file and a seek
// past the end. Each is refused with a clear message, in memory and streamed, while another voice
// plays on undisturbed; decoder threads report only through the audio step's tick.
#include <ogg/ogg.h>

#include "tests/audio/ogg_fixture.h"

namespace {

// The offset of every page of an Ogg file.
std::vector<size_t> Pages(const std::vector<uint8_t>& f)
{
    std::vector<size_t> at;
    for (size_t i = 0; i + 27 <= f.size();) {
        if (std::memcmp(f.data() + i, "OggS", 4) != 0) break;
        at.push_back(i);
        size_t segments = f[i + 26], body = 0;
        for (size_t k = 0; k < segments; ++k) body += f[i + 27 + k];
        i += 27 + segments + body;
    }
    return at;
}

// Lets `change` edit the page at `page` (header and body in place), then seals its checksum again.
template <class F>
std::vector<uint8_t> EditPage(std::vector<uint8_t> f, size_t page, F change)
{
    const size_t segments = f[page + 26];
    size_t body = 0;
    for (size_t k = 0; k < segments; ++k) body += f[page + 27 + k];
    ogg_page og;
    og.header = f.data() + page;
    og.header_len = long(27 + segments);
    og.body = f.data() + page + 27 + segments;
    og.body_len = long(body);
    change(og);
    ogg_page_checksum_set(&og);
    return f;
}

class OggHostileTest : public OggFixture {};

}  // namespace

TEST_F(OggHostileTest, RefusedInMemoryAndStreamedWithOthersUndisturbed)
{
    const std::vector<uint8_t> good = oggfixture::Encode(Tone(0.5));
    const std::vector<size_t> pages = Pages(good);
    ASSERT_GE(pages.size(), 3u);
    std::vector<uint8_t> corrupt = good;
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; ++i) corrupt[i] ^= 0x5A;
    const std::vector<uint8_t> lowRate =
        EditPage(good, pages[0], [](ogg_page& p) { std::memcpy(p.body + 12, "\xF4\x01\x00\x00", 4); });  // 500 Hz
    // Long enough for several audio pages: the first one's granule sets where the stream begins.
    const std::vector<uint8_t> longer = oggfixture::Encode(Tone(5.0));
    const std::vector<uint8_t> hugeLength = EditPage(longer, Pages(longer).back(), [](ogg_page& p) {
        const uint64_t granule = uint64_t(1) << 40;
        std::memcpy(p.header + 6, &granule, 8);
    });
    oggfixture::Signal three = Tone(0.2, 3);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* memoryMessage;  // null: any or none
        const char* fileMessage;
        const char* wholeMessage;
    };
    const Case cases[] = {
        {"not Ogg", std::vector<uint8_t>(4000, 0x41), "ov_open_callbacks error", "ov_open error",
         "Error -132 opening ogg stream"},
        {"empty", {}, "ov_open_callbacks error", "ov_open error", nullptr},
        {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)), nullptr, nullptr,
         nullptr},
        {"cut inside its headers", std::vector<uint8_t>(good.begin(), good.begin() + long(pages[1] + 20)),
         "ov_open_callbacks error", "ov_open error", "Error -132 opening ogg stream"},
        {"corrupt in the middle", corrupt, nullptr, nullptr, nullptr},
        {"three channels", oggfixture::Encode(three), "has 3 channels", "has 3 channels", "has 3 channels"},
        {"a rate the mixer refuses", lowRate, "a rate of 500 Hz", "a rate of 500 Hz", "a rate of 500 Hz"},
        {"a length past the mixer's limit", hugeLength, nullptr, nullptr, "ERROR: failed to allocate buffer of"},
    };
    int other = Steady(0.5f, 48000 * 30);
    int otherId = Audio_PlaySound(other, 0, 1);
    for (const Case& k : cases) {
        for (int kind : {SOUND_KIND_COMPRESSED, SOUND_KIND_STREAMED, SOUND_KIND_DECOMPRESS_ON_LOAD}) {
            s_console.clear();
            int sound = Asset(k.bytes, kind, "hostile");
            const char* message = kind == SOUND_KIND_COMPRESSED ? k.memoryMessage
                                  : kind == SOUND_KIND_STREAMED ? k.fileMessage
                                                                : k.wholeMessage;
            if (kind == SOUND_KIND_DECOMPRESS_ON_LOAD) {
                const int32_t buffer = mSounds[size_t(sound)]->m_mixerBuffer;
                if (message) {
                    EXPECT_EQ(buffer, 0) << k.what;
                    EXPECT_TRUE(Said(message)) << k.what << "\n" << s_console;
                }
                continue;
            }
            int id = Audio_PlaySound(sound, 0, 0);
            ASSERT_GT(id, BASE_SOUND_INDEX) << k.what;
            for (int step = 0; step < 400 && Audio_SoundIsPlaying(id); ++step) Step();
            EXPECT_FALSE(Audio_SoundIsPlaying(id)) << k.what << " " << kind;
            if (message) {
                EXPECT_TRUE(Said("ThreadIndex:(")) << k.what << " " << kind;
                EXPECT_TRUE(Said(message)) << k.what << " " << kind << "\n" << s_console;
            }
            EXPECT_EQ(State(Voice(otherId)), MIX_PLAYING) << k.what;
            EXPECT_GT(Rms(0), 0.1) << k.what;
        }
    }
}

TEST_F(OggHostileTest, ThreadErrorsAppearOnlyThroughTheTick)
{
    int sound = Asset(std::vector<uint8_t>(100, 7), SOUND_KIND_COMPRESSED, "junk");
    int id = Audio_PlaySound(sound, 0, 0);
    Step();
    EXPECT_FALSE(Said("ov_open_callbacks error")) << "the pass ran, but only the tick prints";
    EXPECT_TRUE(Audio_SoundIsPlaying(id)) << "and only the tick ends the voice";
    Step();
    const int slot = 0;
    EXPECT_TRUE(Said("ThreadIndex:(" + std::to_string(slot % 4) + "): ov_open_callbacks error -132\n")) << s_console;
    EXPECT_FALSE(Audio_SoundIsPlaying(id));
}

TEST_F(OggHostileTest, MissingFilesSeeksPastTheEndAndEmptyEntries)
{
    // A streamed file the bundle does not have.
    auto* s = new cAudio_Sound();
    s->m_pFileName = strdup("gone.ogg");
    s->m_streamed = s->m_compressed = true;
    mSounds.push_back(s);
    mSoundNames.push_back(strdup("snd_gone"));
    int id = Audio_PlaySound(int(mSounds.size()) - 1, 0, 0);
    EXPECT_TRUE(Said("COggAudio::PlaySound- could not find audio file for sound snd_gone\n")) << s_console;
    EXPECT_FALSE(Audio_SoundIsPlaying(id));

    // A seek past the end of a one-shot leaves it at its end.
    int tone = Asset(Tone(1.0), SOUND_KIND_COMPRESSED);
    int playing = Audio_PlaySound(tone, 0, 0);
    Step(2);
    Audio_SetTrackPos(playing, 5.0);
    Step(3);
    EXPECT_TRUE(Said("Ogg seek to 5000 ms failed")) << s_console;
    EXPECT_FALSE(Audio_SoundIsPlaying(playing));
    // A time past what milliseconds count in 32 bits is held at the largest.
    int far = Audio_PlaySound(tone, 0, 0);
    Step(2);
    Audio_SetTrackPos(far, 1e12);
    Step(3);
    EXPECT_TRUE(Said("Ogg seek to 2147483647 ms failed")) << s_console;
    EXPECT_FALSE(Audio_SoundIsPlaying(far));
    EXPECT_NEAR(Audio_SoundLength(tone), 1.0, 1e-6);

    // An entry of no bytes, decoded whole: nothing, and no message of a decode that ran.
    s_console.clear();
    int empty = Asset(std::vector<uint8_t>{}, SOUND_KIND_DECOMPRESS_ON_LOAD);
    EXPECT_EQ(mSounds[size_t(empty)]->m_mixerBuffer, 0);
    EXPECT_FALSE(Said("Decoding ogg"));
    int none = Audio_PlaySound(empty, 0, 0);
    Step(2);
    EXPECT_FALSE(Audio_SoundIsPlaying(none));
}
