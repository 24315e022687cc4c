// labels: audio ogg
// links: vx_oggencode
// Sync groups on the pull device: every stream read at the group's position modulo its own
// length, summed in 16 bits with the gain ramp and the limits, quiet channels skipped and caught
// up, the capacity, a stream that fails to open, restarts, and the data a group holds.
#include "runner/audio/audio_group.h"
#include "tests/audio/ogg_fixture.h"

namespace {

constexpr int64_t kBlock = 8192;  // frames of one 16 KB mono block

class OggSyncTest : public OggFixture {
protected:
    // A group of the sounds, started (an empty one is left to the caller); answers its id.
    int Group(std::initializer_list<int> sounds)
    {
        int id = COggAudio::Create_SyncThread(true);
        if (sounds.size() == 0) return id;
        for (int s : sounds) COggAudio::Play_Sound(-1, mSounds[size_t(s)], true, 0.0f, 1, id);
        COggAudio::StartSyncGroup(id);
        return id;
    }
    static int32_t Clip(int32_t v) { return v > 32767 ? 32767 : (v < -32767 ? -32767 : v); }
};

}  // namespace

TEST_F(OggSyncTest, LoopsReadAtTheirOwnModulo)
{
    struct Case {
        const char* what;
        oggfixture::Signal a, b;
    };
    const Case cases[] = {
        {"loops of 0.75 s and 0.25 s", Ramp(36000), Ramp(12000)},
        {"loud loops past both limits", Tone(0.5, 1, 300.0, 0.9), Tone(0.25, 1, 300.0, 0.9)},
    };
    for (const Case& k : cases) {
        const std::vector<int16_t> ra = Reference(k.a), rb = Reference(k.b);
        int id = Group({Asset(k.a, SOUND_KIND_COMPRESSED), Asset(k.b, SOUND_KIND_STREAMED)});
        std::vector<int32_t> out = Collect(181);  // the group starts in the first pass: 3 s after it
        long first = 0;
        long bad = Mismatches(
            out, 0, 3 * 48000, [&](size_t i) { return Clip(int32_t(ra[i % ra.size()]) + rb[i % rb.size()]); }, &first);
        EXPECT_EQ(bad, 0) << k.what << ": first at " << first;
        COggAudio::Delete_SyncThread(id);
    }
}

TEST_F(OggSyncTest, TrackPositionRightAfterAStart)
{
    int id = COggAudio::Create_SyncThread(true);
    COggAudio::Play_Sound(-1, mSounds[size_t(Asset(Ramp(20000, 2), SOUND_KIND_COMPRESSED))], true, 0.0f, 1, id);
    COggAudio::StartSyncGroup(id);
    EXPECT_TRUE(COggAudio::IsSyncGroupPlaying(id));
    COggAudio::RunPasses();
    // Stereo: F = 16384 / 4 frames; both blocks are queued and the source is at offset 0.
    EXPECT_FLOAT_EQ(COggAudio::GetSyncGroupTrackPos(id), float(2 * 4096) / 48000.0f);
    COggAudio::StopSyncGroup(id);
    EXPECT_FALSE(COggAudio::IsSyncGroupPlaying(id));
}

TEST_F(OggSyncTest, GainRampsAcrossOneBlockAndQuietChannelsCatchUp)
{
    const oggfixture::Signal sa = Ramp(40000), sb = Ramp(30000);
    const std::vector<int16_t> ra = Reference(sa), rb = Reference(sb);
    int a = Asset(sa, SOUND_KIND_COMPRESSED), b = Asset(sb, SOUND_KIND_COMPRESSED);
    mSounds[size_t(b)]->m_gain = 0.0f;
    int id = Group({a, b});
    std::vector<int32_t> out = Collect(30);
    // b is quiet: skipped, so its stream stays where the start left it.
    SOggChannel* cb = COggAudio::SyncGroup(id)->Channel(1);
    EXPECT_EQ(cb->m_refills.load(), 0);
    // a fades out across one block; b comes in across one block at its own modulo position.
    mSounds[size_t(a)]->m_gain = 0.0f;
    mSounds[size_t(b)]->m_gain = 1.0f;
    std::vector<int32_t> more = Collect(60);
    out.insert(out.end(), more.begin(), more.end());

    // Summed in its turn into the block: a first, then b, each truncated as it is added.
    const auto add = [](int32_t sum, int16_t v, float g0, float g1, int64_t i) {
        return Clip(int32_t(float(v) * (g0 + (g1 - g0) / float(kBlock) * float(i)) + float(sum)));
    };
    int rampBlocks = 0;
    bool seenFull = false, seenSilentAfter = false;
    for (int64_t block = 0; (block + 1) * kBlock <= int64_t(out.size()); ++block) {
        bool full = true, ramping = true, caught = true;
        for (int64_t i = 0; i < kBlock; ++i) {
            const int64_t t = block * kBlock + i;
            const int32_t got = out[size_t(t)];
            const int16_t va = ra[size_t(t) % ra.size()], vb = rb[size_t(t) % rb.size()];
            full = full && got == va;
            const int32_t both = add(add(0, va, 1.0f, 0.0f, i), vb, 0.0f, 1.0f, i);
            ramping = ramping && got == both;
            caught = caught && got == vb;
        }
        if (full) seenFull = true;
        if (ramping) ++rampBlocks;
        if (caught && rampBlocks == 1) seenSilentAfter = true;
        EXPECT_TRUE(full || ramping || caught) << "block " << block;
    }
    EXPECT_TRUE(seenFull);
    EXPECT_EQ(rampBlocks, 1) << "the change ramps across exactly one block";
    EXPECT_TRUE(seenSilentAfter) << "then a is silent and b plays at the group's position";
    COggAudio::Delete_SyncThread(id);
}

