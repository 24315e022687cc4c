// labels: audio voices
// Emitters, the listener and falloff on the pull device: the emitter pool, the gain law through
// an emitter, voices following their emitter, release with the two-step stop, the falloff models
// and the listener's maps.
#include <map>

#include "tests/audio/voices_fixture.h"

namespace {

// Maps as the runner's hooks would make them, kept here to be read back.
std::map<int, std::map<std::string, std::string>> s_maps;
// Handles start at 10 and follow the number of maps: the first is 10, the next 11. The bare index
// expression inserts the empty map, which is what makes the next handle differ; no map is erased
// during a test.
int MapCreate()
{
    int handle = int(s_maps.size()) + 10;
    s_maps[handle];
    return handle;
}
// Stored as text with six decimals, so 2.0 reads back as "2.000000". Tests have to compare with
// std::to_string of the same value.
void MapAddReal(int map, const char* key, double value) { s_maps[map][key] = std::to_string(value); }
void MapAddString(int map, const char* key, const char* value) { s_maps[map][key] = value; }

// Sends the map hooks into s_maps, so a test can read the entries of a returned handle. The maps
// are cleared for each test, and the handles start at 10 again.
class EmittersTest : public VoicesFixture {
protected:
    void SetUp() override
    {
        VoicesFixture::SetUp();
        s_maps.clear();
        g_AudioHooks.mapCreate = MapCreate;
        g_AudioHooks.mapAddReal = MapAddReal;
        g_AudioHooks.mapAddString = MapAddString;
    }
};

}  // namespace

TEST_F(EmittersTest, PoolReusesFreedSlotsAndGrowsByEight)
{
    EXPECT_EQ(Audio_CreateEmitter(), 0);
    EXPECT_EQ(Audio_CreateEmitter(), 1);
    EXPECT_EQ(Audio_CreateEmitter(), 2);
    // Three emitters already make a table of eight. It stays that size until index 8 is needed,
    // which takes it to 16.
    EXPECT_EQ(mEmitters.size(), 8u);
    Audio_SetEmitterGain(1, 0.25);
    Audio_ReleaseEmitter(1);
    EXPECT_FALSE(Audio_EmitterExists(1));
    // The freed slot 1 is taken before the unused slot 3.
    EXPECT_EQ(Audio_CreateEmitter(), 1);
    EXPECT_DOUBLE_EQ(Audio_GetEmitterGain(1), 1.0) << "a reused emitter is reset";
    for (int i = 3; i < 8; ++i) EXPECT_EQ(Audio_CreateEmitter(), i);
    EXPECT_EQ(Audio_CreateEmitter(), 8);
    EXPECT_EQ(mEmitters.size(), 16u);
    // Indices 0 to 8 are all alive, so the count follows the emitters and not the 16 slots.
    EXPECT_EQ(CountAudioEmitters(), 9);

    // Indices past the table, negative or freed get the neutral answers and change nothing.
    Audio_ReleaseEmitter(4);
    // In turn a negative index, a freed slot, the first index past the 16 slots, and one far
    // beyond.
    for (int bad : {-1, 4, 16, 99}) {
        Audio_SetEmitterPosition(bad, 1, 2, 3);
        Audio_SetEmitterGain(bad, 0.5);
        // Preset to 9, so the zeros have to be written by the call.
        double x = 9, y = 9, z = 9;
        Audio_GetEmitterPosition(bad, &x, &y, &z);
        EXPECT_EQ(x + y + z, 0.0) << bad;
        EXPECT_EQ(Audio_GetEmitterGain(bad), 0.0) << bad;
        EXPECT_EQ(Audio_GetEmitterPitch(bad), 1.0) << bad;
        EXPECT_EQ(Audio_EmitterGetListenerMask(bad), 1u) << bad;
        EXPECT_FALSE(Audio_EmitterExists(bad)) << bad;
        Audio_ReleaseEmitter(bad);
    }
}

