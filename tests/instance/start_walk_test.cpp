// labels: instance motion
// The walk at the start of each frame visits only the instances that have something to do, and
// must leave every instance as a visit of each one in list order would: every active instance's
// previous position is its position, every sprite has advanced a frame, every path's previous
// position is its position, and an event raised on the way sees and does what it would there.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "instance_fixture.h"
#include "instance_rows.h"
#include "runner/core/value.h"
#include "runner/core/variable_table.h"
#include "runner/instance/instance_variables.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/instance/start_walk.h"
#include "tests/draw/sprite_slot.h"

namespace {

constexpr int kPlain = 0;  // no events
constexpr int kAnimated = 1;  // an animation-end event that runs `onEnd`
constexpr int kCount = 80;  // more than the walk fetches ahead

class StartWalk : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        Path_Init();
        MakeObject(kPlain);
        MakeObject(kAnimated);
        Define(kAnimated, ev_other, ev_animation_end, [this](CInstance* self, CInstance*) {
            if (onEnd) onEnd(self);
        });
        ASSERT_TRUE(PatchParents());
        CSprite* s = NewTestSprite();
        s->m_numb = 4;
        sprite = AddTestSprite(s);
        for (int i = 0; i < kCount; ++i) {
            CInstance* inst = Spawn(kPlain);
            inst->SetPosition(float(10 + i), float(500 - i));
        }
        Walk();
    }
    void TearDown() override
    {
        Path_Quit();
        Sprite_Init();
        InstanceTest::TearDown();
    }

    SStartWalkFound Walk() { return Instance_StartWalk(&room); }

    CInstance* At(int i) { return instances[size_t(i)]; }

    // Moved to the deactivated list as the room's activation pass moves it.
    void Deactivate(CInstance* t)
    {
        room.RemoveActive(t);
        room.AddDeactive(t);
        t->i_flags |= INSTF_DEACTIVATED | INSTF_IN_DEACTIVE_LIST;
    }

    // Every instance on the active list has its position as its previous position.
    void ExpectPreviousIsPosition(const std::string& what)
    {
        for (CInstance* i = room.m_Active.head; i; i = i->i_activenext) {
            EXPECT_EQ(i->PreviousX(), i->i_x) << what << ": instance " << i->i_id;
            EXPECT_EQ(i->PreviousY(), i->i_y) << what << ": instance " << i->i_id;
        }
    }

    // True when the walk passes over the instances without a sprite, path or timeline, moved or
    // not: a previous position stored past every writer stays as it is, under its old number.
    // The tests of the rules below are only worth something then.
    bool PassesOverStanding()
    {
        CInstance* probe = At(kCount - 1);
        probe->SetPosition(probe->i_x + 1, probe->i_y);
        probe->i_xprevious = -1.0f;
        const uint32_t stamp = probe->i_previouswalk;
        Walk();
        const bool passed = probe->i_xprevious == -1.0f && probe->i_previouswalk == stamp;
        return passed && probe->PreviousX() == probe->i_x;
    }

    // An instance that wraps its animation in every walk: one frame of 4 left at speed 1.
    CInstance* SpawnWrapping()
    {
        CInstance* a = Spawn(kAnimated);
        a->SetSpriteIndex(sprite);
        a->i_imageindex = 3.0f;
        a->i_imagespeed = 4.0f;
        return a;
    }

    int sprite = -1;
    std::function<void(CInstance*)> onEnd;
};

struct SRuleCase {
    const char* what;
    std::function<void(StartWalk&, CInstance*)> write;
    // What else the walk must have done to the instance; the previous positions are checked for all.
    std::function<void(StartWalk&, CInstance*, const SStartWalkFound&)> check;
};

