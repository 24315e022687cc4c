// labels: audio voices
// The voice table on a pull device: choosing and stealing voices, the three plays' set-up of
// their sources, the two-step stop, pause and resume, the queries and the channel count.
#include "runner/audio/audio_builtins.h"
#include "tests/audio/voices_fixture.h"

namespace {

// Plays sounds through the voice table and checks both sides of a voice: its entry in
// playingsounds and the mixer source it drives. A play picks a voice, sets up its source and
// returns a new id. A script's stop only marks the voice, and later Audio_Tick calls finish the
// work, so the tests count steps exactly. Voice finds nothing for an id once its stop has begun,
// which is why tests that follow a stopping voice hold its pointer or its slot in playingsounds.
// The stop, pause and resume calls take either a voice id, for one voice, or a sound id, for that
// sound's voices.
class VoicesTest : public VoicesFixture {};

}  // namespace

// Fills all 128 voices with looping plays at priority 0, so that none ends by itself and a later
// play can succeed only by stealing. It then lowers two voices by hand and by a stop, and walks
// the steal order.
TEST_F(VoicesTest, ChoiceAndStealing)
{
    int tone = Steady();
    int first = Audio_PlaySound(tone, 0, 1);
    ASSERT_GT(first, BASE_SOUND_INDEX);
    std::vector<int> ids{first};
    for (int i = 1; i < 128; ++i) ids.push_back(Audio_PlaySound(tone, 0, 1));
    for (int i = 0; i < 128; ++i) ASSERT_EQ(ids[size_t(i)], first + i) << "ids count up one by one";
    ASSERT_EQ(playingsounds.size(), 128u);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(playingsounds[size_t(i)]->m_sourceIndex, i);

    struct Case {
        const char* what;
        double priority;
        int stolenSlot;  // -1: the play fails
    };
    // The table at this point: every voice playing at priority 0.
    EXPECT_EQ(Audio_PlaySound(tone, 0, 1), -1) << "a steal needs a strictly lower priority";
    EXPECT_EQ(playingsounds.size(), 128u) << "the table never grows past the limit";

    // An Ogg voice of lower priority is left alone by an uncompressed sound; the first voice of
    // priority 0 goes instead.
    playingsounds[5]->m_ogg = true;
    // At -5 this voice is lower than each one still playing at 0, so passing it over shows that
    // the Ogg flag counts as well as the priority.
    playingsounds[5]->m_priority = -5;
    // A voice that is stopping (-1e9) goes before any other.
    Audio_StopSound(ids[9]);
    EXPECT_FLOAT_EQ(playingsounds[9]->m_priority, -1e9f);
    // The rows run in order and each changes the table for the next. Slot 9 is retaken at priority
    // 0. The first play at priority 1 takes slot 0, which then holds 1, so the second moves on to
    // slot 1. The last play, at 0, finds only slot 5 below it and fails.
    const Case cases[] = {
        {"a stopping voice goes first", 0, 9},
        {"priority 1 steals the first voice of priority 0", 1, 0},
        {"then the next of priority 0", 1, 1},
        {"priority 0 finds nothing lower but the Ogg voice", 0, -1},
    };
    // The fill used the ids first to first + 127, and the play refused at priority 0 used none, so
    // the first steal must get first + 128.
    int next = first + 128;
    for (const Case& c : cases) {
        int id = Audio_PlaySound(tone, c.priority, 1);
        if (c.stolenSlot < 0) {
            EXPECT_EQ(id, -1) << c.what;
            continue;
        }
        // The counter moves only for plays that got a voice, since a failing row has already left
        // through continue.
        EXPECT_EQ(id, next++) << c.what << ": ids are never reused";
        CNoise* v = Voice(id);
        ASSERT_NE(v, nullptr) << c.what;
        EXPECT_EQ(v->m_sourceIndex, c.stolenSlot) << c.what;
        EXPECT_EQ(State(v), MIX_PLAYING) << c.what;
    }
    EXPECT_EQ(Voice(ids[0]), nullptr) << "a stolen voice no longer answers to its old id";
    EXPECT_TRUE(playingsounds[5]->m_active);
}

