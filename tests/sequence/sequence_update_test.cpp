// labels: sequences
// The per-frame update: the loop modes on a head, the head's advance under both speed types,
// the finish of a play-once sequence, the node tree with the sprite a graphic track shows, and
// the head of a nested sequence; a 120-frame run checks heads, wraps and the finish frame by frame;
// audio keys restart on a turn; instance keys make one instance per path, placed by the transform.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "runner/core/memory.h"
#include "runner/sequence/sequence_events.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_update.h"
#include "tests/sequence/sequence_fixture.h"

namespace {

class SequenceUpdate : public SequenceWorld {
protected:
    void SetUp() override
    {
        SequenceWorld::SetUp();
        // Sprites 0 to 9 exist, each with origin (index, 2 × index).
        g_SequenceInstanceHooks.spriteOrigin = [](int sprite, float* x, float* y) {
            if (sprite < 0 || sprite > 9) return false;
            *x = float(sprite);
            *y = float(2 * sprite);
            return true;
        };
    }
    void TearDown() override
    {
        g_SequenceInstanceHooks = SSequenceInstanceHooks{};
        SequenceWorld::TearDown();
    }

    static CSequence* Sequence(int loop, float length, float speed = 1, int speedType = 1)
    {
        CSequence* s = g_SequenceManager.GetNewSequence();
        s->m_loopmode = loop;
        s->m_length = length;
        s->m_playbackSpeed = speed;
        s->m_playbackSpeedType = speedType;
        return s;
    }
    static CSequenceInstance* Play(CSequence* s, float head = 0)
    {
        CSequenceInstance* si = g_SequenceManager.GetNewInstance();
        si->m_sequence = s->m_id;
        si->m_headPosition = head;
        return si;
    }
    template <class T, class K>
    static T* TrackWithKey(CSequence* s, float frame, float length, int channel, K fill)
    {
        auto* t = new T();
        auto* map = new KeyframeChannelMap<decltype(t->GetStore()->Get(0)->FirstKey())>();
        auto* key = new std::remove_pointer_t<decltype(t->GetStore()->Get(0)->FirstKey())>();
        fill(key);
        map->Insert(channel, key);
        EXPECT_TRUE(t->GetStore()->AddKeyframeCommon(frame, length, false, false, map));
        s->AddTrack(t);
        return t;
    }
};

}  // namespace

TEST_F(SequenceUpdate, LoopModesOnAHead)
{
    struct Case {
        int loop;
        float head, direction;
        float wantHead, wantDirection;
        bool finished, wrapped;
    } cases[] = {
        {SEQ_LOOP_STOP, 120.5f, 1, 100, 1, true, true},
        {SEQ_LOOP_STOP, -0.5f, -1, 0, -1, true, true},
        {SEQ_LOOP_STOP, 0, 1, 0, 1, false, false},  // forwards from 0 does not finish
        {SEQ_LOOP_STOP, 100, -1, 100, -1, false, false},
        {SEQ_LOOP_LOOP, 100.5f, 1, 0.5f, 1, false, true},
        {SEQ_LOOP_LOOP, 100, 1, 0, 1, false, true},
        {SEQ_LOOP_LOOP, -0.5f, -1, 99.5f, -1, false, true},
        {SEQ_LOOP_PINGPONG, 100.5f, 1, 99.5f, -1, false, true},
        {SEQ_LOOP_PINGPONG, -0.5f, -1, 0.5f, 1, false, true},
        {SEQ_LOOP_PINGPONG, 50, 1, 50, 1, false, false},
        {7, 150, 1, 150, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.loop << " head " << c.head);
        CSequence* s = Sequence(c.loop, 100);
        float head = c.head, direction = c.direction;
        bool finished = true, wrapped = false;
        HandleSequenceWrapping(s, head, direction, finished, wrapped);
        EXPECT_FLOAT_EQ(head, c.wantHead);
        EXPECT_EQ(direction, c.wantDirection);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(wrapped, c.wrapped);
        g_SequenceManager.FreeSequence(s);
    }
    // A length of 0: loop mode 1 reports a wrap and leaves the head.
    CSequence* empty = Sequence(SEQ_LOOP_LOOP, 0);
    float head = 3, direction = 1;
    bool finished = false, wrapped = false;
    HandleSequenceWrapping(empty, head, direction, finished, wrapped);
    EXPECT_EQ(head, 3);
    EXPECT_TRUE(wrapped);
}