TEST_F(StartWalk, EveryRuleLeavesWhatAVisitOfEachInstanceWould)
{
    const std::vector<SRuleCase> cases = {
        {"moved by a step", [](StartWalk&, CInstance* t) { t->SetPosition(t->i_x + 3, t->i_y - 2); }, nullptr},
        {"moved twice in a frame",
         [](StartWalk&, CInstance* t) {
             t->SetPosition(t->i_x + 3, t->i_y);
             t->SetPosition(t->i_x, t->i_y + 7);
         },
         nullptr},
        {"moved back to where it was",
         [](StartWalk&, CInstance* t) {
             const float x = t->i_x;
             t->SetPosition(x + 5, t->i_y);
             t->SetPosition(x, t->i_y);
         },
         nullptr},
        {"moved by the x row", [](StartWalk&, CInstance* t) { SetRow(t, "x", 321); }, nullptr},
        {"xprevious written by a script", [](StartWalk&, CInstance* t) { SetRow(t, "xprevious", -40); }, nullptr},
        {"yprevious written by a script", [](StartWalk&, CInstance* t) { SetRow(t, "yprevious", 1e6); }, nullptr},
        {"sprite set on an instance that had none",
         [this](StartWalk&, CInstance* t) {
             t->SetSpriteIndex(sprite);
             t->i_imageindex = 1.0f;
             t->i_imagespeed = 0.5f;
         },
         [](StartWalk&, CInstance* t, const SStartWalkFound&) { EXPECT_EQ(t->i_imageindex, 1.5f); }},
        {"path started and stepped by the motion pass",
         [](StartWalk&, CInstance* t) {
             const int line = Path_Add();
             Path_Data(line)->SetClosed(false);
             Path_Data(line)->AddPoint(0, 0, 100);
             Path_Data(line)->AddPoint(100, 0, 100);
             t->Assign_Path(line, 10, 1, 0, true, 0);
             t->Adapt_Path();
         },
         [](StartWalk&, CInstance* t, const SStartWalkFound& found) {
             ASSERT_NE(t->i_pathstate, nullptr);
             EXPECT_GT(t->i_pathstate->pathPosition, 0.0f);
             EXPECT_EQ(t->i_pathstate->pathPositionPrevious, t->i_pathstate->pathPosition);
             EXPECT_TRUE(found.anyPath);
         }},
        {"path position written", [](StartWalk&, CInstance* t) { SetRow(t, "path_position", 0.25); },
         [](StartWalk&, CInstance* t, const SStartWalkFound&) {
             EXPECT_EQ(t->i_pathstate->pathPositionPrevious, 0.25f);
         }},
        {"timeline started", [](StartWalk&, CInstance* t) { SetRow(t, "timeline_running", 1); },
         [](StartWalk&, CInstance*, const SStartWalkFound& found) { EXPECT_TRUE(found.anyTimeline); }},
    };
    for (const SRuleCase& c : cases) {
        // Each case in a room of its own.
        TearDown();
        room = SRoomInstances{};
        codes.clear();
        SetUp();
        ASSERT_TRUE(PassesOverStanding()) << c.what;
        CInstance* target = At(kCount / 2);
        c.write(*this, target);
        const SStartWalkFound found = Walk();
        ExpectPreviousIsPosition(c.what);
        if (c.check) c.check(*this, target, found);
        // The walk after: what the write started goes on, what it did once is not done again.
        const float image = target->i_imageindex;
        const SStartWalkFound again = Walk();
        ExpectPreviousIsPosition(std::string(c.what) + ", the walk after");
        if (target->i_spriteindex >= 0) {
            EXPECT_EQ(target->i_imageindex, image + target->i_imagespeed) << c.what;
        }
        EXPECT_EQ(again.anyTimeline, found.anyTimeline) << c.what;
    }
}

TEST_F(StartWalk, WhatStopsNeedingAVisitIsNoLongerVisited)
{
    CInstance* t = At(7);
    t->SetSpriteIndex(sprite);
    SetRow(t, "timeline_running", 1);
    Walk();
    EXPECT_EQ(t->i_imageindex, 1.0f);
    t->SetSpriteIndex(-1);
    SetRow(t, "timeline_running", 0);
    t->i_imageindex = 2.0f;
    const SStartWalkFound found = Walk();
    EXPECT_EQ(t->i_imageindex, 2.0f);
    EXPECT_FALSE(found.anyTimeline);
    EXPECT_TRUE(PassesOverStanding());
}

TEST_F(StartWalk, AnInstanceFreedWhileListedIsNeverReadAgain)
{
    // Under the address sanitiser a read of a freed instance fails the test.
    CInstance* gone = At(20);
    CInstance* kept = At(21);
    gone->SetPosition(1, 1);
    kept->SetPosition(2, 2);
    Forget(gone);
    Walk();
    ExpectPreviousIsPosition("after a listed instance was freed");
    EXPECT_EQ(kept->PreviousX(), 2.0f);
}

