// labels: core
#include "runner/core/object_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/default_hooks.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_table.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"

namespace {

// Built by appending: GCC 12 warns falsely on "literal" + std::string at -O2.
std::string Numbered(const char* prefix, int i)
{
    // Numbered("k", 3) gives "k3".
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

// Objects made here are freed at the end of each test so the pools do not carry state across.
class ObjectBase : public ::testing::Test {
protected:
    void SetUp() override { Code_Variable_Init(0, 0); }
    void TearDown() override
    {
        // An object a test has already freed has index -1 and is skipped. A recycled object is
        // listed twice in m_made: the first pass frees it and sets the index to -1, the second
        // passes over it. Reading the index of a freed object works because pooled kinds keep
        // their memory, so an object of a kind that Free deletes must not be both listed here and
        // freed by the test.
        for (VXObjectBase* o : m_made)
            if (o->m_tableIndex != -1) VXObjectBase::Free(o, false);
        // Comes after the loop, because Free puts objects of the pooled kinds on their free lists.
        VXObjectBase::FreeAll();
    }
    VXObjectBase* Make(int kind = OBJKIND_STRUCT, int newValueKind = VALUE_UNDEFINED)
    {
        VXObjectBase* o = VXObjectBase::Alloc(0, newValueKind, kind, false);
        m_made.push_back(o);
        return o;
    }
    // Registers the name if it is new, so it always yields a usable id.
    // Code_Variable_Find_Slot_From_Name is the lookup that answers -1 for an unknown name.
    static int Id(const char* name) { return Code_Variable_FindAlloc_Slot_From_Name(nullptr, name); }
    std::vector<VXObjectBase*> m_made;
};

// These two give the hook fields a non-null value, so that the recycling tests can see the fields
// go back to null.
void FakeGetOwn(VXObjectBase*, RValue* result, const char*) { *result = MakeReal(42); }
int FakeDefine(VXObjectBase*, const char*, RValue*, bool) { return 0; }

}  // namespace

TEST_F(ObjectBase, VariablesByIdKeepTheirCellAddress)
{
    VXObjectBase* o = Make();
    EXPECT_EQ(o->InternalReadVXVar(Id("a")), nullptr);
    ASSERT_NE(o->m_valueMap, nullptr);  // the read made an empty map, no cell
    EXPECT_EQ(o->m_valueMap->GetUsedCount(), 0);
    RValue* a = o->InternalGetVXVar(Id("a"));
    EXPECT_EQ(a->kind, VALUE_UNDEFINED);
    *a = MakeReal(1.5);
    // Two hundred more cells make the map grow well past its first size. The pointers collected
    // here must still match afterwards, which is what lets callers hold an RValue* while other
    // variables are added.
    std::vector<RValue*> cells;
    for (int i = 0; i < 200; ++i) cells.push_back(o->InternalGetVXVar(VARIABLE_ID_BASE + 1000 + i));
    EXPECT_EQ(o->InternalGetVXVar(Id("a")), a);
    EXPECT_EQ(o->InternalReadVXVar(Id("a"))->val, 1.5);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(o->InternalGetVXVar(VARIABLE_ID_BASE + 1000 + i), cells[i]);
}

TEST_F(ObjectBase, NewCellsTakeTheObjectsNewValueKind)
{
    // An unset cell exists in the map but does not count as a value: HasValue turns true when
    // something is written to it, even a 0.
    VXObjectBase* unsetKind = Make(OBJKIND_STRUCT, VALUE_UNSET);
    EXPECT_EQ(unsetKind->InternalGetVXVar(Id("v"))->kind, VALUE_UNSET);
    EXPECT_FALSE(unsetKind->HasValue("v"));
    *unsetKind->InternalGetVXVar(Id("v")) = MakeReal(0);
    EXPECT_TRUE(unsetKind->HasValue("v"));
}

TEST_F(ObjectBase, ByNameLookupsCreateOnlyWhatTheyPromise)
{
    VXObjectBase* o = Make();
    EXPECT_EQ(o->FindValue("never_seen"), nullptr);
    // Asked after FindValue on purpose: -1 here shows that the failed lookup did not register the
    // name either.
    EXPECT_EQ(Code_Variable_Find_Slot_From_Name(nullptr, "never_seen"), -1);
    EXPECT_FALSE(o->HasValue("never_seen"));
    RValue* v = o->FindOrAllocValue("fresh");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind, VALUE_UNDEFINED);
    EXPECT_EQ(o->FindValue("fresh"), v);
    // A known name that another object lacks gets an undefined cell there.
    VXObjectBase* other = Make();
    // So a null from FindValue means that the name itself is unknown, not that this object lacks
    // the variable.
    RValue* w = other->FindValue("fresh");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w, v);
    EXPECT_EQ(w->kind, VALUE_UNDEFINED);
}