// The voice becomes free because its source ran out, with no stop call. A play looks for such a
// voice before it adds an entry, so the table stays at one voice while the id still moves on by
// one.
TEST_F(VoicesTest, EndedVoicesAreReusedBeforeTheTableGrows)
{
    int shortTone = Steady(0.5f, 100);
    int a = Audio_PlaySound(shortTone, 0, 0);
    Step();  // 800 frames: the 100-frame sound has ended
    EXPECT_EQ(State(playingsounds[0]), MIX_STOPPED);
    int b = Audio_PlaySound(shortTone, 0, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(playingsounds.size(), 1u) << "the stopped voice was taken again";
    EXPECT_EQ(Voice(b)->m_sourceIndex, 0);
}

// Follows one looping voice through m_stopCountdown: the stop sets 1, the first step makes it 2,
// and the second step stops the source, detaches the buffer and returns the count to 0. The delay
// gives the mixer one block in which to fade the voice, where an immediate stop would cut the wave
// short.
TEST_F(VoicesTest, TwoStepStop)
{
    int tone = Steady(0.5f, 48000);
    int id = Audio_PlaySound(tone, 3, 1);
    Step();
    // The pointer is taken before the stop because Voice(id) would find nothing afterwards, while
    // the voice itself lives on for two more steps.
    CNoise* v = Voice(id);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(Audio_SoundIsPlaying(id));
    const double full = Rms(0);
    EXPECT_GT(full, 0.1);

    // Step T: the script's stop.
    Audio_StopSound(id);
    EXPECT_EQ(v->m_stopCountdown, 1);
    EXPECT_FLOAT_EQ(Record(v)->gain, 0.0f) << "gain 0 at once";
    EXPECT_FLOAT_EQ(v->m_priority, -1e9f);
    EXPECT_FALSE(Audio_SoundIsPlaying(id)) << "the voice no longer answers to its id";
    EXPECT_FALSE(Audio_Exists(id));
    EXPECT_TRUE(Audio_SoundIsPlaying(tone) == false);

    Step();  // T+1
    EXPECT_EQ(v->m_stopCountdown, 2);
    EXPECT_TRUE(v->m_active);
    EXPECT_EQ(State(v), MIX_PLAYING) << "the source plays on silently";
    // The mixer ramps a gain change across one block, so this block fades to nothing.
    EXPECT_LT(Rms(0), 0.75 * full);
    // The mix is interleaved left and right, so size - 2 is the left sample of the last frame,
    // where the fade must have arrived near zero. A straight fade over the block has an RMS of
    // about 0.58 of the full level, which fits under the 0.75 limit above.
    EXPECT_LT(std::fabs(device->m_last[device->m_last.size() - 2]), 0.01f);
    // Both a stop aimed at the voice and one by its sound id must leave the count at 2. Setting it
    // back to 1 would delay the end of the voice with each repeated stop.
    Audio_StopSoundNoise(v, false);
    EXPECT_EQ(v->m_stopCountdown, 2) << "a second stop does not restart the countdown";
    Audio_StopSound(tone);
    EXPECT_EQ(v->m_stopCountdown, 2);

    Step();  // T+2
    EXPECT_FALSE(v->m_active);
    EXPECT_EQ(v->m_stopCountdown, 0);
    EXPECT_EQ(State(v), MIX_STOPPED);
    EXPECT_EQ(Record(v)->currentBuffer, nullptr) << "the buffer is detached";
    EXPECT_EQ(Rms(0), 0.0);
}

// A sound id given to pause, resume or stop reaches each voice of that sound, here a1 and a2,
// while a voice id reaches just one. Voice b1 is there to show that another sound's voices are
// left alone.
TEST_F(VoicesTest, StopBySoundPauseResumeAndStopAll)
{
    int a = Steady(), b = Steady();
    int a1 = Audio_PlaySound(a, 0, 1), a2 = Audio_PlaySound(a, 0, 1), b1 = Audio_PlaySound(b, 0, 1);
    Audio_PauseSound(a);
    EXPECT_TRUE(Audio_SoundIsPaused(a1));
    EXPECT_TRUE(Audio_SoundIsPaused(a2));
    EXPECT_TRUE(Audio_SoundIsPaused(a));
    EXPECT_FALSE(Audio_SoundIsPaused(b1));
    EXPECT_TRUE(Audio_SoundIsPlaying(a1)) << "a paused voice still plays";
    // Resuming by voice id wakes a2 only, so a1 must still be paused when the next lines ask.
    Audio_ResumeSound(a2);
    EXPECT_FALSE(Audio_SoundIsPaused(a2));
    EXPECT_TRUE(Audio_SoundIsPaused(a1));
    Audio_ResumeAll();
    EXPECT_FALSE(Audio_SoundIsPaused(a));
    Audio_PauseAll();
    EXPECT_TRUE(Audio_SoundIsPaused(b1));
    Audio_ResumeAll();

    Audio_StopSound(a);
    EXPECT_FALSE(Audio_SoundIsPlaying(a));
    EXPECT_TRUE(Audio_SoundIsPlaying(b));
    // With true the stop is immediate: no step runs before the loop below, yet each source is
    // already stopped, including those of a1 and a2, which were still in their two-step stop.
    Audio_StopAll(true);
    EXPECT_FALSE(Audio_SoundIsPlaying(b1));
    for (CNoise* v : playingsounds) {
        EXPECT_FALSE(v->m_active);
        EXPECT_EQ(State(v), MIX_STOPPED);
    }
}

// Compares the source left by each play with the full list of expected settings. The plain play is
// relative to the listener at the origin, the second takes its place, falloff and mask from the
// emitter, and the third takes place and falloff from its arguments.
TEST_F(VoicesTest, SetUpOfTheThreePlays)
{
    int tone = Sound(std::vector<float>(4800, 0.25f), 0.5f);
    mSounds[size_t(tone)]->m_pitch = 1.5f;
    // Model 3 shows up as MIX_LINEAR_DISTANCE on the two placed plays, while the plain play keeps
    // the model of an unset source.
    Audio_FalloffSet(3);
    int e = Audio_CreateEmitter();
    Audio_SetEmitterPosition(e, 10, 20, 30);
    Audio_SetEmitterVelocity(e, 1, 2, 3);
    Audio_SetEmitterFalloff(e, 5, 500, 2);
    // The emitter's gain and pitch multiply the sound's own: 0.5 * 0.5 = 0.25 for the gain and 1.5
    // * 2 = 3 for the pitch.
    Audio_SetEmitterGain(e, 0.5);
    Audio_SetEmitterPitch(e, 2);
    Audio_EmitterSetListenerMask(e, 6);

    struct Expect {
        const char* play;
        int id;
        bool relative;
        float maxDistance, gain, pitch, reference, rolloff;
        float position[3], velocity[3];
        int32_t model;
        uint32_t mask;
    };
    // What an unset source holds, for the settings a plain play leaves alone.
    const ALsource fresh;
    // Set to differ from the emitter's 6, so the mask shows where each voice got it: 9 for the
    // plain and positioned plays, 6 for the one on the emitter. It must come before the array
    // below, whose initializers make the plays.
    Audio_SetListenerMask(9);
    // The plain play takes priority and then loop, while the other two take loop and then
    // priority. All three therefore ask for priority 1 and no looping.
    const Expect cases[] = {
        {"plain",
         Audio_PlaySound(tone, 1, 0),
         true,
         100000,
         0.5f,
         1.5f,
         fresh.referenceDistance,
         fresh.rolloffFactor,
         {0, 0, 0},
         {0, 0, 0},
         fresh.distanceModel,
         9},
        {"on an emitter",
         Audio_PlaySoundOn(e, tone, 0, 1),
         false,
         500,
         0.25f,
         3.0f,
         5,
         2,
         {10, 20, 30},
         {1, 2, 3},
         MIX_LINEAR_DISTANCE,
         6},
        {"at a position",
         Audio_PlaySoundAt(tone, 4, 5, 6, 7, 800, 3, 0, 1),
         false,
         800,
         0.5f,
         1.5f,
         7,
         3,
         {4, 5, 6},
         {0, 0, 0},
         MIX_LINEAR_DISTANCE,
         9},
    };
    for (const Expect& c : cases) {
        CNoise* v = Voice(c.id);
        ASSERT_NE(v, nullptr) << c.play;
        ALsource* s = Record(v);
        EXPECT_EQ(s->relative, c.relative) << c.play;
        EXPECT_FLOAT_EQ(s->maxDistance, c.maxDistance) << c.play;
        EXPECT_FLOAT_EQ(s->gain, c.gain) << c.play;
        EXPECT_FLOAT_EQ(s->pitch, c.pitch) << c.play;
        EXPECT_FLOAT_EQ(s->referenceDistance, c.reference) << c.play;
        EXPECT_FLOAT_EQ(s->rolloffFactor, c.rolloff) << c.play;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(s->position[i], c.position[i]) << c.play;
            EXPECT_FLOAT_EQ(s->velocity[i], c.velocity[i]) << c.play;
        }
        EXPECT_EQ(s->distanceModel, c.model) << c.play;
        EXPECT_EQ(v->m_listenerMask, c.mask) << c.play;
        EXPECT_EQ(s->listenerMask, c.mask) << c.play;
        EXPECT_EQ(State(v), MIX_PLAYING) << c.play;
        EXPECT_FALSE(s->looping) << c.play;
    }
    EXPECT_EQ(Voice(cases[1].id)->m_pEmitter, mEmitters[size_t(e)]);
}