TEST_F(StartWalk, AnInstanceTakingAnotherOnesStateIsListedAndAnimated)
{
    // The copy takes position and previous position as they stand, and the source's sprite.
    CInstance* src = At(10);
    src->SetSpriteIndex(sprite);
    Walk();
    src->SetPosition(src->i_x + 1, src->i_y);
    CInstance* copy = At(40);
    copy->Assign(src, true);
    Walk();
    EXPECT_EQ(copy->PreviousX(), copy->i_x);
    EXPECT_EQ(copy->i_imageindex, src->i_imageindex);
    // Listed by the copy and freed: under the address sanitiser a later read of it fails.
    CInstance* second = At(41);
    second->Assign(src, true);
    Forget(second);
    Walk();
    ExpectPreviousIsPosition("after the copy was freed");
}

TEST_F(StartWalk, ADeactivatedInstanceFreedAfterItMovedIsNeverReadAgain)
{
    // Leaving the deactivated list does not change the active one: the record still holds.
    CInstance* t = At(33);
    Deactivate(t);
    Walk();
    t->SetPosition(t->i_x + 4, t->i_y);
    room.RemoveDeactive(t);
    for (auto& p : instances)
        if (p == t) p = nullptr;
    delete t;
    At(34)->SetPosition(-5, -5);
    Walk();
    ExpectPreviousIsPosition("after a deactivated instance was freed");
}

TEST_F(StartWalk, ADeactivatedInstanceKeepsItsPreviousPositionUntilItIsBack)
{
    CInstance* t = At(30);
    Deactivate(t);
    Walk();
    const float before = t->PreviousX();
    t->SetPosition(t->i_x + 9, t->i_y);
    Walk();
    EXPECT_EQ(t->PreviousX(), before);
    room.RemoveDeactive(t);
    room.AddActive(t);
    t->i_flags &= ~(INSTF_DEACTIVATED | INSTF_IN_DEACTIVE_LIST);
    Walk();
    ExpectPreviousIsPosition("reactivated");
}

// The walk number is 32 bits: when it comes round, a stamp left from a walk 2^32 walks back must
// not pass for the new walk's, while one stored in the last walk and a kept one stand.
TEST_F(StartWalk, PreviousPositionsHoldWhenTheWalkNumberComesRound)
{
    CInstance* moved = At(1);
    CInstance* stale = At(2);
    CInstance* away = At(3);
    Deactivate(away);
    away->SetPosition(away->i_x + 4, away->i_y);
    const float awayBefore = away->PreviousX();
    g_PreviousWalk = ~uint32_t(0) - 1;
    Walk();
    ASSERT_EQ(g_PreviousWalk, ~uint32_t(0));
    const float from = moved->i_x;
    moved->SetPosition(from + 5, moved->i_y);
    stale->i_previouswalk = INSTANCE_PREVIOUS_KEPT + 1;  // stored 2^32 walks before the next
    stale->i_xprevious = -77.0f;
    // A move in the last walk before the number comes round is seen until the next walk.
    EXPECT_EQ(moved->PreviousX(), from);
    Walk();
    EXPECT_EQ(g_PreviousWalk, INSTANCE_PREVIOUS_KEPT + 1);
    ExpectPreviousIsPosition("after the number came round");
    EXPECT_EQ(away->PreviousX(), awayBefore);
    const float now = stale->i_x;
    stale->SetPosition(now + 3, stale->i_y);
    EXPECT_EQ(stale->PreviousX(), now);
}