TEST_F(ObjectBase, AddFamilyStoresKindPayloadAndFlags)
{
    VXObjectBase* o = Make();
    VXObjectBase* target = Make();
    int dummy = 0;
    o->Add("b_true", true, 7);
    o->Add("b_false", false, 1);
    o->Add("i", 3, 2);
    o->Add("d", 2.25, 4);
    // 1LL << 40 does not fit in 32 bits, so a payload cut down to an int on the way would show in
    // v64 below.
    o->Add("l", 1LL << 40, 6);
    o->Add("p", static_cast<void*>(&dummy), 0);
    o->Add("o", target, 5);
    o->AddNull("n", 3);
    struct Case {
        const char* name;
        uint32_t kind;
        uint32_t flags;
    } cases[] = {{"b_true", VALUE_BOOL, 7}, {"b_false", VALUE_BOOL, 1}, {"i", VALUE_REAL, 2},   {"d", VALUE_REAL, 4},
                 {"l", VALUE_INT64, 6},     {"p", VALUE_PTR, 0},        {"o", VALUE_OBJECT, 5}, {"n", VALUE_NULL, 3}};
    // The int 3 is expected as VALUE_REAL: plain ints are stored as doubles, and the long long
    // overload is the one that keeps an integer kind.
    for (const Case& c : cases) {
        RValue* v = o->FindValue(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->kind, c.kind) << c.name;
        EXPECT_EQ(v->flags, c.flags) << c.name;
    }
    EXPECT_EQ(o->FindValue("b_true")->val, 1.0);
    EXPECT_EQ(o->FindValue("b_false")->val, 0.0);
    EXPECT_EQ(o->FindValue("i")->val, 3.0);
    EXPECT_EQ(o->FindValue("l")->v64, 1LL << 40);
    EXPECT_EQ(o->FindValue("p")->ptr, &dummy);
    EXPECT_EQ(o->FindValue("o")->pObj, target);
    // The new flags replace the old ones: 2 becomes 1, where merging the two would give 3.
    o->Add("i", 9.5, 1);  // overwrite
    EXPECT_EQ(o->FindValue("i")->val, 9.5);
    EXPECT_EQ(o->FindValue("i")->flags, 1u);
}

TEST_F(ObjectBase, StringsAreCopiedAndReleased)
{
    VXObjectBase* o = Make();
    o->Add("s", "hello", 7);
    RValue* s = o->FindValue("s");
    ASSERT_EQ(KIND_RValue(s), VALUE_STRING);
    EXPECT_STREQ(s->pRefString->get(), "hello");
    EXPECT_EQ(s->flags, 7u);
    RefString* holder = s->pRefString;
    // The count is now 2: the cell in o and this test. Adding the value to copy below shares the
    // same RefString and makes it 3.
    holder->inc();  // keep it alive to watch the count
    VXObjectBase* copy = Make();
    copy->Add("s2", *s, 1);
    EXPECT_EQ(copy->FindValue("s2")->pRefString, holder);
    EXPECT_EQ(holder->count(), 3);
    // Source and destination are the same cell, so references taken and dropped must balance: the
    // count stays at 3 while the flags go from 1 to 2.
    copy->Add("s2", *copy->FindValue("s2"), 2);  // re-adding a variable's own value
    EXPECT_EQ(holder->count(), 3);
    EXPECT_EQ(copy->FindValue("s2")->flags, 2u);
    // Overwriting a string with a number gives up the cell's reference, 3 to 2.
    o->Add("s", 1.0, 7);
    EXPECT_EQ(holder->count(), 2);
    // Freeing the object releases its variables at once, even though the struct itself goes to the
    // pool. What is left is the test's own reference, dropped by the dec below.
    VXObjectBase::Free(copy, false);
    EXPECT_EQ(holder->count(), 1);
    holder->dec();
}

