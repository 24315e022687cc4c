// labels: instances
// links: vx_gamedata_writer
#include "instance_fixture.h"
#include "objt_body.h"
#include "tools/gamedata/manifest.h"

namespace {

// Builds small object tables and checks what parent links do to them: ancestors' events folded
// into children, cycles cut, instance lists that include descendants, and lookups by name and
// index. Most tests make objects and events first and then call PatchParents, because inherited
// events and m_pParent are there to be read only once it has run. The later tests hand OBJT chunks
// to Object_Load instead, which links the parents itself, and read the finished table back.
// Failures are recognised by the return value together with the text in console.
class ObjectTest : public InstanceTest {};

TEST_F(ObjectTest, NearestAncestorEventIsFoldedInWithItsDefiningOwner)
{
    // P defines step and create; K (child of P) redefines step; G (child of K) defines nothing.
    MakeObject(0, -1, "P");
    MakeObject(1, 0, "K");
    MakeObject(2, 1, "G");
    CEvent* pStep = Define(0, ev_step, 0);
    CEvent* pCreate = Define(0, ev_create, 0);
    CEvent* kStep = Define(1, ev_step, 0);
    ASSERT_TRUE(PatchParents());

    CObjectKV* k = Object_Lookup(1);
    CObjectKV* g = Object_Lookup(2);
    EXPECT_EQ(k->GetEventRecursive(ev_step, 0), kStep);
    // Events are compared by pointer, so an inherited event has to be the ancestor's own CEvent
    // and not a copy of it.
    EXPECT_EQ(k->GetEventRecursive(ev_create, 0), pCreate);
    EXPECT_EQ(g->GetEventRecursive(ev_step, 0), kStep);
    EXPECT_EQ(g->GetEventRecursive(ev_create, 0)->m_owner, 0);
    // The direct lookup sees an object's own events only. G defines none, so it gets null here
    // although the recursive lookup above finds K's step.
    EXPECT_EQ(g->GetEventDirect(ev_step, 0), nullptr);
    EXPECT_EQ(Object_Lookup(0)->GetEventRecursive(ev_step, 0), pStep);
    // -7 is no object index, so the checks on owner show that Find_Event wrote it in both cases.
    int owner = -7;
    EXPECT_EQ(Find_Event(2, ev_step, 0, owner), kStep);
    EXPECT_EQ(owner, 1);
    owner = -7;
    EXPECT_EQ(Find_Event(2, ev_draw, 0, owner), nullptr);
    // When no event is found, owner comes back as the object that was asked about, here 2.
    EXPECT_EQ(owner, 2);
    // m_pChildren holds direct children only: K counts, while G, a child of K, does not.
    EXPECT_EQ(Object_Lookup(0)->m_pChildren->GetUsedCount(), 1);
}

TEST_F(ObjectTest, CollisionEventsSpreadToDescendantsUnlessMoreSpecific)
{
    // A collides with X; X has children Y and Z; Z has child W. A also collides with Z.
    MakeObject(0, -1, "A");
    MakeObject(1, -1, "X");
    MakeObject(2, 1, "Y");
    MakeObject(3, 1, "Z");
    MakeObject(4, 3, "W");
    // The subtype of a collision event is the index of the other object, so this one is for
    // hitting object 1, X.
    CEvent* withX = Define(0, ev_collision, 1);
    CEvent* withZ = Define(0, ev_collision, 3);
    ASSERT_TRUE(PatchParents());

    CObjectKV* a = Object_Lookup(0);
    EXPECT_EQ(a->GetEventRecursive(ev_collision, 1), withX);
    EXPECT_EQ(a->GetEventRecursive(ev_collision, 2), withX);
    EXPECT_EQ(a->GetEventRecursive(ev_collision, 3), withZ);
    // W (4) descends from both X and Z. The nearer ancestor decides, so it takes the event for Z
    // (3) and not the one for X (1).
    EXPECT_EQ(a->GetEventRecursive(ev_collision, 4), withZ);
    EXPECT_EQ(a->GetEventRecursive(ev_collision, 4)->m_owner, 0);
}

TEST_F(ObjectTest, CollisionEventsReachAChildOfTheCollidingObjectToo)
{
    // B (child of A) inherits A's collision with X and its expansion to X's child Y.
    MakeObject(0, -1, "A");
    MakeObject(1, 0, "B");
    MakeObject(2, -1, "X");
    MakeObject(3, 2, "Y");
    CEvent* withX = Define(0, ev_collision, 2);
    ASSERT_TRUE(PatchParents());
    EXPECT_EQ(Object_Lookup(1)->GetEventRecursive(ev_collision, 2), withX);
    // Two inheritances meet here: object 1 has the event through its parent 0, and subtype 3 has
    // it through its parent 2. Neither pair was defined directly.
    EXPECT_EQ(Object_Lookup(1)->GetEventRecursive(ev_collision, 3), withX);
}

TEST_F(ObjectTest, ParentCycleIsRefusedAndCutSoNoWalkLoops)
{
    // 0 -> 1 -> 2 -> 0, and 3 hangs below the cycle.
    MakeObject(0, 2, "A");
    MakeObject(1, 0, "B");
    MakeObject(2, 1, "C");
    MakeObject(3, 2, "D");
    Define(0, ev_step, 0);
    EXPECT_FALSE(PatchParents());
    EXPECT_NE(console.text.find("parent chain forms a cycle"), std::string::npos) << console.text;
    // Which of the three links gets cut is left open. Each comparison adds 0 or 1, so the sum of 1
    // says that exactly one object lost its parent and the other two links stayed.
    int parentless = 0;
    for (int i = 0; i < 3; ++i) parentless += Object_Lookup(i)->m_parentIndex == -1;
    EXPECT_EQ(parentless, 1);
    // Every walk by parent index now ends.
    EXPECT_FALSE(Object_Lookup(3)->IsDecendentOf(99));
    // Object 3 is not part of the cycle, so its own link to 2 survives whichever link was cut.
    EXPECT_TRUE(Object_Lookup(3)->IsDecendentOf(2));
    CInstance* d = Spawn(3);
    EXPECT_EQ(d->i_object, Object_Lookup(3));
}

TEST_F(ObjectTest, SelfParentIsACycle)
{
    MakeObject(0, 0, "Self");
    EXPECT_FALSE(PatchParents());
    EXPECT_EQ(Object_Lookup(0)->m_parentIndex, -1);
    EXPECT_EQ(Object_Lookup(0)->m_pParent, nullptr);
}

TEST_F(ObjectTest, ParentOutsideRangeOrMissingLeavesNoPointer)
{
    // Neither 100000 nor 7 is an object here. Unlike a cycle, this does not make PatchParents
    // fail: the index is kept as given and only the pointer stays null, so code must test
    // m_pParent and not infer it from m_parentIndex.
    MakeObject(0, 100000, "Far");
    MakeObject(1, 7, "Missing");
    EXPECT_TRUE(PatchParents());
    EXPECT_EQ(Object_Lookup(0)->m_pParent, nullptr);
    EXPECT_EQ(Object_Lookup(0)->m_parentIndex, 100000);
    EXPECT_EQ(Object_Lookup(1)->m_pParent, nullptr);
}

TEST_F(ObjectTest, WithDescendantsListsFollowAddAndRemoveThroughThreeLevels)
{
    MakeObject(0);
    MakeObject(1, 0);
    MakeObject(2, 1);
    ASSERT_TRUE(PatchParents());
    CInstance* a = Spawn(0);
    CInstance* b = Spawn(1);
    CInstance* c = Spawn(2);
    EXPECT_EQ(Object_Lookup(0)->m_Instances.count, 1);
    // The recursive list counts an object's own instances and those of all its descendants: 1 + 1
    // + 1 for object 0, 1 + 1 for object 1.
    EXPECT_EQ(Object_Lookup(0)->m_InstancesRecursive.count, 3);
    EXPECT_EQ(Object_Lookup(1)->m_InstancesRecursive.count, 2);
    EXPECT_EQ(Object_Lookup(2)->m_InstancesRecursive.count, 1);
    // Removing b must reach its own object's two lists and the recursive list of object 0, which
    // drops from 3 to 2. Object 2 lies below and is not concerned.
    Forget(b);
    EXPECT_EQ(Object_Lookup(0)->m_InstancesRecursive.count, 2);
    EXPECT_EQ(Object_Lookup(1)->m_InstancesRecursive.count, 1);
    EXPECT_EQ(Object_Lookup(1)->m_Instances.count, 0);
    // Taking out the middle node leaves a and c as head and tail, in the order they were spawned.
    EXPECT_EQ(Object_Lookup(0)->m_InstancesRecursive.head->inst, a);
    EXPECT_EQ(Object_Lookup(0)->m_InstancesRecursive.tail->inst, c);
}

TEST_F(ObjectTest, TableLookupsAndTheInternalObject)
{
    MakeObject(0, -1, "first");
    MakeObject(513, -1, "same-bucket");  // 513 AND 511 = 1
    MakeObject(1, -1, "second");
    CreateDummyObject();
    // The internal object goes one past the highest index in use, 513 + 1, and not at the number
    // of objects, which is 3. Its name is built from that index.
    EXPECT_EQ(g_DummyObjectIndex, 514);
    EXPECT_EQ(Object_Find("second"), 1);
    EXPECT_EQ(Object_Find("same-bucket"), 513);
    EXPECT_EQ(Object_Find("nothing"), -1);
    EXPECT_EQ(Object_Find("__VXInternalObject__514"), 514);
    EXPECT_STREQ(Object_Name(-1), "<undefined>");
    EXPECT_STREQ(Object_Name(513), "same-bucket");
    // Objects 513 and 1 share a bucket, so deleting one must leave the other reachable.
    EXPECT_TRUE(Object_Delete(513));
    EXPECT_FALSE(Object_Exists(513));
    EXPECT_TRUE(Object_Exists(1));
}

TEST_F(ObjectTest, ClearParentEventsKeepsOnlyOwnEvents)
{
    MakeObject(0);
    MakeObject(1, 0);
    Define(0, ev_step, 0);
    CEvent* own = Define(1, ev_draw, 0);
    ASSERT_TRUE(PatchParents());
    CObjectKV* k = Object_Lookup(1);
    // Without this check the test would also pass if the step event had never been folded in.
    ASSERT_TRUE(k->HasEventRecursive(ev_step, 0));
    k->ClearParentEvents();
    EXPECT_FALSE(k->HasEventRecursive(ev_step, 0));
    EXPECT_EQ(k->GetEventRecursive(ev_draw, 0), own);
}

// What must be in the object after loading at a given version. The record written is the same for
// each case, so differences come from the version alone.
struct VersionCase {
    int version;
    bool physics;
    float friction;
    bool awake;
    bool kinematic;
};

class ObjtVersionTest : public InstanceTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ObjtVersionTest, RecordIsReadByFormatVersion)
{
    const VersionCase& c = GetParam();
    // The reader goes by this global, so it is set before the load and to the same version the
    // file is written in.
    g_GameFormatVersion = c.version;
    g_fVXC = true;
    gamedata::ObjectRecord parent;
    parent.name = "parent";
    parent.events = {{ev_step, 0, 42}, {ev_alarm, 3, 7}};
    // An absent record still takes up its slot. That is why the child is object 2, index 1 does
    // not exist, and the internal object lands on 3.
    gamedata::ObjectRecord gap;
    gap.present = false;
    gamedata::ObjectRecord child;
    child.name = "child";
    child.sprite = 5;
    child.visible = false;
    child.solid = true;
    child.depth = -20;
    child.persistent = true;
    child.parent = 0;
    child.mask = 4;
    child.usesPhysics = true;
    child.shape = 2;
    child.friction = 0.7f;
    child.awake = false;
    child.kinematic = true;
    child.points = {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}};
    child.events = {{ev_create, 0, 9}, {ev_create, 0, 11}, {ev_draw, 64, -1}};
    ObjtFile file({parent, gap, child}, c.version);

    ASSERT_TRUE(Object_Load(file.Body(), file.bodySize, file.File()));
    g_fVXC = false;
    EXPECT_EQ(g_DummyObjectIndex, 3);
    EXPECT_FALSE(Object_Exists(1));
    CObjectKV* o = Object_Lookup(2);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->m_pName, "child");
    EXPECT_EQ(o->m_spriteIndex, 5);
    // Only these three flags are masked out and compared, so other bits in m_flags do not disturb
    // the test.
    EXPECT_EQ(o->m_flags & (OBJFLAG_SOLID | OBJFLAG_VISIBLE | OBJFLAG_PERSISTENT), OBJFLAG_SOLID | OBJFLAG_PERSISTENT);
    EXPECT_EQ(o->m_depth, -20);
    EXPECT_EQ(o->m_maskIndex, 4);
    // No PatchParents call is made here: Object_Load has already set the parent pointer and folded
    // in the parent's events, as the recursive lookups below rely on.
    EXPECT_EQ(o->m_pParent, Object_Lookup(0));
    EXPECT_EQ(o->m_usesPhysics, c.physics);
    EXPECT_EQ(o->m_shapePointCount, c.physics ? 3 : 0);
    if (c.physics) {
        EXPECT_EQ(o->m_collisionShape, 2);
        // The points are stored flat as x, y, x, y, so three points give six floats and index 5 is
        // the y of the third.
        EXPECT_FLOAT_EQ(o->m_pShapePoints[5], 6.0f);
    }
    EXPECT_FLOAT_EQ(o->m_friction, c.friction);
    EXPECT_EQ(o->m_awake, c.awake);
    EXPECT_EQ(o->m_kinematic, c.kinematic);
    // A later entry with the same key replaces the earlier one.
    EXPECT_EQ(o->GetEventDirect(ev_create, 0)->m_codeIndex, 11);
    EXPECT_EQ(o->GetEventDirect(ev_draw, 64)->m_codeIndex, -1);
    EXPECT_EQ(o->GetEventRecursive(ev_step, 0)->m_codeIndex, 42);
    EXPECT_EQ(o->GetEventRecursive(ev_alarm, 3)->m_owner, 0);
}