TEST_F(StartWalk, AnAnimationEndEventSeesAndDoesWhatItWouldAtItsPlace)
{
    // The list: the 80 standing ones, then the wrapping one, then a later standing one.
    CInstance* early = At(3);
    CInstance* wrapping = SpawnWrapping();
    CInstance* later = Spawn(kPlain);
    later->SetPosition(700, 700);
    Walk();
    Walk();
    // Both moved in the frame before: at the event the early one has its previous position
    // stored, the later one not yet.
    early->SetPosition(50, 60);
    later->SetPosition(70, 80);
    float seenEarly = 0, seenLater = 0;
    int ends = 0;
    onEnd = [&](CInstance* self) {
        ++ends;
        EXPECT_EQ(self, wrapping);
        seenEarly = early->PreviousX();
        seenLater = later->PreviousX();
        // Moves made here: the later one is visited after the event and has it stored in this
        // walk; the early one was passed and keeps its previous position until the next.
        later->SetPosition(71, 81);
        early->SetPosition(51, 61);
    };
    Walk();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(seenEarly, 50.0f);
    EXPECT_EQ(seenLater, 700.0f);
    EXPECT_EQ(later->PreviousX(), 71.0f);
    EXPECT_EQ(later->PreviousY(), 81.0f);
    EXPECT_EQ(early->PreviousX(), 50.0f);
    EXPECT_EQ(early->PreviousY(), 60.0f);
    onEnd = nullptr;
    Walk();
    ExpectPreviousIsPosition("the walk after the event");
}

TEST_F(StartWalk, AnEventThatSetsSpritesAnimatesThoseNotYetPassedInThisWalk)
{
    CInstance* early = At(5);
    CInstance* before = Spawn(kPlain);
    SpawnWrapping();
    CInstance* beyond = Spawn(kPlain);
    Walk();
    onEnd = [&](CInstance*) {
        for (CInstance* i : {early, before, beyond}) i->SetSpriteIndex(sprite);
        onEnd = nullptr;
    };
    Walk();
    // The first two were passed before the event, the last one comes after it.
    EXPECT_EQ(early->i_imageindex, 0.0f);
    EXPECT_EQ(before->i_imageindex, 0.0f);
    EXPECT_EQ(beyond->i_imageindex, 1.0f);
    Walk();
    EXPECT_EQ(early->i_imageindex, 1.0f);
    EXPECT_EQ(before->i_imageindex, 1.0f);
    EXPECT_EQ(beyond->i_imageindex, 2.0f);
}

TEST_F(StartWalk, AnEventThatAddsToTheListGoesOnAlongIt)
{
    CInstance* wrapping = SpawnWrapping();
    CInstance* after = Spawn(kPlain);
    after->SetPosition(900, 900);
    Walk();
    CInstance* made = nullptr;
    onEnd = [&](CInstance*) {
        made = CInstance::Alloc(5, 5, 200000, kPlain, true);
        room.AddActive(made);
        made->SetPosition(6, 6);
        after->SetPosition(901, 901);
        onEnd = nullptr;
    };
    Walk();
    // The new one sits at the tail, after `after`: the walk along the list reaches both.
    EXPECT_EQ(after->PreviousX(), 901.0f);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->PreviousX(), 6.0f);
    EXPECT_EQ(wrapping->i_imageindex, 3.0f);
    instances.push_back(made);
    Walk();
    ExpectPreviousIsPosition("after the list changed");
}

// The previous positions a walk that stores every active instance's position would leave, kept
// beside the instances: what scripts must see at every point of a frame.
struct SEagerPrevious {
    std::map<const CInstance*, std::pair<float, float>> at;
    void Walk(const SRoomInstances& r)
    {
        for (CInstance* i = r.m_Active.head; i; i = i->i_activenext) at[i] = {i->i_x, i->i_y};
    }
    void Made(const CInstance* i) { at[i] = {i->i_x, i->i_y}; }
};

struct SFrameCase {
    const char* what;
    // One frame after its walk: `t` is the instance the case follows, `frame` counts from 0.
    std::function<void(StartWalk&, SEagerPrevious&, CInstance*& t, int frame)> frame;
};