TEST_F(ObjectBase, AddDoesNothingOnANonExtensibleObject)
{
    VXObjectBase* o = Make();
    o->Add("kept", 1.0, 7);
    // From here on Add must neither overwrite an existing variable nor create a new one, whichever
    // overload is used.
    o->m_objFlags &= ~OBJF_EXTENSIBLE;
    EXPECT_FALSE(o->IsExtensible());
    o->Add("kept", 2.0, 7);
    o->Add("added", true, 7);
    o->Add("text", "x", 7);
    o->AddNull("nul", 7);
    EXPECT_EQ(o->FindValue("kept")->val, 1.0);
    // Counted in the map instead of looking up the refused names, since FindValue makes a cell for
    // a name that is already known and would disturb the result.
    EXPECT_EQ(o->m_valueMap->GetUsedCount(), 1);
}

TEST_F(ObjectBase, PrototypeReadsShareAndWritesCopy)
{
    VXObjectBase* proto = Make();
    VXObjectBase* o = Make();
    o->m_protoObject = proto;
    proto->Add("shared", 5.0, 7);
    proto->Add("text", "proto text", 7);
    const int shared = Id("shared"), text = Id("text");
    // InternalReadVXVar looks at the object's own map and does not follow m_protoObject, so it can
    // tell an own cell from an inherited one.
    RValue* protoCell = proto->InternalReadVXVar(shared);
    EXPECT_EQ(o->InternalGetVXVarRef(shared), protoCell);  // read: the prototype's own cell
    // Checked between the read and the write: the inherited read above must not have left a cell
    // in o.
    EXPECT_EQ(o->InternalReadVXVar(shared), nullptr);
    // The L form is for callers about to write. It copies value and flags into a new cell of o, so
    // setting 6.0 through it leaves the prototype at 5.0.
    RValue* own = o->InternalGetVXVarRefL(shared);  // write: a copy in the object
    ASSERT_NE(own, protoCell);
    EXPECT_EQ(own->val, 5.0);
    EXPECT_EQ(own->flags, 7u);
    own->val = 6.0;
    EXPECT_EQ(protoCell->val, 5.0);
    // Now that o has its own cell, it hides the prototype's for reads as well.
    EXPECT_EQ(o->InternalGetVXVarRef(shared), own);
    RValue* ownText = o->InternalGetVXVarRefL(text);
    RValue* protoText = proto->InternalReadVXVar(text);
    // The copy is shallow for strings: both cells point to one RefString, whose count of 2 stands
    // for the prototype and o.
    EXPECT_EQ(ownText->pRefString, protoText->pRefString);
    EXPECT_EQ(protoText->pRefString->count(), 2);
    // Missing everywhere: a cell of the object's own.
    RValue* fresh = o->InternalGetVXVarRef(Id("nowhere"));
    EXPECT_EQ(o->InternalReadVXVar(Id("nowhere")), fresh);
    EXPECT_EQ(proto->InternalReadVXVar(Id("nowhere")), nullptr);
}