TEST_F(OggSyncTest, CapacityAndIdsThatNameNothing)
{
    int sound = Asset(Ramp(4800), SOUND_KIND_COMPRESSED);
    int id = COggAudio::Create_SyncThread(true);
    COggSyncThread* group = COggAudio::SyncGroup(id);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Capacity(), 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(COggAudio::Play_Sound(-1, mSounds[size_t(sound)], true, 0, 1, id), i);
    EXPECT_EQ(COggAudio::Play_Sound(-1, mSounds[size_t(sound)], true, 0, 1, id), -1);
    EXPECT_TRUE(Said("Too many sounds added to sync group, not adding this one.\n"));
    EXPECT_EQ(group->ChannelsInUse(), 32) << "the count stays at the capacity";

    const int none = id + 5;
    EXPECT_EQ(COggAudio::Play_Sound(-1, mSounds[size_t(sound)], true, 0, 1, none), 0);
    COggAudio::StartSyncGroup(none);
    COggAudio::StopSyncGroup(none);
    COggAudio::PauseSyncGroup(none);
    COggAudio::ResumeSyncGroup(none);
    EXPECT_FALSE(COggAudio::IsSyncGroupPlaying(none));
    EXPECT_EQ(COggAudio::GetSyncGroupTrackPos(none), -1.0f);
    EXPECT_EQ(COggAudio::GetSyncGroupTrackPos(-1), -1.0f);
    COggAudio::Delete_SyncThread(none);
    EXPECT_NE(COggAudio::SyncGroup(id), nullptr);
}

TEST_F(OggSyncTest, AStreamThatFailsToOpenEndsTheGroupAtTheNextTick)
{
    int good = Asset(Ramp(4800), SOUND_KIND_COMPRESSED);
    int missing = Asset(Ramp(4800), SOUND_KIND_STREAMED);
    std::remove(mSounds[size_t(missing)]->m_pResolvedPath);
    int id = Group({good, missing});
    Step();
    EXPECT_FALSE(Said("failed to open stream file!")) << "a group thread never prints";
    Step();
    EXPECT_TRUE(Said("ThreadIndex:(0): failed to open stream file!"));
    EXPECT_EQ(COggAudio::SyncGroup(id), nullptr) << "the tick destroyed it";
}

TEST_F(OggSyncTest, StopStartCyclesKeepTheOpenFilesFlat)
{
    int a = Asset(Ramp(4800), SOUND_KIND_STREAMED), b = Asset(Ramp(9600), SOUND_KIND_STREAMED);
    int id = Group({a, b});
    Step(2);
    const int files = OpenFiles();
    for (int i = 0; i < 100; ++i) {
        COggAudio::StopSyncGroup(id);
        Step();
        COggAudio::StartSyncGroup(id);
        Step();
    }
    EXPECT_EQ(OpenFiles(), files);
    const std::vector<int16_t> ra = Reference(Ramp(4800)), rb = Reference(Ramp(9600));
    COggAudio::StopSyncGroup(id);
    Step();
    COggAudio::StartSyncGroup(id);
    std::vector<int32_t> out = Collect(20);
    long first = 0;
    EXPECT_EQ(Mismatches(
                  out, 0, out.size(), [&](size_t i) { return Clip(int32_t(ra[i % 4800]) + rb[i % 9600]); }, &first),
              0)
        << "a start after a stop plays from position 0; first at " << first;
}