TEST_F(SequenceUpdate, HeadAdvancesByEitherSpeedType)
{
    CSequenceInstance* perSecond = Play(Sequence(SEQ_LOOP_LOOP, 120, 30, 0));
    CSequenceInstance* perFrame = Play(Sequence(SEQ_LOOP_LOOP, 120, 2, 1));
    SequenceInstance_Update(perSecond, 60, false);
    SequenceInstance_Update(perFrame, 60, false);
    EXPECT_FLOAT_EQ(perSecond->m_headPosition, 0.5f);
    EXPECT_FLOAT_EQ(perFrame->m_headPosition, 2);
    perFrame->m_speedScale = -0.5f;
    SequenceInstance_Update(perFrame, 60, false);
    EXPECT_FLOAT_EQ(perFrame->m_headPosition, 1);
    EXPECT_FLOAT_EQ(perFrame->m_lastHeadPosition, 2);
    perFrame->Pause();
    SequenceInstance_Update(perFrame, 60, false);
    EXPECT_FLOAT_EQ(perFrame->m_headPosition, 1);
}

// 120 frames of a 50-frame play-once sequence at 0.5 frames per step beside a 30-frame looping
// one at 1: heads, wraps and the finish, checked against the arithmetic at every frame.
TEST_F(SequenceUpdate, ScriptedRunOfHundredTwentyFrames)
{
    CSequenceInstance* once = Play(Sequence(SEQ_LOOP_STOP, 50, 0.5f));
    CSequence* looping = Sequence(SEQ_LOOP_LOOP, 30, 1);
    auto* map = new KeyframeChannelMap<CMessageEventKey*>();
    auto* key = new CMessageEventKey();
    const char* texts[] = {"a", "b"};
    key->SetMessages(texts, 2);
    map->Insert(0, key);
    ASSERT_TRUE(looping->m_messageEventKeyframes->AddKeyframeCommon(10, 0, false, false, map));
    CSequenceInstance* loop = Play(looping);
    loop->m_elementID = 7;
    std::vector<int> messageFrames;
    int wraps = 0, finishedAt = -1;
    for (int frame = 1; frame <= 120; ++frame) {
        ResetMessageEvents();
        SequenceInstance_Update(once, 60, false);
        SequenceInstance_Update(loop, 60, false);
        for (int i = 0; i < g_numMessageEvents; ++i) {
            EXPECT_EQ(g_pMessageEvents[i].elementId, 7);
            messageFrames.push_back(frame);
        }
        const float want = frame * 0.5f < 50 ? frame * 0.5f : 50;
        ASSERT_FLOAT_EQ(once->m_headPosition, want) << "frame " << frame;
        if (once->m_finished && finishedAt < 0) finishedAt = frame;
        ASSERT_FLOAT_EQ(loop->m_headPosition, float(frame % 30)) << "frame " << frame;
        if (loop->m_wrappedThisFrame) ++wraps;
    }
    EXPECT_EQ(finishedAt, 100);
    EXPECT_TRUE(once->m_finished);
    EXPECT_EQ(wraps, 4);
    // The message keyframe at 10 is passed once per lap.
    EXPECT_EQ(messageFrames, (std::vector<int>{11, 41, 71, 101}));
    ResetMessageEvents();
}