TEST_F(ObjectBase, AssignVarsCopiesEveryVariable)
{
    VXObjectBase* src = Make();
    // i & 7 runs through every flag combination from 0 to 7; k13, for example, gets flags 5.
    for (int i = 0; i < 20; ++i) src->Add(Numbered("k", i).c_str(), static_cast<double>(i), i & 7);
    src->Add("name", "text", 7);
    VXObjectBase* dst = Make();
    dst->AssignVars(src);
    // Twenty numbered variables and "name".
    EXPECT_EQ(dst->m_valueMap->GetUsedCount(), 21);
    for (int i = 0; i < 20; ++i) {
        RValue* v = dst->FindValue(Numbered("k", i).c_str());
        // The cells must be separate ones, so that a later write to dst does not reach src.
        ASSERT_NE(v, src->FindValue(Numbered("k", i).c_str()));
        EXPECT_EQ(v->val, i);
        EXPECT_EQ(v->flags, static_cast<uint32_t>(i & 7));
    }
    EXPECT_EQ(dst->FindValue("name")->pRefString->count(), 2);
}

TEST_F(ObjectBase, ARecycledStructIsAFreshObjectWithANewIndex)
{
    VXObjectBase* o = Make();
    // Saved before Free, which sets the field to -1.
    const int oldIndex = o->m_tableIndex;
    ASSERT_GE(oldIndex, 0);
    EXPECT_EQ(g_slotObjects.Get(oldIndex), o);
    o->Add("left_behind", 1.0, 7);
    o->m_classTag = "String";
    o->m_getOwnHook = FakeGetOwn;
    o->m_defineOwnHook = FakeDefine;
    o->m_deleteHook = ObjectBase_DefaultDelete;
    // The prototype stays allocated, so o is the one object this test puts in the pool. The
    // empty-pool check at the end depends on that.
    o->m_protoObject = Make();
    VXObjectBase::Free(o, true);
    EXPECT_EQ(o->m_tableIndex, -1);
    EXPECT_EQ(g_slotObjects.Get(oldIndex), nullptr);
    // Free puts the object at the head of its kind's list, and the next Alloc of that kind takes
    // it from there. Reading o after Free is possible because its memory stays with the pool.
    EXPECT_EQ(VXObjectBase::ms_pFreeList[OBJKIND_STRUCT], o);

    VXObjectBase* again = Make();
    ASSERT_EQ(again, o);  // taken from the pool
    // Not compared with oldIndex: the table hands out the index released last first, so the two
    // may be equal.
    EXPECT_GE(again->m_tableIndex, 0);
    EXPECT_EQ(g_slotObjects.Get(again->m_tableIndex), again);
    // Everything set above must be back to its starting value. A hook or prototype left over from
    // the earlier life would change how lookups on the new object behave.
    EXPECT_EQ(again->m_classTag, nullptr);
    EXPECT_EQ(again->m_getOwnHook, nullptr);
    EXPECT_EQ(again->m_defineOwnHook, nullptr);
    EXPECT_EQ(again->m_deleteHook, nullptr);
    EXPECT_EQ(again->m_protoObject, nullptr);
    EXPECT_EQ(again->m_objFlags, OBJF_EXTENSIBLE);
    ASSERT_NE(again->m_valueMap, nullptr);  // kept, empty
    EXPECT_EQ(again->m_valueMap->GetUsedCount(), 0);
    EXPECT_FALSE(again->HasValue("left_behind"));
    EXPECT_EQ(VXObjectBase::ms_pFreeList[OBJKIND_STRUCT], nullptr);
}