// The failed plays do not share one answer: an unknown sound gives 0, a bad emitter gives -1, and
// an unloaded group gives -1 from the plain play but 0 from the play on an emitter.
TEST_F(VoicesTest, PlayFailuresAndTheirMessages)
{
    int tone = Steady();
    g_AudioGroups.CreateGroups(2);
    int grouped = Steady();
    mSounds[size_t(grouped)]->m_group = 1;
    mSoundNames[size_t(grouped)] = strdup("snd_grouped");
    int noBuffer = Steady();
    // The sound stays in mSounds without its buffer, so a play finds the asset but has nothing to
    // start.
    mSounds[size_t(noBuffer)]->FreeALBuffer();
    int e = Audio_CreateEmitter();
    int freed = Audio_CreateEmitter();
    Audio_ReleaseEmitter(freed);

    struct Case {
        const char* what;
        int result;
        int expected;
        const char* message;
    };
    // The plays run while this array is built, so each message is already in s_console when the
    // loop looks for it.
    const Case cases[] = {
        {"no such sound", Audio_PlaySound(77, 0, 0), 0, "Error: no sound exists for soundid 77\n"},
        {"a voice id is no sound", Audio_PlaySoundOn(e, 400000 + 5, 0, 0), 0,
         "Error: no sound exists for soundid 400005\n"},
        {"a negative id", Audio_PlaySoundAt(-3, 0, 0, 0, 1, 2, 1, 0, 0), 0, "Error: no sound exists for soundid -3\n"},
        {"group not loaded, plain", Audio_PlaySound(grouped, 0, 0), -1, "snd_grouped: Audio Group 1 is not loaded\n"},
        {"group not loaded, on emitter", Audio_PlaySoundOn(e, grouped, 0, 0), 0,
         "snd_grouped: Audio Group 1 is not loaded\n"},
        {"emitter past the table", Audio_PlaySoundOn(99, tone, 0, 0), -1, nullptr},
        {"negative emitter", Audio_PlaySoundOn(-1, tone, 0, 0), -1, nullptr},
        {"freed emitter", Audio_PlaySoundOn(freed, tone, 0, 0), -1,
         "Audio_PlaySound Attempting to play sound on inactive emitter 1\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
        // Rows with a null message check the result alone.
        if (c.message) EXPECT_TRUE(Said(c.message)) << c.what << "\n" << s_console;
    }
    EXPECT_TRUE(playingsounds.empty()) << "no voice was taken by a failed play";

    // A sound whose buffer failed still gets an id; its voice stays free for the next play.
    int id = Audio_PlaySound(noBuffer, 0, 0);
    EXPECT_GT(id, BASE_SOUND_INDEX);
    EXPECT_FALSE(Audio_SoundIsPlaying(id));
    ASSERT_EQ(playingsounds.size(), 1u);
    EXPECT_FALSE(playingsounds[0]->m_active);
    int next = Audio_PlaySound(tone, 0, 0);
    // The play without a buffer used up an id but left its voice inactive, so this play gets the
    // next id and the same single entry.
    EXPECT_EQ(next, id + 1);
    EXPECT_EQ(playingsounds.size(), 1u);
    EXPECT_TRUE(Audio_SoundIsPlaying(next));
}

// A game that plays a missing sound every step is told once for each sound, by every play path;
// the audio system's next start tells it again.
TEST_F(VoicesTest, AMissingSoundIsSaidOncePerSound)
{
    int e = Audio_CreateEmitter();
    s_console.clear();
    // Five rounds of four calls make twenty failed plays over three ids, and must print three
    // lines. The first two calls share the id -1, so the memory belongs to the sound and not to
    // the play path.
    for (int step = 0; step < 5; ++step) {
        EXPECT_EQ(Audio_PlaySound(-1, 0, 0), 0);
        EXPECT_EQ(Audio_PlaySoundOn(e, -1, 0, 0), 0);
        EXPECT_EQ(Audio_PlaySoundAt(77, 0, 0, 0, 1, 2, 1, 0, 0), 0);
        EXPECT_EQ(Audio_PlayInSyncGroup(0, 78), -1);
    }
    // Counts the occurrences of a line in the console text. The lambda needs no capture because
    // s_console is a static member.
    auto times = [](const std::string& line) {
        int n = 0;
        for (size_t at = s_console.find(line); at != std::string::npos; at = s_console.find(line, at + 1)) ++n;
        return n;
    };
    for (const char* line : {"Error: no sound exists for soundid -1\n", "Error: no sound exists for soundid 77\n",
                             "Error: no sound exists for soundid 78\n"})
        EXPECT_EQ(times(line), 1) << line << s_console;
    // The restart clears the memory of sounds already reported, so -1 is printed again, once.
    Audio_Quit();
    Audio_Init();
    s_console.clear();
    EXPECT_EQ(Audio_PlaySound(-1, 0, 0), 0);
    EXPECT_EQ(times("Error: no sound exists for soundid -1\n"), 1) << s_console;
}

// Audio_Exists answers by range as well as by lookup: 200000 to 399999 exist though nothing was
// made for them, 100000 and 199999 do not, and above that only a live voice id such as id counts.
TEST_F(VoicesTest, QueriesAndIdRanges)
{
    int tone = Steady();
    int id = Audio_PlaySound(tone, 0, 0);
    struct Case {
        int id;
        bool exists;
    };
    const Case cases[] = {
        {tone, true},   {tone + 1, false}, {-1, false},     {100000, false}, {199999, false}, {200000, true},
        {250000, true}, {399999, true},    {400000, false}, {id, true},      {id + 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Audio_Exists(c.id), c.exists) << c.id;
    EXPECT_TRUE(Audio_SoundIsPlaying(tone));
    EXPECT_FALSE(Audio_SoundIsPlaying(id + 7));
    Audio_StopSound(id);
    // A voice id after its stop and ids outside every range leave everything alone.
    for (int bad : {id, id + 9, -5, 150000, 250000, 350000}) {
        Audio_StopSound(bad);
        Audio_PauseSound(bad);
        Audio_ResumeSound(bad);
        EXPECT_FALSE(Audio_SoundIsPaused(bad)) << bad;
    }
    // No step has run since the stop, so the count is still the 1 it set, and none of the calls
    // with bad ids touched it.
    EXPECT_EQ(playingsounds[0]->m_stopCountdown, 1);
}

TEST_F(VoicesTest, ChannelCount)
{
    EXPECT_EQ(g_NumSources, 128);
    int tone = Steady();
    int id = Audio_PlaySound(tone, 0, 1);
    struct Case {
        int asked, sources;
        bool message;
    };
    // The rows fit the asked count plus its remainder by 4, with a minimum of 4: 3 + 3 = 6, 5 + 1
    // = 6, 7 + 3 = 10, and 0 gives 4. The message appears only when the count changes, so the
    // order matters: 5 is silent because 3 already gave 6, and the second 128 is silent too.
    const Case cases[] = {{3, 6, true}, {5, 6, false},    {7, 10, true},    {0, 4, true},
                          {8, 8, true}, {128, 128, true}, {128, 128, false}};
    for (const Case& c : cases) {
        s_console.clear();
        Audio_SetNumChannels(c.asked);
        EXPECT_EQ(g_NumSources, c.sources) << c.asked;
        EXPECT_EQ(g_MaxNumPlayingSounds, c.sources) << c.asked;
        EXPECT_EQ(Said("Audio setting channel count to " + std::to_string(c.sources) + "\n"), c.message) << c.asked;
    }
    EXPECT_FALSE(Audio_SoundIsPlaying(id)) << "a rebuild stops every voice";
    // 1 << 30 is 1073741824, far past the limit of 4096. The refusal keeps the 128 sources set by
    // the last row.
    Audio_SetNumChannels(1 << 30);
    EXPECT_EQ(g_NumSources, 128) << "a count past the limit is refused";
    EXPECT_TRUE(Said("Audio channel count 1073741824 is above the limit of 4096\n"));
    EXPECT_TRUE(playingsounds.empty());
    // The first 128 plays fill the rebuilt table, and the last two fail because no voice has a
    // priority below 0.
    for (int i = 0; i < 130; ++i) Audio_PlaySound(tone, 0, 1);
    EXPECT_EQ(playingsounds.size(), 128u);
}

// With g_fNoAudio set, plays and new emitters answer -1, and even 250000, which exists by range
// otherwise, is denied.
TEST_F(VoicesTest, NoAudioAnswersNeutrally)
{
    int tone = Steady();
    g_fNoAudio = true;
    EXPECT_EQ(Audio_PlaySound(tone, 0, 0), -1);
    EXPECT_EQ(Audio_PlaySoundAt(tone, 0, 0, 0, 1, 2, 1, 0, 0), -1);
    EXPECT_FALSE(Audio_Exists(250000));
    EXPECT_EQ(Audio_CreateEmitter(), -1);
    Audio_Tick();
    EXPECT_TRUE(playingsounds.empty());
    EXPECT_EQ(device->m_framesMixed, 0) << "no step ran";
    // Cleared so that TearDown's Audio_Quit runs with audio on, as it does for the other tests.
    g_fNoAudio = false;
}

// UnloadGroup accepts the request at once, but the group's buffers must outlast the voices that
// still read them, so the state changes only after those voices have stopped.
TEST_F(VoicesTest, GroupUnloadWaitsForItsVoices)
{
    g_AudioGroups.CreateGroups(2);
    int other = Steady();
    int grouped = Steady();
    mSounds[size_t(grouped)]->m_group = 1;
    g_AudioGroups.InitSoundLists(mSounds);
    // Marks the group as loaded without loading anything; otherwise the play below would be
    // refused with -1.
    g_AudioGroups.GetGroup(1)->SetLoadState(CAudioGroup::eLoaded);
    int id = Audio_PlaySound(grouped, 0, 1);
    int keep = Audio_PlaySound(other, 0, 1);
    ASSERT_TRUE(g_AudioGroups.UnloadGroup(1));
    EXPECT_EQ(Voice(id), nullptr) << "the group's voice began its stop";
    EXPECT_FALSE(Audio_AllGroupSoundsStopped(1));
    int steps = 0;
    // The limit of 10 steps turns an unload that never completes into a failed count and not an
    // endless loop.
    while (g_AudioGroups.GetGroup(1)->m_loadState != CAudioGroup::eUnloaded && steps < 10) {
        Step();
        ++steps;
    }
    EXPECT_EQ(steps, 3) << "two steps of the stop, then the group's update sees it stopped";
    EXPECT_TRUE(Audio_AllGroupSoundsStopped(1));
    EXPECT_EQ(mSounds[size_t(grouped)]->m_mixerBuffer, -1) << "the group's buffers are freed";
    EXPECT_TRUE(Audio_SoundIsPlaying(keep)) << "other groups play on";
}

// Suspending freezes the mix and the stop countdown alike. The count stays at 1 through three
// ticks, and the stop still needs its full two steps after Audio_Unsuspend.
TEST_F(VoicesTest, SuspendedAudioTakesNoStep)
{
    int id = Audio_PlaySound(Steady(), 0, 1);
    Step();
    const int64_t mixed = device->m_framesMixed;
    Audio_Suspend();
    EXPECT_TRUE(Said("Suspending Audio...\nAudio Suspended\n")) << s_console;
    Audio_StopSound(id);
    Step(3);
    EXPECT_EQ(device->m_framesMixed, mixed);
    EXPECT_EQ(playingsounds[0]->m_stopCountdown, 1) << "the stop waits for the steps";
    Audio_Unsuspend();
    Step(2);
    EXPECT_FALSE(playingsounds[0]->m_active);
    EXPECT_GT(device->m_framesMixed, mixed);
    EXPECT_EQ(checkAL("label"), 0);
    alSourcei(9999, MIX_LOOPING, 7);
    alSourcef(Audio_VoiceSource(playingsounds[0]), MIX_GAIN, -1);
    // MIX_INVALID_VALUE is 40963, the number the message prints, and here it comes from the
    // negative gain.
    EXPECT_EQ(checkAL("label"), MIX_INVALID_VALUE);
    EXPECT_TRUE(Said("OpenAL error: 40963 (label)\n")) << s_console;
    // The error is raised afresh for the call without a label. That message ends right after the
    // number, so the earlier one with its label cannot satisfy the search.
    alSourcef(Audio_VoiceSource(playingsounds[0]), MIX_GAIN, -1);
    EXPECT_EQ(checkAL(nullptr), MIX_INVALID_VALUE);
    EXPECT_TRUE(Said("OpenAL error: 40963\n"));
}