// The cases sit on both sides of each change. Version 5 yields no physics at all. Versions 6 and 8
// have physics but hold 0.2, true and false where the record says 0.7, false and true. From 9 the
// record's own values arrive.
INSTANTIATE_TEST_SUITE_P(Versions, ObjtVersionTest,
                         ::testing::Values(VersionCase{5, false, 0.0f, false, false},
                                           VersionCase{6, true, 0.2f, true, false},
                                           VersionCase{8, true, 0.2f, true, false},
                                           VersionCase{9, true, 0.7f, false, true}));

TEST_F(ObjectTest, ChunkWithAParentCycleIsRefused)
{
    gamedata::ObjectRecord a, b;
    a.name = "a";
    // Each object names the other as its parent. The refusal by the parent check makes the whole
    // load return false.
    a.parent = 1;
    b.name = "b";
    b.parent = 0;
    ObjtFile file({a, b}, 9);
    EXPECT_FALSE(Object_Load(file.Body(), file.bodySize, file.File()));
    EXPECT_NE(console.text.find("parent chain forms a cycle"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ObjectTest, ManifestObjectsReachTheReaderWithTheirCodeIndices)
{
    // An event's code index is the position of its function in the "functions" list, so the step
    // event gets 1. The null entry leaves a gap at index 1, and the last event names no function.
    const char* json = R"({
      "functions": ["kvl_GlobalScript_main", "kvl_Object_obj_Step_0"],
      "chunks": [
        {"tag": "GEN8", "version": 15, "project": "game"},
        {"tag": "OBJT", "objects": [
          {"name": "base", "events": [{"type": 3, "subtype": 0, "function": "kvl_Object_obj_Step_0"}]},
          null,
          {"name": "derived", "parent": 0, "depth": 5, "events": [{"type": 7, "subtype": 10}]}]}
      ]})";
    gamedata::Manifest m;
    std::string error;
    ASSERT_TRUE(gamedata::ParseManifest(json, ".", m, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(gamedata::BuildGameData(m, bytes, error)) << error;
    // The walk starts after the 8 bytes of the file header, and a chunk's length does not include
    // its own 8-byte header. A body can therefore never start at 0, which lets 0 mean that no OBJT
    // chunk was found.
    uint32_t at = 8, body = 0, size = 0;
    while (at + 8 <= bytes.size()) {
        uint32_t tag, len;
        std::memcpy(&tag, &bytes[at], 4);
        std::memcpy(&len, &bytes[at + 4], 4);
        if (tag == gamedata::Tag("OBJT")) {
            body = at + 8;
            size = len;
            break;
        }
        at += 8 + len;
    }
    ASSERT_NE(body, 0u);
    g_fVXC = true;
    EXPECT_TRUE(Object_Load(bytes.data() + body, size, bytes.data()));
    g_fVXC = false;
    CObjectKV* derived = Object_Lookup(2);
    ASSERT_NE(derived, nullptr);
    EXPECT_STREQ(derived->m_pName, "derived");
    EXPECT_EQ(derived->m_depth, 5);
    EXPECT_EQ(derived->GetEventRecursive(ev_step, 0)->m_codeIndex, 1);
    EXPECT_EQ(derived->GetEventRecursive(ev_step, 0)->m_owner, 0);
    // An event without a function is still loaded as an event, only with a null m_code.
    EXPECT_EQ(derived->GetEventDirect(ev_other, 10)->m_code, nullptr);
    EXPECT_FALSE(Object_Exists(1));
    Code_FreeEntries();
}

}  // namespace