TEST_F(ObjectBase, ObjectsFreedByTheFreeThreadComeBackFreshToo)
{
    VXObjectBase* o = Make(OBJKIND_ACCESSOR);
    o->m_classTag = "Arguments";
    o->m_getOwnHook = FakeGetOwn;
    // The index goes back to the table before the object is handed over, and the field is cleared
    // after the release because the release needs its value.
    g_slotObjects.releaseSlot(o->m_tableIndex);
    o->m_tableIndex = -1;
    VXObjectBase::PreFree(o);
    VXObjectBase::ThreadFree(o, false, nullptr);
    // ThreadFree puts the object on the collector's own list instead of ms_pFreeList. With a
    // single entry, head and tail are the same object.
    ASSERT_EQ(g_pObjectGCFreeList[OBJKIND_ACCESSOR], o);
    EXPECT_EQ(g_pObjectGCFreeListTail[OBJKIND_ACCESSOR], o);
    // The main thread splices the list in front of the pool.
    g_pObjectGCFreeList[OBJKIND_ACCESSOR] = nullptr;
    // Cleared together with the head, so that neither global still points at an object that is
    // about to be handed out again.
    g_pObjectGCFreeListTail[OBJKIND_ACCESSOR] = nullptr;
    VXObjectBase::ms_pFreeList[OBJKIND_ACCESSOR] = o;
    VXObjectBase* again = Make(OBJKIND_ACCESSOR);
    ASSERT_EQ(again, o);
    EXPECT_EQ(again->m_classTag, nullptr);
    EXPECT_EQ(again->m_getOwnHook, nullptr);
}

TEST_F(ObjectBase, MethodObjectsAreDeletedNeverPooled)
{
    // Allocated directly and kept out of m_made: Free deletes this kind, and TearDown would then
    // read the index of a deleted object.
    VXObjectBase* m = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_SCRIPTREF, false);
    // Read now, because m is gone after Free.
    const int index = m->m_tableIndex;
    VXObjectBase::Free(m, false);
    EXPECT_EQ(g_slotObjects.Get(index), nullptr);
    EXPECT_EQ(VXObjectBase::ms_pFreeList[OBJKIND_SCRIPTREF], nullptr);
}

TEST_F(ObjectBase, WeakReferenceListAddAndDetach)
{
    // Only the addresses matter here: the list never looks inside a reference.
    VXObjectBase* o = Make();
    int slots[3];
    auto* r1 = reinterpret_cast<CWeakRef*>(&slots[0]);
    auto* r2 = reinterpret_cast<CWeakRef*>(&slots[1]);
    auto* r3 = reinterpret_cast<CWeakRef*>(&slots[2]);
    o->AddWeakReference(r1);
    o->AddWeakReference(r2);
    o->AddWeakReference(r3);
    // Removal does not keep the order: r1, r2, r3 becomes r3, r2. A position in the list is
    // therefore not stable across a detach.
    o->DetachWeakReference(r1);  // the last moves into its place
    ASSERT_EQ(o->m_weakRefCount, 2u);
    EXPECT_EQ(o->m_weakRefList[0], r3);
    EXPECT_EQ(o->m_weakRefList[1], r2);
    o->DetachWeakReference(r1);  // absent: nothing
    EXPECT_EQ(o->m_weakRefCount, 2u);
    o->DetachWeakReference(r2);
    o->DetachWeakReference(r3);  // freeing o must not clear targets through fake references
    EXPECT_EQ(o->m_weakRefCount, 0u);
}

TEST_F(ObjectBase, MarkingSetsTheObjectsBitOncePerEpoch)
{
    VXObjectBase* o = Make();
    // 64 words hold 2048 bits, one for each table index; index 37 would be bit 5 of word 1.
    uint32_t bitmap[64] = {};
    const int bits = 64 * 32;
    // The counter is static and shared with other tests, so it is put back at the end.
    const int32_t saved = VXObjectBase::ms_currentCounter;
    // An object counts as marked when its stamp equals the counter. One more than its stamp
    // therefore makes it unmarked, whatever earlier tests left in it.
    VXObjectBase::ms_currentCounter = o->m_markStamp + 1;
    EXPECT_TRUE(o->Mark4GC(bitmap, bits));
    EXPECT_TRUE(bitmap[o->m_tableIndex / 32] & (1u << (o->m_tableIndex % 32)));
    // A second visit in the same epoch answers false, through either function, so an object
    // reached by two paths is handled once.
    EXPECT_FALSE(o->Mark4GC(bitmap, bits));
    EXPECT_FALSE(o->MarkThisOnly4GC(bitmap, bits));
    o->m_objFlags |= OBJF_DISPOSED;
    // A new counter value makes o unmarked again without touching it. Marking it then also takes
    // the disposed flag off.
    ++VXObjectBase::ms_currentCounter;
    EXPECT_TRUE(o->Mark4GC(bitmap, bits));
    EXPECT_FALSE(o->m_objFlags & OBJF_DISPOSED);
    // A child held in a variable is marked alone by MarkOnlyChildren4GC.
    VXObjectBase* child = Make();
    o->Add("child", child, 7);
    // Another epoch, so that neither o nor child counts as marked before the call.
    ++VXObjectBase::ms_currentCounter;
    EXPECT_TRUE(o->MarkOnlyChildren4GC(bitmap, bits));
    EXPECT_EQ(child->m_markStamp, VXObjectBase::ms_currentCounter);
    // The parent keeps its old stamp, so a later Mark4GC in this epoch would still treat it as
    // unmarked.
    EXPECT_NE(o->m_markStamp, VXObjectBase::ms_currentCounter);
    VXObjectBase::ms_currentCounter = saved;
}

