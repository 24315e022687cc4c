// labels: instances
#include "instance_fixture.h"
#include "runner/core/gc.h"
#include "runner/core/object_table.h"
#include "runner/core/value.h"
#include "runner/instance/int_hash.h"

namespace {

// Serves as g_pfnSpriteInfo in the sprite test: sprite 0 has 3 frames, sprite 1 has 10, and any
// other index returns false with info left untouched.
bool ThreeFrameSprite(int sprite, SInstanceSpriteInfo* info)
{
    if (sprite < 0 || sprite > 1) return false;
    *info = SInstanceSpriteInfo{};
    info->frames = sprite == 0 ? 3 : 10;
    info->width = info->height = 16;
    info->bboxRight = info->bboxBottom = 15;
    return true;
}

class CInstanceTest : public InstanceTest {
protected:
    // The base fixture does not reset g_pfnSpriteInfo, so a sprite source set by one test would
    // reach the next. It is put back to one that knows no sprite.
    void TearDown() override
    {
        g_pfnSpriteInfo = [](int, SInstanceSpriteInfo*) { return false; };
        InstanceTest::TearDown();
    }
};

TEST_F(CInstanceTest, NewInstanceTakesTheObjectsDefaults)
{
    CObjectKV* o = MakeObject(2);
    o->m_flags = OBJFLAG_IN_TREE | OBJFLAG_SOLID | OBJFLAG_PERSISTENT;  // not visible
    o->m_depth = -7;
    o->m_maskIndex = 4;
    // Made with Alloc rather than Spawn, so what is checked is Alloc's own work, with no SetID and
    // no room link. Pushing it on instances is what gets it deleted in TearDown.
    CInstance* i = CInstance::Alloc(3.5f, -2.0f, 100123, 2, true);
    instances.push_back(i);
    EXPECT_EQ(i->m_objectKind, OBJKIND_INSTANCE);
    EXPECT_STREQ(i->m_protoObject->m_classTag, "[[Instance]]");
    EXPECT_NE(i->m_tableIndex, -1);
    EXPECT_EQ(g_slotObjects.Get(i->m_tableIndex), i);
    EXPECT_EQ(i->i_id, 100123);
    EXPECT_EQ(i->i_object, o);
    EXPECT_FLOAT_EQ(i->i_xstart, 3.5f);
    EXPECT_FLOAT_EQ(i->i_yprevious, -2.0f);
    EXPECT_FLOAT_EQ(i->i_depth, -7.0f);
    EXPECT_EQ(i->i_maskindex, 4);
    // INSTF_VISIBLE is in the mask but not in the expected value, so the test also fails if an
    // instance of an invisible object comes out visible.
    EXPECT_EQ(i->i_flags & (INSTF_SOLID | INSTF_PERSISTENT | INSTF_VISIBLE | INSTF_BBOX_DIRTY),
              INSTF_SOLID | INSTF_PERSISTENT | INSTF_BBOX_DIRTY);
    EXPECT_FLOAT_EQ(i->i_gravitydir, 270.0f);
    EXPECT_EQ(i->i_imageblend, 0xFFFFFFu);
    for (int n = 0; n < INSTANCE_ALARMS; ++n) EXPECT_EQ(i->GetTimer(n), -1);
    EXPECT_EQ(o->m_Instances.count, 1);

    // -1 becomes object 0; an index that names no object leaves the instance without one.
    CInstance* j = CInstance::Alloc(0, 0, 1, -1, false);
    CInstance* k = CInstance::Alloc(0, 0, 2, 99, false);
    instances.push_back(j);
    instances.push_back(k);
    EXPECT_EQ(j->i_objindex, 0);
    EXPECT_EQ(k->i_objindex, 99);
    EXPECT_EQ(k->i_object, nullptr);
}

TEST_F(CInstanceTest, IdTableFollowsSetID)
{
    MakeObject(0);
    CInstance* a = Spawn(0, 100001);
    // 100001 + 512 is 100513. Both must be found although they collide, so a lookup has to compare
    // ids and not stop at the bucket's first entry.
    CInstance* b = Spawn(0, 100001 + 512);  // same bucket
    EXPECT_EQ(CInstance::Find(100001), a);
    EXPECT_EQ(CInstance::Find(100513), b);
    a->SetID(100777, true);
    EXPECT_EQ(CInstance::Find(100001), nullptr);
    EXPECT_EQ(CInstance::Find(100777), a);
    // With false only i_id changes: the table still finds b under 100513 while the instance itself
    // says 100900.
    b->SetID(100900, false);
    EXPECT_EQ(CInstance::Find(100513), b);
    EXPECT_EQ(b->i_id, 100900);
    Forget(a);
    EXPECT_EQ(CInstance::Find(100777), nullptr);
}

TEST_F(CInstanceTest, TimersOutsideTheTwelveReadMinusOneAndIgnoreWrites)
{
    MakeObject(0);
    CInstance* i = Spawn(0);
    // 11 is the last valid timer and is written first. Were index 12 clamped to 11, the 30 would
    // become 5; were -1 clamped to 0, timer 0 would no longer read -1.
    i->SetTimer(11, 30);
    i->SetTimer(-1, 5);
    i->SetTimer(12, 5);
    EXPECT_EQ(i->GetTimer(11), 30);
    EXPECT_EQ(i->GetTimer(12), -1);
    EXPECT_EQ(i->GetTimer(-1), -1);
    EXPECT_EQ(i->GetTimer(0), -1);
}

TEST_F(CInstanceTest, DeactivateThenActivateInOneStepLeavesNoPendingChange)
{
    MakeObject(0);
    CInstance* i = Spawn(0);
    // Cleared here so that the check below passes only if Deactivate itself raises both marks.
    g_ActiveListDirty = g_DeactiveListDirty = false;
    i->Deactivate();
    EXPECT_EQ(g_InstanceActivateDeactive.count, 1);
    EXPECT_TRUE(i->i_flags & INSTF_DEACTIVATED);
    EXPECT_TRUE(g_ActiveListDirty && g_DeactiveListDirty);
    // The pending entry is withdrawn rather than joined by a second one, so the count goes from 1
    // back to 0 and the update has nothing to do for this instance.
    i->Activate();
    EXPECT_EQ(g_InstanceActivateDeactive.count, 0);
    EXPECT_FALSE(i->i_flags & INSTF_DEACTIVATED);
    EXPECT_TRUE(console.text.empty()) << console.text;
    // Deactivate and Activate change the flag and the pending list only; the instance has kept its
    // place in the room's active list throughout.
    EXPECT_EQ(room.m_Active.head, i);
}

TEST_F(CInstanceTest, ActivationBookkeepingOutOfStepIsReported)
{
    MakeObject(0);
    CInstance* i = Spawn(0, 100050);
    i->Activate();  // never deactivated
    EXPECT_EQ(console.text, "Error re-activating instance 100050\n");
    EXPECT_FALSE(i->i_flags & INSTF_DEACTIVATED);
    console.text.clear();

    // Committed as deactivated, then asked again: the flag still changes.
    CInstance* j = Spawn(0, 100051);
    // Setting this flag by hand puts j in the state of an instance already moved to the
    // deactivated list, with no pending entry.
    j->i_flags |= INSTF_IN_DEACTIVE_LIST;
    j->Deactivate();
    EXPECT_EQ(console.text, "Error re-deactivating instance 100051\n");
    EXPECT_TRUE(j->i_flags & INSTF_DEACTIVATED);
    EXPECT_EQ(g_InstanceActivateDeactive.count, 0);

    // A committed deactivated instance asked to activate is listed for the update.
    j->Activate();
    EXPECT_EQ(g_InstanceActivateDeactive.count, 1);
    // SetDeactivated leaves the pending list as it was: the count of 1 neither grows nor drops.
    j->SetDeactivated(true);
    EXPECT_EQ(g_InstanceActivateDeactive.count, 1);
}

TEST_F(CInstanceTest, ChangingObjectTwiceRelinksFromTheFirstToTheLast)
{
    CObjectKV* a = MakeObject(0);
    CObjectKV* b = MakeObject(1);
    CObjectKV* c = MakeObject(2);
    a->m_depth = 0;
    c->m_depth = 50;
    CInstance* low = Spawn(0);
    CInstance* i = Spawn(0);
    CInstance* mid = Spawn(0);
    low->i_depth = low->i_sortdepth = -10;
    mid->i_depth = mid->i_sortdepth = 20;
    // Spawn linked all three before these depths were set. Taking them out and adding them again
    // in rising order gives a list that runs -10, 0, 20.
    room.RemoveActive(low);
    room.RemoveActive(i);
    room.RemoveActive(mid);
    room.AddActive(low);
    room.AddActive(i);
    room.AddActive(mid);

    // Two changes before one update must queue the instance once in each change list, or it would
    // be relinked twice.
    i->ChangeObjectIndex(1);
    i->ChangeObjectIndex(2);
    EXPECT_EQ(g_InstanceChangeArray.count, 1);
    EXPECT_EQ(g_InstanceChangeDepth.count, 1);
    EXPECT_TRUE(i->i_flags & INSTF_OBJECT_CHANGE);
    // The previous object stays the first one, a, since that is whose lists still hold the
    // instance. Recording b here would make the relink unlink it from lists it never joined.
    EXPECT_EQ(i->i_prevobject, a);
    EXPECT_EQ(a->m_Instances.count, 3);  // still in the old lists until the update
    EXPECT_EQ(c->m_Instances.count, 0);
    // The depth follows the new object at once, while the place in the room's list and i_sortdepth
    // wait for RelinkObjectTypes.
    EXPECT_FLOAT_EQ(i->i_depth, 50.0f);

    i->RelinkObjectTypes();
    EXPECT_EQ(a->m_Instances.count, 2);
    EXPECT_EQ(b->m_Instances.count, 0);
    EXPECT_EQ(c->m_Instances.count, 1);
    EXPECT_EQ(i->i_prevobject, nullptr);
    // Re-sorted by its new depth: after the deepest-but-not-greater instance.
    EXPECT_EQ(room.m_Active.tail, i);
    EXPECT_EQ(i->i_activeprev, mid);
    EXPECT_FLOAT_EQ(i->i_sortdepth, 50.0f);
    EXPECT_EQ(room.m_Active.count, 3);
}

TEST_F(CInstanceTest, SpriteChangeResetsTheImageOnlyWhenFramesRunOut)
{
    g_pfnSpriteInfo = ThreeFrameSprite;
    MakeObject(0);
    CInstance* i = Spawn(0);
    i->SetSpriteIndex(1);
    i->i_imageindex = 5.5f;
    i->i_flags &= ~INSTF_BBOX_DIRTY;
    i->SetSpriteIndex(1);  // unchanged: nothing
    EXPECT_FALSE(i->i_flags & INSTF_BBOX_DIRTY);
    // Image 5.5 lies past sprite 0's 3 frames, so it goes back to 0. Below, 2.9 fits within sprite
    // 1's 10 frames and is kept.
    i->SetSpriteIndex(0);  // 3 frames
    EXPECT_FLOAT_EQ(i->i_imageindex, 0.0f);
    EXPECT_TRUE(i->i_flags & INSTF_BBOX_DIRTY);
    i->i_imageindex = 2.9f;
    i->SetSpriteIndex(1);  // 10 frames
    EXPECT_FLOAT_EQ(i->i_imageindex, 2.9f);
    EXPECT_EQ(i->GetImageNumber(), 10);
    // ThreeFrameSprite refuses index 7, which counts as 0 frames, so even 2.9 has run out.
    i->SetSpriteIndex(7);  // no such sprite
    EXPECT_FLOAT_EQ(i->i_imageindex, 0.0f);
    EXPECT_EQ(i->GetImageNumber(), 0);
}

TEST_F(CInstanceTest, ScaleAngleKeepTheUntransformedFlag)
{
    MakeObject(0);
    CInstance* i = Spawn(0);
    i->SetImageScaleX(2.0f);
    EXPECT_FALSE(i->i_flags & INSTF_UNTRANSFORMED);
    // The flag is worked out afresh on a write, so going back to scale 1 sets it again; a nonzero
    // angle alone then clears it.
    i->SetImageScaleX(1.0f);
    EXPECT_TRUE(i->i_flags & INSTF_UNTRANSFORMED);
    i->SetImageAngle(90.0f);
    EXPECT_FALSE(i->i_flags & INSTF_UNTRANSFORMED);
}

TEST_F(CInstanceTest, AssignCopiesStateVariablesAndPathButNotPathStart)
{
    MakeObject(0);
    MakeObject(1);
    CInstance* src = Spawn(1, 100300);
    src->i_x = 10;
    src->i_speed = 4;
    src->SetTimer(3, 9);
    src->i_flags |= INSTF_TIMELINE_LOOP;
    SInstancePathState* ps = src->PathState();
    ps->pathIndex = 2;
    ps->pathPosition = 0.5f;
    // Nonzero so that a copied start would show: the copy must still read 0 while the position and
    // timeline speed beside it carry over.
    ps->pathXStart = 64;
    ps->timelineSpeed = 3;
    src->i_layerid = 12;
    RValue* var = src->InternalGetVXVar(100005);
    *var = MakeReal(42.0);

    // Made with another id and another object than the source, so that Assign has both to replace.
    // Object 0 ends with no instances and object 1 with two, the source and the copy.
    CInstance* dst = CInstance::Alloc(0, 0, 1, 0, true);
    instances.push_back(dst);
    dst->Assign(src, true);
    EXPECT_EQ(dst->i_id, 100300);
    EXPECT_EQ(dst->i_object, src->i_object);
    EXPECT_EQ(Object_Lookup(0)->m_Instances.count, 0);
    EXPECT_EQ(Object_Lookup(1)->m_Instances.count, 2);
    EXPECT_FLOAT_EQ(dst->i_x, 10.0f);
    EXPECT_FLOAT_EQ(dst->i_speed, 4.0f);
    EXPECT_EQ(dst->GetTimer(3), 9);
    EXPECT_EQ(dst->i_flags, src->i_flags);
    ASSERT_NE(dst->i_pathstate, nullptr);
    EXPECT_EQ(dst->i_pathstate->pathIndex, 2);
    EXPECT_FLOAT_EQ(dst->i_pathstate->pathPosition, 0.5f);
    EXPECT_FLOAT_EQ(dst->i_pathstate->pathXStart, 0.0f);
    EXPECT_FLOAT_EQ(dst->i_pathstate->timelineSpeed, 3.0f);
    EXPECT_EQ(dst->i_layerid, 12);
    RValue* copied = dst->InternalReadVXVar(100005);
    ASSERT_NE(copied, nullptr);
    EXPECT_DOUBLE_EQ(copied->val, 42.0);
}

TEST_F(CInstanceTest, CollectorFreeDisconnectsAndReleasesTheSlot)
{
    MakeObject(0);
    // Not pushed on instances: the test frees it itself, and TearDown would delete it a second
    // time.
    CInstance* i = CInstance::Alloc(0, 0, 100400, 0, true);
    i->SetID(100400, true);
    room.AddActive(i);
    room.RemoveActive(i);
    i->ChangeObjectIndex(0);
    i->Deactivate();
    // Read before the free, since the instance may not be touched afterwards.
    int slot = i->m_tableIndex;
    VXObjectBase::Free(i, false);
    EXPECT_EQ(g_slotObjects.Get(slot), nullptr);
    EXPECT_EQ(Object_Lookup(0)->m_Instances.count, 0);
    EXPECT_EQ(Object_Lookup(0)->m_InstancesRecursive.count, 0);
    EXPECT_EQ(g_InstanceChangeArray.count, 0);
    EXPECT_EQ(g_InstanceActivateDeactive.count, 0);
    EXPECT_EQ(CInstance::Find(100400), nullptr);
}

// The free thread runs ThreadFree: everything it would need of the engine tables was done on the
// main thread by PreFree, so ThreadFree leaves the id map and the change lists alone (here a
// stale entry another thread could be changing stays untouched).
TEST_F(CInstanceTest, ThreadFreeLeavesTheEngineTablesToPreFree)
{
    MakeObject(0);
    CInstance* i = CInstance::Alloc(0, 0, 100401, 0, true);
    i->SetID(100401, true);
    i->Deactivate();
    VXObjectBase::PreFree(i);
    EXPECT_EQ(CInstance::Find(100401), nullptr);
    EXPECT_EQ(g_InstanceActivateDeactive.count, 0);
    EXPECT_EQ(Object_Lookup(0)->m_Instances.count, 0);

    // Planted after PreFree has emptied the lists. If ThreadFree searched them it would remove
    // this entry, and the count would drop from 1 to 0.
    g_InstanceChangeDepth.Append(i);
    GCContext ctx;
    g_slotObjects.releaseSlot(i->m_tableIndex);  // as the sweep does on the main thread
    i->m_tableIndex = -1;
    i->ThreadFree(false, &ctx);
    EXPECT_EQ(g_InstanceChangeDepth.count, 1);
    // The entry still points at the freed instance, so it is dropped by hand before anything can
    // follow it.
    g_InstanceChangeDepth.count = 0;
}

}  // namespace

namespace {

TEST_F(CInstanceTest, DumpPrintsTheFieldsInOneColumn)
{
    MakeObject(0);
    CInstance* i = Spawn(0, 100777);
    i->SetTimer(10, 4);
    i->Dump(&console);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // dump begins with these three lines.
    EXPECT_EQ(console.text.rfind("i_id                   = 100777\ni_spriteindex          = -1(<undefined>)\n"
                                 "i_imageindex           = 0.000000\n",
                                 0),
              0u)
        << console.text;
    EXPECT_NE(console.text.find("i_timer[0]           = -1\n"), std::string::npos);
    // The gap after the bracket is a fixed width, so the equals sign stands one place further
    // right for timer 10 than for timer 0.
    EXPECT_NE(console.text.find("i_timer[10]           = 4\n"), std::string::npos);
    EXPECT_NE(console.text.find("i_gravitydir           = 270.000000\n"), std::string::npos);
}

}  // namespace