TEST_F(EmittersTest, GainLawAndVoicesFollowTheirEmitter)
{
    int tone = Sound(std::vector<float>(48000, 0.5f), 0.5f);
    int e = Audio_CreateEmitter();
    int id = Audio_PlaySoundOn(e, tone, 1, 0);
    CNoise* v = Voice(id);
    ASSERT_NE(v, nullptr);
    Audio_SoundGain(id, 0.5, 0);
    Audio_SetEmitterGain(e, 0.8);
    // NaN fails every ordinary comparison, so it is tried separately from a negative gain. Both
    // must leave the 0.8 in place.
    for (double refused : {-1.0, std::nan("")}) {
        Audio_SetEmitterGain(e, refused);
        EXPECT_FLOAT_EQ(float(Audio_GetEmitterGain(e)), 0.8f) << refused;
    }
    // 0.5 from the sound times 0.5 from the voice. The step then multiplies in the emitter's 0.8,
    // giving 0.2.
    EXPECT_FLOAT_EQ(Record(v)->gain, 0.25f) << "the emitter's gain waits for the step";
    Step();
    EXPECT_FLOAT_EQ(Record(v)->gain, 0.5f * 0.5f * 0.8f);

    Audio_SetEmitterPosition(e, 3, 4, 5);
    Audio_SetEmitterVelocity(e, 6, 7, 8);
    // Position and velocity wait for the step as the gain does, so the voice is still at the
    // origin here.
    EXPECT_FLOAT_EQ(Record(v)->position[0], 0.0f);
    Step();
    const float position[] = {3, 4, 5}, velocity[] = {6, 7, 8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Record(v)->position[i], position[i]);
        EXPECT_FLOAT_EQ(Record(v)->velocity[i], velocity[i]);
    }
    Audio_SetEmitterFalloff(e, 2, 300, 4);
    EXPECT_FLOAT_EQ(Record(v)->referenceDistance, 2.0f) << "falloff reaches playing voices at once";
    EXPECT_FLOAT_EQ(Record(v)->maxDistance, 300.0f);
    EXPECT_FLOAT_EQ(Record(v)->rolloffFactor, 4.0f);

    // Zero is a valid gain, unlike the negative one refused above.
    Audio_SetEmitterGain(e, 0);
    Step();
    EXPECT_EQ(Record(v)->gain, 0.0f) << "gain 0 silences the emitter's voices from the next step";
}

TEST_F(EmittersTest, ReleasedEmitterFadesItsVoicesThenDropsThem)
{
    int tone = Steady();
    int e = Audio_CreateEmitter();
    int a = Audio_PlaySoundOn(e, tone, 1, 0), b = Audio_PlaySoundOn(e, tone, 1, 0);
    CNoise* va = Voice(a);
    CNoise* vb = Voice(b);
    // Fetched before the release, because the checks below still look at the emitter object after
    // its index has stopped existing.
    CEmitter* emitter = mEmitters[size_t(e)];
    ASSERT_EQ(emitter->m_voices.size(), 2u);
    Audio_ReleaseEmitter(e);
    EXPECT_FALSE(Audio_EmitterExists(e)) << "gone at once";
    // The release only begins the stop: the voice is silent at once but stays active until the
    // steps have run the countdown out.
    EXPECT_EQ(va->m_stopCountdown, 1);
    EXPECT_EQ(Record(vb)->gain, 0.0f);
    EXPECT_EQ(va->m_pEmitter, emitter) << "its voices stay linked while they stop";
    Step(2);
    EXPECT_FALSE(va->m_active);
    EXPECT_FALSE(vb->m_active);
    EXPECT_EQ(va->m_pEmitter, nullptr);
    // A voice leaves the list by having its slot set to null; the list does not shrink.
    EXPECT_EQ(emitter->m_voices[0], nullptr);
    EXPECT_EQ(emitter->m_voices[1], nullptr);

    // A voice that ends by itself leaves its emitter's list in the emitter pass.
    int live = Audio_CreateEmitter();
    // Only 100 samples and played without looping, so the voice ends during the steps while its
    // emitter lives on.
    int shortTone = Steady(0.5f, 100);
    int c = Audio_PlaySoundOn(live, shortTone, 0, 0);
    CNoise* vc = Voice(c);
    Step(2);
    EXPECT_FALSE(vc->m_active);
    EXPECT_EQ(mEmitters[size_t(live)]->m_voices[0], nullptr);
}

TEST_F(EmittersTest, FalloffModels)
{
    int tone = Steady();
    int e = Audio_CreateEmitter();
    struct Case {
        int model;
        int32_t mixer;
    };
    // Pairs the number a script passes with the constant the mixer uses.
    const Case cases[] = {{0, MIX_NONE},
                          {1, MIX_INVERSE_DISTANCE},
                          {2, MIX_INVERSE_DISTANCE_CLAMPED},
                          {3, MIX_LINEAR_DISTANCE},
                          {4, MIX_LINEAR_DISTANCE_CLAMPED},
                          {5, MIX_EXPONENT_DISTANCE},
                          {6, MIX_EXPONENT_DISTANCE_CLAMPED}};
    for (const Case& c : cases) {
        Audio_FalloffSet(c.model);
        EXPECT_EQ(context->distanceModel, c.mixer) << c.model;
        // The getter answers with the mixer's constant, not with the number that was set: model 2
        // reads back as MIX_INVERSE_DISTANCE_CLAMPED.
        EXPECT_EQ(Audio_GetFallOffModel(), c.mixer) << c.model;
        // A voice takes the model in force when it is played, so a new one is started for each
        // row.
        EXPECT_EQ(Record(Voice(Audio_PlaySoundOn(e, tone, 0, 0)))->distanceModel, c.mixer) << c.model;
    }
    s_console.clear();
    Audio_FalloffSet(9);
    EXPECT_TRUE(Said("Attempting to set audio falloff to unknown model\n"));
    EXPECT_EQ(context->distanceModel, MIX_EXPONENT_DISTANCE_CLAMPED) << "the mixer keeps its model";
    // The unknown number is remembered even though the mixer refuses it, which is why the play and
    // the getter below complain as well.
    EXPECT_EQ(g_falloffmodel, 9);
    // Emptied before each call, so a message found afterwards belongs to that call.
    s_console.clear();
    int id = Audio_PlaySoundOn(e, tone, 0, 0);
    EXPECT_TRUE(Said("Audio falloff is an unknown model\n"));
    // The voice still gets its record, marked with -1 for the model.
    EXPECT_EQ(Record(Voice(id))->distanceModel, -1);
    s_console.clear();
    EXPECT_EQ(Audio_GetFallOffModel(), -1);
    EXPECT_TRUE(Said("Audio falloff is an unknown model\n"));
}