TEST_F(ObjectBase, DefaultHooksReadDefineAndDelete)
{
    VXObjectBase* o = Make();
    JS_SetDefaultHooks(o);
    RValue r;
    ObjectBase_DefaultGetOwn(o, &r, "p");
    // A missing property is reported by the kind VALUE_UNSET in the result, which keeps it apart
    // from a property holding undefined.
    EXPECT_EQ(r.kind, VALUE_UNSET);
    RValue desc = MakeReal(3);
    desc.flags = 5;  // enumerable, writable, not configurable
    EXPECT_EQ(ObjectBase_DefaultDefineOwn(o, "p", &desc, false), 1);
    ObjectBase_DefaultGetOwn(o, &r, "p");
    EXPECT_EQ(r.val, 3.0);
    EXPECT_EQ(r.flags, 5u);
    RValue configurable = MakeReal(4);
    configurable.flags = 7;
    // The existing property has flags 5, without the configurable bit 2. Asking for 7 would turn
    // that bit on, which a property that is not configurable does not allow.
    EXPECT_EQ(ObjectBase_DefaultDefineOwn(o, "p", &configurable, true), 2);  // rejected under throw
    // The same missing bit blocks deletion. The answer comes back in r as a bool, 0.0 for refused;
    // "q" below has flags 7 and can be deleted, giving 1.0.
    ObjectBase_DefaultDelete(o, &r, "p", false);
    EXPECT_EQ(r.kind, VALUE_BOOL);
    EXPECT_EQ(r.val, 0.0);
    desc.flags = 7;
    EXPECT_EQ(ObjectBase_DefaultDefineOwn(o, "q", &desc, false), 1);
    ObjectBase_DefaultDelete(o, &r, "q", false);
    EXPECT_EQ(r.val, 1.0);
    EXPECT_FALSE(o->HasValue("q"));
}

TEST_F(ObjectBase, InlineSlotsServeIdsInsideTheArrayOnly)
{
    // The first argument asks for four inline slots, and each starts with the kind given as the
    // second.
    VXObjectBase* o = VXObjectBase::Alloc(4, VALUE_UNSET, OBJKIND_STRUCT, true);
    m_made.push_back(o);
    ASSERT_NE(o->m_slotValues, nullptr);
    EXPECT_EQ(o->m_slotCapacity, 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o->m_slotValues[i].kind, VALUE_UNSET);
    // Ids 0 to 3 are plain indices into m_slotValues, and both the read and the write form return
    // the element itself, without a copy.
    EXPECT_EQ(o->InternalGetVXVarRef(2), &o->m_slotValues[2]);
    EXPECT_EQ(o->InternalGetVXVarRefL(3), &o->m_slotValues[3]);
    // An id past the array is a map variable, never an element beyond the end.
    RValue* far = o->InternalGetVXVarRef(VARIABLE_ID_BASE + 7);
    EXPECT_TRUE(far < o->m_slotValues || far >= o->m_slotValues + 4);
    o->m_slotValues[1] = MakeReal(8);
    o->Add("named", "text", 7);  // a script id: lives in the map
    EXPECT_FALSE(o->HasValue("named"));  // inline objects answer false
    // The slot array goes at Free, with pointer and capacity both reset, so the pooled struct does
    // not carry it into its next use. TearDown then skips the object by its index.
    VXObjectBase::Free(o, false);
    EXPECT_EQ(o->m_slotValues, nullptr);
    EXPECT_EQ(o->m_slotCapacity, 0u);
}