TEST_F(SequenceUpdate, GraphicTracksShowTheirSpriteAndNestedSequencesGetTheirHead)
{
    // Outer speed 30 and nested speed 60, both in frames per second: at outer head 15 a keyframe
    // from 10 gives the nested sequence head (15 - 10) × 2 = 10.
    CSequence* inner = Sequence(SEQ_LOOP_LOOP, 40, 60, 0);
    auto* innerSprite =
        TrackWithKey<CSequenceGraphicTrack>(inner, 0, 40, 0, [](CGraphicTrackKey* k) { k->m_spriteIndex = 4; });
    (void)innerSprite;
    CSequence* outer = Sequence(SEQ_LOOP_LOOP, 60, 30, 0);
    TrackWithKey<CSequenceGraphicTrack>(outer, 0, 60, 0, [](CGraphicTrackKey* k) { k->m_spriteIndex = 3; });
    TrackWithKey<CSequenceGraphicTrack>(outer, 0, 60, 0, [](CGraphicTrackKey* k) { k->m_spriteIndex = 42; });
    TrackWithKey<CSequenceSequenceTrack>(outer, 10, 20, 0,
                                         [&](CSequenceTrackKey* k) { k->m_sequenceId = inner->m_id; });
    CSequenceInstance* si = Play(outer, 14.5f);
    SequenceInstance_Update(si, 60, false);
    ASSERT_FLOAT_EQ(si->m_headPosition, 15);

    // One node per top-level track from the last: the sequence track, the missing sprite, sprite 3.
    TrackEvalNode* nested = si->m_activeTracks;
    ASSERT_NE(nested, nullptr);
    ASSERT_NE(nested->m_next, nullptr);
    TrackEvalNode* missing = nested->m_next;
    ASSERT_NE(missing->m_next, nullptr);
    TrackEvalNode* sprite = missing->m_next;
    EXPECT_EQ(sprite->m_next, nullptr);
    EXPECT_EQ(sprite->m_eval.bound.values[0], 3);
    EXPECT_FLOAT_EQ(sprite->m_eval.xorigin, 3);
    EXPECT_FLOAT_EQ(sprite->m_eval.yorigin, 6);
    EXPECT_EQ(missing->m_eval.bound.values[0], -1);
    EXPECT_EQ(nested->m_eval.bound.sequence, inner);
    ASSERT_NE(nested->m_firstChild, nullptr);
    TrackEvalNode* innerNode = nested->m_firstChild;
    EXPECT_EQ(innerNode->m_parent, nested);
    EXPECT_FLOAT_EQ(innerNode->m_eval.lastHeadPosition, 10);
    EXPECT_EQ(innerNode->m_eval.bound.values[0], 4);

    // The next frame reuses the nodes; past the keyframe the track names no nested sequence.
    SequenceInstance_Update(si, 60, false);
    EXPECT_EQ(si->m_activeTracks, nested);
    EXPECT_FLOAT_EQ(sprite->m_eval.xorigin, 3);  // not added again
    si->m_headPosition = 40;
    SequenceInstance_Update(si, 60, false);
    EXPECT_EQ(nested->m_eval.bound.sequence, nullptr);
    EXPECT_EQ(g_SeqStack.m_count, 0);
}

// A sequence whose sequence tracks name itself, twice over the same frames: the walk does not
// enter a sequence it is already inside, so the update ends with one level of nodes below.
TEST_F(SequenceUpdate, ASequenceThatNestsItselfIsNotEnteredAgain)
{
    CSequence* s = Sequence(SEQ_LOOP_LOOP, 60);
    for (int i = 0; i < 2; ++i)
        TrackWithKey<CSequenceSequenceTrack>(s, 0, 60, 0, [&](CSequenceTrackKey* k) { k->m_sequenceId = s->m_id; });
    CSequenceInstance* si = Play(s, 5);
    SequenceInstance_Update(si, 60, false);
    ASSERT_NE(si->m_activeTracks, nullptr);
    EXPECT_EQ(si->m_activeTracks->m_eval.bound.sequence, s);
    EXPECT_EQ(si->m_activeTracks->m_firstChild, nullptr);
    EXPECT_EQ(g_SeqStack.m_count, 0);
}