TEST_F(EmittersTest, ListenerAndMasks)
{
    EXPECT_FLOAT_EQ(context->listenerAt[2], 1.0f) << "start-up looks along +z";
    EXPECT_FLOAT_EQ(context->listenerUp[1], 1.0f);
    Audio_SetListenerPosition(0, 1, 2, 3);
    // There is one listener, so setting index 1 must leave listener 0 at 1, 2, 3.
    Audio_SetListenerPosition(1, 9, 9, 9);
    Audio_SetListenerVelocity(0, 4, 5, 6);
    EXPECT_FLOAT_EQ(context->listenerPosition[0], 0.0f) << "the step passes it to the mixer";
    Step();
    EXPECT_FLOAT_EQ(context->listenerPosition[0], 1.0f);
    EXPECT_FLOAT_EQ(context->listenerVelocity[2], 6.0f);

    EXPECT_EQ(Audio_GetListenerData(1), -1);
    EXPECT_EQ(Audio_GetListenerInfo(1), -1);
    int data = Audio_GetListenerData(0);
    ASSERT_GE(data, 0);
    EXPECT_EQ(s_maps[data].size(), 12u);
    // "y" is the 2 set for the position; "lookat_z" and "up_y" are the directions from start-up.
    EXPECT_EQ(s_maps[data]["y"], std::to_string(2.0));
    EXPECT_EQ(s_maps[data]["lookat_z"], std::to_string(1.0));
    EXPECT_EQ(s_maps[data]["up_y"], std::to_string(1.0));
    Audio_SetListenerMask(6);
    int info = Audio_GetListenerInfo(0);
    EXPECT_EQ(s_maps[info]["name"], "default");
    EXPECT_EQ(s_maps[info]["mask"], std::to_string(1.0)) << "always 1";
    EXPECT_EQ(s_maps[info]["index"], std::to_string(0.0));
    EXPECT_EQ(Audio_GetListenerCount(), 1);

    int tone = Steady();
    int id = Audio_PlaySound(tone, 0, 0);
    // A voice takes the global mask when it is played, here the 6 set above.
    EXPECT_EQ(Audio_SoundGetListenerMask(id), 6u);
    Audio_SoundSetListenerMask(id, 3);
    // Changing the mask of one voice reaches its mixer record directly, without a step.
    EXPECT_EQ(Audio_SoundGetListenerMask(id), 3u);
    EXPECT_EQ(Record(Voice(id))->listenerMask, 3u);
    EXPECT_EQ(Audio_SoundGetListenerMask(tone), 1u) << "sound ids have no mask";
    // An id that belongs to no voice also gets the neutral mask 1.
    EXPECT_EQ(Audio_SoundGetListenerMask(id + 3), 1u);
    int e = Audio_CreateEmitter();
    EXPECT_EQ(Audio_EmitterGetListenerMask(e), 6u) << "a new emitter takes the global mask";
}

// Model 1 with the listener as start-up puts it, looking along +z with +y up: its right is -x.
TEST_F(EmittersTest, EmitterToTheRightIsLouderOnTheRight)
{
    int tone = Steady(0.5f, 48000);
    Audio_FalloffSet(1);
    int e = Audio_CreateEmitter();
    // Negative x lies to the listener's right, so the right channel, index 1, must be the louder
    // one.
    Audio_SetEmitterPosition(e, -50, 0, 0);
    Audio_PlaySoundOn(e, tone, 1, 0);
    Step(3);
    EXPECT_GT(Rms(1), 2 * Rms(0));
    // Moves the emitter while the looped voice plays on, so the panning has to follow without a
    // new play call.
    Audio_SetEmitterPosition(e, 50, 0, 0);
    Step(3);
    EXPECT_GT(Rms(0), 2 * Rms(1));
}