TEST_F(ObjectBase, DisposeLookup)
{
    VXObjectBase* method = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_SCRIPTREF, false);
    m_made.push_back(method);
    VXObjectBase* proto = Make();
    proto->Add("dispose", method, 7);
    VXObjectBase* s = Make();
    s->m_protoObject = proto;
    VXObjectBase* notCallable = Make();
    notCallable->Add("dispose", 3.0, 7);
    VXObjectBase* engineSide = Make();
    engineSide->Add("@@Dispose@@", method, 0);

    // This global chooses the name GetDispose looks for: "dispose" in a JS project, "@@Dispose@@"
    // otherwise.
    g_fIsJSProject = true;
    RValue d = VXObjectBase::GetDispose(s);  // found through the prototype
    EXPECT_EQ(KIND_RValue(&d), VALUE_OBJECT);
    EXPECT_EQ(d.pObj, method);
    // The property exists but holds a number, so there is nothing to call and the answer is unset.
    RValue n = VXObjectBase::GetDispose(notCallable);
    EXPECT_EQ(n.kind, VALUE_UNSET);
    // An object already marked disposed answers unset although its prototype still has the method,
    // so a caller does not get it a second time.
    s->m_objFlags |= OBJF_DISPOSED;
    RValue done = VXObjectBase::GetDispose(s);
    EXPECT_EQ(done.kind, VALUE_UNSET);
    // The object asked is itself a method object, a kind GetDispose does not search.
    RValue wrongKind = VXObjectBase::GetDispose(method);
    EXPECT_EQ(wrongKind.kind, VALUE_UNSET);

    g_fIsJSProject = false;
    RValue e = VXObjectBase::GetDispose(engineSide);
    EXPECT_EQ(e.pObj, method);
    RValue none = VXObjectBase::GetDispose(notCallable);
    EXPECT_EQ(none.kind, VALUE_UNSET);
}

TEST_F(ObjectBase, AssignVarsReleasesTheVariablesItReplaces)
{
    VXObjectBase* src = Make();
    src->Add("a", 1.0, 7);
    VXObjectBase* dst = Make();
    dst->Add("old", "held text", 7);
    RefString* held = dst->FindValue("old")->pRefString;
    // Keeps the string alive past AssignVars, so that its count can still be read: 2 before the
    // call, 1 after it.
    held->inc();
    dst->AssignVars(src);
    EXPECT_EQ(held->count(), 1);  // the replaced variable let go of it
    EXPECT_FALSE(dst->HasValue("old"));
    EXPECT_EQ(dst->FindValue("a")->val, 1.0);
    held->dec();
}

TEST_F(ObjectBase, APlainObjectOfAKindWithoutAPoolIsDeletedWhenFreed)
{
    // An element store is a plain base object of kind 1; nothing else would delete it.
    VXObjectBase* store = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_INSTANCE, false);
    store->Add("v", "text", 7);
    VXObjectBase::Free(store, false);  // LeakSanitizer reports the object if it stays
    EXPECT_EQ(VXObjectBase::ms_pFreeList[OBJKIND_INSTANCE], nullptr);
    VXObjectBase* other = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_CONTAINER, false);
    g_slotObjects.releaseSlot(other->m_tableIndex);  // the sweep releases the index first
    VXObjectBase::ThreadFree(other, false, nullptr);
    // The free thread's path has to delete such an object as well: a list for a kind without a
    // pool must stay empty.
    EXPECT_EQ(g_pObjectGCFreeList[OBJKIND_CONTAINER], nullptr);
}