namespace {

// What the update asks of sounds and object instances, recorded.
struct Recorded {
    int nextEmitter = 0, nextVoice = 100, nextInstance = 100000;
    std::vector<std::string> sound;  // "play v@offset", "stop v"
    std::map<int, SSeqInstancePlace> placed;
    std::vector<int> created, destroyed;
    std::map<int, float> gains;
};
Recorded* s_rec = nullptr;

void RecordingHooks()
{
    auto& h = g_SequenceInstanceHooks;
    h.createEmitter = [] { return s_rec->nextEmitter++; };
    h.playSoundOn = [](int, int, bool) { return s_rec->nextVoice++; };
    h.setTrackPosition = [](int voice, double offset) {
        char line[64];
        std::snprintf(line, sizeof line, "play %d@%g", voice, offset);
        s_rec->sound.push_back(line);
    };
    h.stopSound = [](int voice) { s_rec->sound.push_back("stop " + std::to_string(voice)); };
    h.setEmitter = [](int emitter, float gain, float, float, float) { s_rec->gains[emitter] = gain; };
    h.createInstance = [](int object, int, CSequenceInstance*) {
        if (object < 0) return -1;
        s_rec->created.push_back(object);
        return s_rec->nextInstance++;
    };
    // Instances live from their creation until destroyed; the map's objects are the global one.
    h.instanceObject = [](int id) -> VXObjectBase* {
        if (id < 100000 || id >= s_rec->nextInstance) return nullptr;
        for (int d : s_rec->destroyed)
            if (d == id) return nullptr;
        return g_pGlobal;
    };
    h.destroyInstance = [](int id) { s_rec->destroyed.push_back(id); };
    h.setInSequence = [](int, CSequenceInstance*) {};
    h.placeInstance = [](int id, const SSeqInstancePlace& p) { s_rec->placed[id] = p; };
}

}  // namespace

// A 20-frame ping-pong sequence at one frame a step with one audio key over all of it: the voice
// starts once going forwards, keeps playing while the head moves on, and restarts when the head
// turns, from the place counted back from the key's last frame; finishing stops it and keeps
// the emitter.
TEST_F(SequenceUpdate, AudioKeysRestartWhenTheHeadTurns)
{
    Recorded rec;
    s_rec = &rec;
    RecordingHooks();
    CSequence* s = Sequence(SEQ_LOOP_PINGPONG, 20, 1, 1);
    s->m_volume = 0.5f;
    TrackWithKey<CSequenceAudioTrack>(s, 0, 20, 0, [](CAudioTrackKey* k) { k->m_soundIndex = 3; });
    CSequenceInstance* si = Play(s, 0);
    si->m_volume = 0.5f;
    for (int frame = 1; frame <= 25; ++frame) SequenceInstance_Update(si, 60, false);
    // Forwards from head 1 (offset 1 frame in); at the turn (head 20.0 reflects to 20) the voice
    // stops and starts again backwards: 0 + 20 - 1 - 19 = 0 frames in.
    EXPECT_EQ(rec.sound, (std::vector<std::string>{"play 100@1", "stop 100", "play 101@0"}));
    EXPECT_EQ(rec.nextEmitter, 1);  // one emitter for the one key
    EXPECT_FLOAT_EQ(rec.gains[0], 0.25f);
    EXPECT_EQ(si->m_audioMap->GetUsedCount(), 1);
    // Pausing the instance and playing it again touches no emitter.
    si->m_paused = true;
    SequenceInstance_Update(si, 60, true);
    EXPECT_EQ(rec.sound.back(), "stop 101");
    g_SequenceInstanceHooks = SSequenceInstanceHooks{};
    s_rec = nullptr;
}