TEST_F(OggSyncTest, AGroupUnloadWaitsForTheSyncGroupReadingIt)
{
    // Audio group 1 holds the sound, its data inside the group's file image.
    const oggfixture::Signal ramp = Ramp(4800);
    const std::vector<uint8_t> bytes = oggfixture::Encode(ramp);
    const std::vector<int16_t> ref = Reference(bytes);
    g_AudioGroups.CreateGroups(2);
    CAudioGroup* group = g_AudioGroups.GetGroup(1);
    group->m_pFileImage = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(group->m_pFileImage, bytes.data(), bytes.size());
    group->SetLoadState(CAudioGroup::eLoaded);
    auto* sound = new cAudio_Sound();
    sound->m_compressed = true;
    sound->m_pOggData = group->m_pFileImage;
    sound->m_oggDataLength = uint32_t(bytes.size());
    sound->m_group = 1;
    mSounds.push_back(sound);
    mSoundNames.push_back(nullptr);
    group->m_sounds.push_back(sound);

    int id = Group({int(mSounds.size()) - 1});
    Step(2);
    ASSERT_TRUE(g_AudioGroups.UnloadGroup(1));
    EXPECT_FALSE(Audio_AllGroupSoundsStopped(1)) << "no voice plays it, but the group reads it";
    EXPECT_TRUE(Audio_AllGroupSoundsStopped(0));
    EXPECT_TRUE(COggAudio::SoundInUse(sound));
    // The group goes on reading the image (a read of freed memory would stop the test here).
    std::vector<int32_t> out = Collect(30);
    EXPECT_EQ(group->m_loadState, CAudioGroup::eUnloading);
    EXPECT_NE(group->m_pFileImage, nullptr);
    const size_t lead = 2 * 800;
    long first = 0;
    EXPECT_EQ(Mismatches(
                  out, 0, out.size(), [&](size_t i) { return int32_t(ref[(lead + i) % ref.size()]); }, &first),
              0)
        << "first at " << first;
    COggAudio::StopSyncGroup(id);
    Step(2);
    EXPECT_EQ(group->m_loadState, CAudioGroup::eUnloading) << "a stopped group opens it again at its next start";
    COggAudio::Delete_SyncThread(id);
    EXPECT_FALSE(COggAudio::SoundInUse(sound));
    Step();
    EXPECT_EQ(group->m_loadState, CAudioGroup::eUnloaded);
    EXPECT_EQ(group->m_pFileImage, nullptr);
    EXPECT_EQ(sound->m_pOggData, nullptr);
}

TEST_F(OggSyncTest, ADestroyedStreamIsFreedOnceNothingPlaysIt)
{
    int made = Asset(Ramp(9600), SOUND_KIND_STREAMED);
    cAudio_Sound* stream = mSounds[size_t(made)];
    mSounds[size_t(made)] = nullptr;  // a stream lives in the stream table, not among the assets
    mStreamSounds.push_back(stream);
    int id = Group({});
    COggAudio::Play_Sound(-1, stream, true, 0, 1, id);
    COggAudio::StartSyncGroup(id);
    ASSERT_EQ(COggAudio::Play_Sound(9, stream, true, 0, 1, -1), 2) << "slot 9: thread 1, channel 2";
    Step(3);
    stream->m_destroyed = true;
    COggAudio::Stop_Sound(9);
    Step(3);
    EXPECT_EQ(mStreamSounds[0], stream) << "the group still reads it";
    COggAudio::Delete_SyncThread(id);
    Step();
    EXPECT_EQ(mStreamSounds[0], nullptr) << "freed at the first tick nothing held it";

    // A decoder channel holds a stream until its stream has ended.
    auto* other = new cAudio_Sound();
    other->m_compressed = true;
    const std::vector<uint8_t>& bytes = Keep(oggfixture::Encode(Ramp(48000)));
    other->m_pOggData = bytes.data();
    other->m_oggDataLength = uint32_t(bytes.size());
    mStreamSounds.push_back(other);
    COggAudio::Play_Sound(9, other, false, 0, 1, -1);
    Step(2);
    other->m_destroyed = true;
    Step(2);
    EXPECT_EQ(mStreamSounds[1], other) << "its channel is still active";
    for (int i = 0; i < 80 && mStreamSounds[1] != nullptr; ++i) Step();
    EXPECT_EQ(mStreamSounds[1], nullptr) << "freed after its one-shot ended";
}