TEST_F(ObjectBase, MapsMadeInARunAreFreshAndWhatNoObjectTookIsReleased)
{
    struct Case {
        const char* name;
        int outer, inner;  // run counts; inner 0: no inner run
        int objects;
    } cases[] = {{"fewer maps than the run", 100, 0, 3},
                 {"more maps than the run", 2, 0, 5},
                 {"more than a batch", 70, 0, 140},
                 {"an inner run closes first", 4, 50, 6}};
    auto makeWithMap = [](std::vector<VXObjectBase*>& into) {
        VXObjectBase* o = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_STRUCT, false);
        // A read of a missing name is the cheapest way to get a map, as it makes one without a
        // cell.
        EXPECT_EQ(o->InternalReadVXVar(Id("absent")), nullptr);  // makes the map
        into.push_back(o);
    };
    auto freeAll = [](std::vector<VXObjectBase*>& objects) {
        for (VXObjectBase* o : objects) VXObjectBase::Free(o, false);
        objects.clear();
        // A pooled struct keeps its map. Without emptying the pool, the next round would get
        // recycled objects with maps already in place, and the run would have none to supply.
        VXObjectBase::FreeAll();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VXObjectBase*> objects;
        // The tables and pages objects and their cells take are grown first, so only what the run
        // made can stay in use.
        for (int i = 0; i < c.objects; ++i) makeWithMap(objects);
        for (VXObjectBase* o : objects)
            for (int v = 0; v < 12; ++v) *o->InternalGetVXVar(VARIABLE_ID_BASE + 500 + v) = MakeReal(0);
        freeAll(objects);
        // Taken after the warm-up round has been freed, as the figure the real round must come
        // back to.
        const int64_t inUse = MemoryManager::m_InUse;
        // Blocks freed just now come back first: a map must not read what they held.
        for (int i = 0; i < 8; ++i) {
            void* junk = VXAlloc(128);
            std::memset(junk, 0x5A, 128);
            VXFree(junk);
        }
        {
            // Both runs close before the checks below, so a map an object took must stay valid
            // after the run that made it has ended.
            VarMapRun outer(c.outer);
            {
                VarMapRun inner(c.inner);
                // Half the objects, rounded down, are made while both runs are open and the rest
                // under the outer one alone: with 5 objects that is 2 and 3.
                for (int i = 0; i < c.objects / 2; ++i) makeWithMap(objects);
            }
            for (int i = c.objects / 2; i < c.objects; ++i) makeWithMap(objects);
        }
        for (size_t n = 0; n < objects.size(); ++n) {
            VXObjectBase* o = objects[n];
            EXPECT_EQ(o->m_valueMap->GetUsedCount(), 0);
            EXPECT_EQ(o->InternalReadVXVar(VARIABLE_ID_BASE + 500), nullptr);
            // Past its first table too, each map holds its own.
            for (int v = 0; v < 12; ++v) *o->InternalGetVXVar(VARIABLE_ID_BASE + 500 + v) = MakeReal(double(n * 100 + v));
        }
        // A second pass, after every object has been written. The values differ by object and
        // variable (object 2, variable 5 holds 205), so two maps sharing a table would show up as
        // a wrong number.
        for (size_t n = 0; n < objects.size(); ++n)
            for (int v = 0; v < 12; ++v)
                ASSERT_EQ(objects[n]->InternalReadVXVar(VARIABLE_ID_BASE + 500 + v)->val, double(n * 100 + v));
        freeAll(objects);
        // Blocks are counted one by one only without the buckets (as under the sanitizers).
        if (bucketAllocatorDisabled) {
            // Equality also covers maps that no object took: the first case announces 100 and uses
            // 3, and the rest must have been given back when the run closed.
            EXPECT_EQ(MemoryManager::m_InUse, inUse);
        }
    }
}
