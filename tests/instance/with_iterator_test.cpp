// labels: core instance instances
#include <gtest/gtest.h>

#include "tests/core/calls_world.h"

#include <vector>

#include "runner/core/error.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/core/with_iterator.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_chunks.h"
#include "runner/instance/object.h"
#include "runner/instance/room_instances.h"

namespace {

// Called for its effect while the statics initialise; nothing reads the flag afterwards.
const bool s_iteratorWorld = vx_test::FileEnvironment<CallsWorld>(__FILE__);

// A room with a parent object and a child object: two parents and two children.
class WithRoom : public ::testing::Test {
protected:
    SRoomInstances room;
    std::vector<CInstance*> inst;
    VXObjectBase* self = nullptr;
    VXObjectBase* other = nullptr;

    // Object 1 is the child of object 0 and object 2 stays without instances. The spawns alternate
    // objects, so inst[0] and inst[2] belong to the parent, inst[1] and inst[3] to the child. The
    // tests' expected orders rest on this layout.
    void SetUp() override
    {
        Instance_InstallHooks();
        g_pRunInstances = &room;
        FINALIZE_Object_Main();
        Object_Init();
        const char* names[] = {"obj_parent", "obj_child", "obj_lone"};
        for (int i = 0; i < 3; ++i) {
            CObjectKV* o = new CObjectKV(i);
            o->SetName(names[i]);
            o->m_parentIndex = i == 1 ? 0 : -1;
            Object_Insert(o);
        }
        PatchParents();
        Spawn(100001, 0);
        Spawn(100002, 1);
        Spawn(100003, 0);
        Spawn(100004, 1);
        self = inst[0];
        other = inst[1];
    }
    // Each instance leaves the room's list before it is deleted, so the list holds no freed
    // pointer. The two pending lists are globals to which a test may have appended these same
    // instances, so they are emptied before the next test.
    void TearDown() override
    {
        for (CInstance* i : inst) {
            room.RemoveActive(i);
            delete i;
        }
        g_InstanceChangeArray.Clear();
        g_InstanceActivateDeactive.Clear();
        g_pRunInstances = nullptr;
        FINALIZE_Object_Main();
        FINALIZE_Instance_Class();
    }

    // The fixture owns what it spawns through inst, and the index there is the creation order.
    CInstance* Spawn(int id, int object)
    {
        CInstance* i = CInstance::Alloc(0.0f, 0.0f, id, object, true);
        i->SetID(id, true);
        room.AddActive(i);
        inst.push_back(i);
        return i;
    }