TEST_F(StartWalk, ScriptsSeeThePreviousPositionsOfAWalkThatStoresEveryOne)
{
    SRoomInstances other;  // a persistent room the game goes to and back from
    const std::vector<SFrameCase> cases = {
        {"moved in every frame, by steps before and after a read",
         [](StartWalk&, SEagerPrevious&, CInstance*& t, int frame) {
             t->SetPosition(t->i_x + 1, t->i_y);
             if (frame % 2) t->SetPosition(t->i_x, t->i_y + 2);
         }},
        {"xprevious written then moved in the same frame",
         [](StartWalk&, SEagerPrevious& e, CInstance*& t, int frame) {
             if (frame != 1) return;
             SetRow(t, "xprevious", -40);
             e.at[t].first = -40;
             t->SetPosition(t->i_x + 5, t->i_y + 5);
         }},
        {"moved then yprevious written",
         [](StartWalk&, SEagerPrevious& e, CInstance*& t, int frame) {
             if (frame != 2) return;
             t->SetPosition(t->i_x + 5, t->i_y + 5);
             SetRow(t, "yprevious", 17);
             e.at[t].second = 17;
         }},
        {"created mid-frame and moved",
         [this](StartWalk&, SEagerPrevious& e, CInstance*& t, int frame) {
             if (frame == 1) {
                 t = Spawn(kPlain);
                 e.Made(t);
                 t->SetPosition(3, 4);
             }
             t->SetPosition(t->i_x + 2, t->i_y);
         }},
        {"deactivated, moved through its pointer, activated and moved",
         [this](StartWalk&, SEagerPrevious&, CInstance*& t, int frame) {
             if (frame == 1) {
                 t->SetPosition(t->i_x + 1, t->i_y);
                 Deactivate(t);
             }
             if (frame == 2 || frame == 3) t->SetPosition(t->i_x + 7, t->i_y);
             if (frame == 3) {
                 room.RemoveDeactive(t);
                 room.AddActive(t);
                 t->i_flags &= ~(INSTF_DEACTIVATED | INSTF_IN_DEACTIVE_LIST);
                 t->SetPosition(t->i_x + 1, t->i_y);
             }
         }},
        {"its room left for another and come back to",
         [this, &other](StartWalk&, SEagerPrevious& e, CInstance*& t, int frame) {
             if (frame == 1) {
                 t->SetPosition(t->i_x + 3, t->i_y);
                 Instance_SetRunInstances(&other);
             }
             if (frame == 1 || frame == 2) {
                 // Frames of the other room: its walk runs, this room's does not.
                 Instance_StartWalk(&other);
                 t->SetPosition(t->i_x + 1, t->i_y + 1);
             }
             if (frame == 2) Instance_SetRunInstances(&room);
             (void)e;
         }},
        {"moved back to its previous position, as a solid puts it",
         [](StartWalk&, SEagerPrevious&, CInstance*& t, int frame) {
             t->SetPosition(t->i_x + 4, t->i_y - 4);
             if (frame == 2) t->SetPosition(t->PreviousX(), t->PreviousY());
         }},
    };
    for (const SFrameCase& c : cases) {
        TearDown();
        room = SRoomInstances{};
        codes.clear();
        SetUp();
        SEagerPrevious eager;
        for (CInstance* i : instances) eager.Made(i);
        CInstance* t = At(kCount / 2);
        auto expectSame = [&](const std::string& when) {
            for (CInstance* i : instances) {
                if (!i) continue;
                const auto& p = eager.at.at(i);
                EXPECT_EQ(i->PreviousX(), p.first) << c.what << ", " << when << ": instance " << i->i_id;
                EXPECT_EQ(i->PreviousY(), p.second) << c.what << ", " << when << ": instance " << i->i_id;
            }
        };
        for (int frame = 0; frame < 5; ++frame) {
            if (g_pRunInstances == &room) {
                Walk();
                eager.Walk(room);
            }
            expectSame("frame " + std::to_string(frame) + " start");
            c.frame(*this, eager, t, frame);
            expectSame("frame " + std::to_string(frame) + " end");
        }
    }
    Instance_SetRunInstances(&room);
}

TEST_F(StartWalk, CompiledCodeReadsAndWritesThePreviousPositionThroughItsRoutines)
{
    // The stored fields hold it only under the current walk's number: a row with an in-place
    // field would let compiled code read a stale one.
    static std::vector<std::string> fields;
    fields.clear();
    InitLocalVariableFields([](const char* name, int, uint8_t) { fields.emplace_back(name); });
    for (const char* name : {"xprevious", "yprevious"})
        EXPECT_EQ(std::count(fields.begin(), fields.end(), name), 0) << name;
    EXPECT_NE(std::count(fields.begin(), fields.end(), "x"), 0);
}

}  // namespace
