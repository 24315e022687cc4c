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
    // A group of the sounds, started; answers its id.
    int Group(std::initializer_list<int> sounds)
    {
        int id = COggAudio::Create_SyncThread(true);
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

TEST_F(OggSyncTest, DataAGroupReadsIsHeldUntilItIsGone)
{
    int sound = Asset(Ramp(4800), SOUND_KIND_COMPRESSED);
    mSounds[size_t(sound)]->m_group = 3;
    int id = Group({sound});
    Step(3);
    EXPECT_FALSE(Audio_AllGroupSoundsStopped(3)) << "no voice plays it, but the group reads it";
    EXPECT_TRUE(Audio_AllGroupSoundsStopped(2));
    EXPECT_TRUE(COggAudio::SoundInUse(mSounds[size_t(sound)]));
    COggAudio::StopSyncGroup(id);
    Step();
    EXPECT_FALSE(Audio_AllGroupSoundsStopped(3)) << "a stopped group opens it again at its next start";
    COggAudio::Delete_SyncThread(id);
    EXPECT_TRUE(Audio_AllGroupSoundsStopped(3));
    EXPECT_FALSE(COggAudio::SoundInUse(mSounds[size_t(sound)]));
}