    // Runs a with statement and answers the selves of its passes, checking other and the
    // restoration of self and other.
    std::vector<VXObjectBase*> Passes(const RValue& target, int* result = nullptr)
    {
        // The iterator works on the fixture's own self and other through their addresses, so the
        // values from before are kept here for the comparison at the end.
        VXObjectBase* s0 = self;
        VXObjectBase* o0 = other;
        std::vector<VXObjectBase*> seen;
        SWithIterator it;
        int n = VXKVL_NewWithIterator(&it, &self, &other, target);
        if (result) *result = n;
        // A positive count means that self already stands at the first pass, hence do-while: the
        // next call moves to the second pass or ends the loop. With 0 or -1 the body is skipped,
        // but the iterator is still deleted.
        if (n > 0) {
            do {
                seen.push_back(self);
                if (target.kind != VALUE_REAL || target.val != -2) {
                    EXPECT_EQ(other, s0);
                }
                // A bogus address that is never dereferenced here. The following pass and the
                // final restoration must both come from what the iterator has stored, not from the
                // current self.
                self = reinterpret_cast<VXObjectBase*>(0x99);  // the body may change self
            } while (VXKVL_WithIteratorNext(&it, &self));
        }
        VXKVL_DeleteWithIterator(&it, &self, &other);
        EXPECT_EQ(self, s0);
        EXPECT_EQ(other, o0);
        return seen;
    }
};

TEST_F(WithRoom, SimpleTargets)
{
    using V = std::vector<VXObjectBase*>;
    int n = 0;
    EXPECT_EQ(Passes(MakeReal(-1), &n), V{inst[0]});
    EXPECT_EQ(Passes(MakeReal(-6)), V{inst[0]});
    // with (other): self becomes the previous other and other the previous self.
    {
        VXObjectBase* s0 = self;
        SWithIterator it;
        ASSERT_EQ(VXKVL_NewWithIterator(&it, &self, &other, MakeReal(-2)), 1);
        EXPECT_EQ(self, inst[1]);
        EXPECT_EQ(other, s0);
        // The first call already reports the end, because creating the iterator entered the only
        // pass.
        EXPECT_FALSE(VXKVL_WithIteratorNext(&it, &self));
        VXKVL_DeleteWithIterator(&it, &self, &other);
    }
    // These targets run no pass either, but are told apart from an empty selection by -1 instead
    // of 0.
    for (double t : {-4.0, -5.0, -7.0}) {
        EXPECT_TRUE(Passes(MakeReal(t), &n).empty());
        EXPECT_EQ(n, -1) << t;
    }
    for (double t : {-8.0, -9.0, -100.0}) {
        EXPECT_TRUE(Passes(MakeReal(t), &n).empty());
        EXPECT_EQ(n, 0) << t;
    }
    // A number can also be an instance id, in any of the numeric kinds: 100003 is the third spawn,
    // inst[2]. An id that no instance has gives 0 passes, not an error.
    EXPECT_EQ(Passes(MakeInt32(100003)), V{inst[2]});
    EXPECT_EQ(Passes(MakeInt64(100003)), V{inst[2]});
    EXPECT_TRUE(Passes(MakeReal(100099), &n).empty());
    EXPECT_EQ(n, 0);
    // A struct value gives one pass with that struct.
    RValue st = MakeUndefined();
    VXSetInstance(&st);
    EXPECT_EQ(Passes(st), V{st.pObj});
}

TEST_F(WithRoom, AllAndObjectTargetsRunLastFirst)
{
    using V = std::vector<VXObjectBase*>;
    EXPECT_EQ(Passes(MakeReal(-3)), (V{inst[3], inst[2], inst[1], inst[0]}));
    // An object visits its descendants' instances too, in creation order, last first.
    EXPECT_EQ(Passes(MakeReal(0)), (V{inst[3], inst[2], inst[1], inst[0]}));
    // Descent goes downwards only: the child object yields its own two instances and none of the
    // parent's.
    EXPECT_EQ(Passes(MakeReal(1)), (V{inst[3], inst[1]}));
    int n = 7;
    EXPECT_TRUE(Passes(MakeReal(2), &n).empty());  // no instances
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(Passes(MakeReal(50), &n).empty());  // no such object
    EXPECT_EQ(n, 0);
    // Strings are read as numbers.
    RValue s = MakeUndefined();
    // The text "1" must select the same instances as the real 1 above. The value holds a string,
    // so it is freed at the end.
    VXCreateString(&s, "1");
    EXPECT_EQ(Passes(s), (V{inst[3], inst[1]}));
    FREE_RValue(&s);
}

TEST_F(WithRoom, InactiveInstancesAndPendingChanges)
{
    using V = std::vector<VXObjectBase*>;
    // Both instances stay in the room's active list and only their flags change, so the iterator
    // itself has to skip them, for a single id as well as for all.
    inst[2]->i_flags |= INSTF_DEACTIVATED;
    inst[3]->i_flags |= INSTF_DESTROYED;
    int n = 5;
    EXPECT_TRUE(Passes(MakeReal(100003), &n).empty());
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Passes(MakeReal(-3)), (V{inst[1], inst[0]}));
    // inst[0] waits for an object change: listed twice, visited once, at the tail.
    g_InstanceChangeArray.Append(inst[0]);
    // The captured list ends as inst[1], inst[0] because the pending entry replaces the earlier
    // one, and running it last first gives inst[0], then inst[1]. The pending inst[1] is of the
    // child object, so it adds nothing for object 0 and keeps its ordinary place.
    g_InstanceChangeArray.Append(inst[1]);
    EXPECT_EQ(Passes(MakeReal(0)), (V{inst[0], inst[1]}));
    // The pending lists add only instances of exactly that object.
    g_InstanceActivateDeactive.Append(inst[1]);
    // By now inst[1] is in the object's own list and in both pending lists, and still gets a
    // single pass. The destroyed inst[3] stays out.
    EXPECT_EQ(Passes(MakeReal(1)), (V{inst[1]}));
}

TEST_F(WithRoom, CapturedSetIgnoresChangesMadeByTheBody)
{
    SWithIterator it;
    ASSERT_EQ(VXKVL_NewWithIterator(&it, &self, &other, MakeReal(1)), 2);
    Spawn(100005, 1);
    // Starts at 1 since the first pass began when the iterator was made. The instance spawned just
    // before would make it 3 if the set were read live.
    int passes = 1;
    while (VXKVL_WithIteratorNext(&it, &self)) ++passes;
    EXPECT_EQ(passes, 2);
    VXKVL_DeleteWithIterator(&it, &self, &other);
}

TEST_F(WithRoom, UnsuitableTargetsRaise)
{
    RValue arr = MakeUndefined();
    // Only the kind is set, with no array behind it, so the target has to be refused by its kind
    // alone.
    arr.kind = VALUE_ARRAY;
    RValue bad[] = {arr, MakeUndefined(), RValue{{0}, 0, VALUE_NULL}, RValue{{0}, 0, VALUE_PTR},
                    RValue{{0}, 0, VALUE_ITERATOR}};
    for (RValue& t : bad) {
        SWithIterator it;
        try {
            VXKVL_NewWithIterator(&it, &self, &other, t);
            ADD_FAILURE() << "kind " << t.kind;
        } catch (const VXKVLException& e) {
            EXPECT_STREQ(e.what(), "invalid with reference");
        }
    }
}

TEST_F(WithRoom, SelfAndOtherComeBackWhenTheBodyThrows)
{
    VXObjectBase* s0 = self;
    VXObjectBase* o0 = other;
    try {
        // Declared inside the try block so that unwinding destroys it before the checks. No delete
        // call is reached, so its destruction has to put self and other back.
        SWithIterator it;
        ASSERT_EQ(VXKVL_NewWithIterator(&it, &self, &other, MakeReal(0)), 4);
        // Moves on to inst[2], so that self differs from the saved inst[0] when the error is
        // raised; other is inst[0] instead of inst[1].
        VXKVL_WithIteratorNext(&it, &self);
        VXError("body failed");
    } catch (const VXKVLException&) {
    }
    EXPECT_EQ(self, s0);
    EXPECT_EQ(other, o0);
}

}  // namespace