// One instance key reached through two nested sequences gets two object instances (its paths
// differ); the instance track places its instance through the whole transform, element and
// parent included, and hides it outside its keyframe; overrides rebind keys by object or by id.
TEST_F(SequenceUpdate, InstanceTracksMakeOneInstancePerPathAndPlaceIt)
{
    Recorded rec;
    s_rec = &rec;
    RecordingHooks();
    CSequence* inner = Sequence(SEQ_LOOP_LOOP, 60);
    auto* actor =
        TrackWithKey<CSequenceInstanceTrack>(inner, 10, 20, 0, [](CInstanceTrackKey* k) { k->m_objectIndex = 5; });
    auto* position = new CSequenceRealTrack();
    position->m_builtinName = eBuiltinTrack_position;
    AddReal(position, 0, 60, false, {3, 4});
    actor->AddSubTrack(position);
    CSequence* outer = Sequence(SEQ_LOOP_LOOP, 60);
    for (int i = 0; i < 2; ++i)
        TrackWithKey<CSequenceSequenceTrack>(outer, 0, 60, 0,
                                             [&](CSequenceTrackKey* k) { k->m_sequenceId = inner->m_id; });
    CSequenceInstance* si = Play(outer, 14);
    SSeqElementPlace place;
    place.x = 100, place.y = 50, place.scalex = -2;
    SequenceInstance_Update(si, 60, false, &place);
    EXPECT_EQ(rec.created, (std::vector<int>{5, 5}));
    EXPECT_EQ(si->m_instanceMap->GetUsedCount(), 2);
    ASSERT_EQ(rec.placed.size(), 2u);
    for (auto& [id, p] : rec.placed) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(p.visible);
        ASSERT_TRUE(p.setPosition);
        EXPECT_FLOAT_EQ(p.x, 100 - 2 * 3);
        EXPECT_FLOAT_EQ(p.y, 54);
        // The mirror reads as an angle of 180 where the track turned nothing: the x scale goes
        // negative and the angle turns back.
        EXPECT_FLOAT_EQ(p.scalex, -2);
        EXPECT_FLOAT_EQ(p.scaley, 1);
        EXPECT_FLOAT_EQ(std::fmod(p.angle, 360.0f), 0);
    }
    si->m_headPosition = 40;
    SequenceInstance_Update(si, 60, false, &place);
    for (auto& [id, p] : rec.placed) EXPECT_FALSE(p.visible) << id;
    EXPECT_EQ(g_SeqStack.m_count, 0);

    struct Case {
        int object, replacement;
        size_t destroyed, created;  // totals after the override and one walk
    } cases[] = {
        {4, 7, 0, 2},  // another object's keys are left alone
        {5, 10000, 2, 2},  // by instance id: the sequence's own are destroyed, the given one kept
        {-3, 9999, 2, 4},  // every key, by object 9999: made at the next walk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        CSeqStackPush ps(outer);
        si->SetupInstances(outer->m_lastTrack, c.object, c.replacement, -1);
        si->SetupInstances(outer->m_lastTrack, -1, -1, -1);
        EXPECT_EQ(rec.destroyed.size(), c.destroyed);
        EXPECT_EQ(rec.created.size(), c.created);
    }
    // Released, the instances given by id stay; those the sequence made go.
    const size_t before = rec.destroyed.size();
    si->CleanUpInstances();
    EXPECT_EQ(rec.destroyed.size(), before + 2);
    g_SequenceInstanceHooks = SSequenceInstanceHooks{};
    s_rec = nullptr;
}

// The objects a sequence's instance tracks use, nested sequences included: each once, in the
// order the walk from the last track meets them; none gives null.
TEST_F(SequenceUpdate, ObjectIdsOfASequence)
{
    CSequence* inner = Sequence(SEQ_LOOP_LOOP, 60);
    TrackWithKey<CSequenceInstanceTrack>(inner, 0, 10, 0, [](CInstanceTrackKey* k) { k->m_objectIndex = 3; });
    TrackWithKey<CSequenceInstanceTrack>(inner, 0, 10, 0, [](CInstanceTrackKey* k) { k->m_objectIndex = 5; });
    CSequence* outer = Sequence(SEQ_LOOP_LOOP, 60);
    TrackWithKey<CSequenceSequenceTrack>(outer, 0, 60, 0, [&](CSequenceTrackKey* k) { k->m_sequenceId = inner->m_id; });
    TrackWithKey<CSequenceInstanceTrack>(outer, 0, 10, 0, [](CInstanceTrackKey* k) { k->m_objectIndex = 5; });
    int count = -1;
    int32_t* ids = outer->GetObjectIDs(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 3);
    VXFree(ids);
    CSequence* none = Sequence(SEQ_LOOP_LOOP, 60);
    EXPECT_EQ(none->GetObjectIDs(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(g_SeqStack.m_count, 0);
}
