// labels: gc
// Script arrays: copy-on-write by owner, growth, the out-of-range report,
// immutable arrays, native properties, and arrays under collection.
#include <cstring>

#include "runner/core/error.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "tests/core/gc_fixture.h"

namespace {

// Runs script arrays, held in variables of the global object, through two routes:
// ARRAY_LVAL_RValue, which hands back a pointer to the element, and GET_RValue and SET_RValue,
// which report a bad index through globals. Whether a write lands in place or in a copy depends on
// the array's reference count, its owner and g_CurrentArrayOwner, so tests switch that global
// between accesses. SetUp restores the owner and the report flag, which are process-wide and would
// otherwise leak from test to test.
class GCArrayTest : public GCWorld {
protected:
    void SetUp() override
    {
        GCWorld::SetUp();
        g_CurrentArrayOwner = kOwnerA;
        g_fIndexOutOfRange = false;
    }
    static constexpr int64_t kOwnerA = 0x1000;
    static constexpr int64_t kOwnerB = 0x2000;

    // A variable of the global object, so that the arrays it holds are reachable.
    static RValue* Var(int id) { return g_pGlobal->InternalGetVXVar(id); }

    static RValue Real(const RValue* v) { return *v; }
    // Reads val with no check of kind or bounds: use it only for real elements below the array's
    // length.
    static double Elem(const RValue* v, int i) { return v->pRefArray->m_pArray[i].val; }
};

TEST_F(GCArrayTest, WritingPastTheEndGrowsWithRealZeros)
{
    RValue* v = Var(0);
    // Writing index 5 of a variable that holds no array creates one of length 6; the five elements
    // before it must be real zeros.
    RValue* e = ARRAY_LVAL_RValue(v, 5);
    ASSERT_NE(e, nullptr);
    *e = MakeReal(7);
    ASSERT_EQ(KIND_RValue(v), VALUE_ARRAY);
    ASSERT_EQ(Array_GetLength(v->pRefArray), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(KIND_RValue(&v->pRefArray->m_pArray[i]), VALUE_REAL);
        EXPECT_EQ(Elem(v, i), 0.0);
    }
    EXPECT_EQ(Elem(v, 5), 7.0);
    // A negative index gives a null pointer here, neither growth nor an exception, so only a known
    // good index may be dereferenced unchecked.
    EXPECT_EQ(ARRAY_LVAL_RValue(v, -1), nullptr);
}

TEST_F(GCArrayTest, SharedArrayIsCopiedOnWriteByAnotherOwner)
{
    RValue* a = Var(0);
    *ARRAY_LVAL_RValue(a, 2) = MakeReal(1);  // owner A, count 1
    RValue* b = Var(1);
    {
        // The variable being filled belongs to the global object, so that object is put on the
        // context stack for the copy and popped when the block ends.
        GCContextGuard guard(g_pGlobal);
        COPY_RValue(b, a);  // shared: count 2
    }
    ASSERT_EQ(a->pRefArray, b->pRefArray);
    RefDynamicArrayOfRValue* shared = a->pRefArray;
    ASSERT_EQ(Array_GetRef(shared), 2);

    // Both conditions for a copy now hold: the count is 2 and the current owner B is not the
    // array's owner A.
    g_CurrentArrayOwner = kOwnerB;
    *ARRAY_LVAL_RValue(b, 0) = MakeReal(9);
    EXPECT_NE(b->pRefArray, shared) << "the writer gets its own copy";
    EXPECT_EQ(Array_GetOwner(b->pRefArray), kOwnerB);
    EXPECT_EQ(Array_GetRef(b->pRefArray), 1);
    // The copy took b's reference with it: the shared array falls from 2 to 1 and the new one
    // starts at 1.
    EXPECT_EQ(Array_GetRef(shared), 1);
    EXPECT_EQ(Elem(b, 0), 9.0);
    EXPECT_EQ(Elem(b, 2), 1.0);
    EXPECT_EQ(Elem(a, 0), 0.0) << "the other holder keeps the old contents";

    // Count 1: written in place whatever the owner.
    g_CurrentArrayOwner = kOwnerA;
    RefDynamicArrayOfRValue* mine = b->pRefArray;
    *ARRAY_LVAL_RValue(b, 1) = MakeReal(4);
    EXPECT_EQ(b->pRefArray, mine);

    // The owner writes in place even when shared.
    {
        GCContextGuard guard(g_pGlobal);
        COPY_RValue(Var(2), a);
    }
    *ARRAY_LVAL_RValue(a, 1) = MakeReal(5);
    EXPECT_EQ(a->pRefArray, shared);
    // Array and current owner are both A, so despite a count of 2 nothing was copied and the write
    // shows through the other holder too.
    EXPECT_EQ(Var(2)->pRefArray->m_pArray[1].val, 5.0);
}

TEST_F(GCArrayTest, SetThroughTheGeneralPathCopiesAndReports)
{
    RValue* a = Var(0);
    RValue three = MakeReal(3);
    SET_RValue(a, &three, g_pGlobal, 2);  // new array of 3
    ASSERT_EQ(Array_GetLength(a->pRefArray), 3);
    EXPECT_EQ(Elem(a, 2), 3.0);

    RValue out = MakeUndefined();
    // The length is 3, so index 3 is the first one out of range. The read returns false but still
    // overwrites out, with a real 0.
    EXPECT_FALSE(GET_RValue(&out, a, g_pGlobal, 3, false, false));
    EXPECT_TRUE(g_fIndexOutOfRange);
    EXPECT_EQ(g_nIndexOutOfRange1, 3);
    // The reported range is the length, 3, not the last valid index, 2.
    EXPECT_EQ(g_nMaxIndexRange1, 3);
    EXPECT_EQ(KIND_RValue(&out), VALUE_REAL);
    EXPECT_EQ(out.val, 0.0);

    // The failed read left the flag set; without this the next check would pass even if the write
    // reported nothing.
    g_fIndexOutOfRange = false;
    SET_RValue_Array(a, &three, g_pGlobal, -1);
    EXPECT_TRUE(g_fIndexOutOfRange);
    EXPECT_EQ(Array_GetLength(a->pRefArray), 3);

    EXPECT_TRUE(GET_RValue(&out, a, g_pGlobal, 2, false, false));
    EXPECT_EQ(out.val, 3.0);
}

TEST_F(GCArrayTest, GeneralWritePathCopiesBeforeGrowing)
{
    RValue* a = Var(0);
    *ARRAY_LVAL_RValue(a, 1) = MakeReal(1);
    RValue* b = Var(1);
    {
        GCContextGuard guard(g_pGlobal);
        COPY_RValue(b, a);
    }
    g_CurrentArrayOwner = kOwnerB;
    RValue out = MakeUndefined();
    // With both flags true the result is a pointer to the element, and index 4 grows b's array
    // from 2 to 5 elements.
    ASSERT_TRUE(GET_RValue(&out, b, g_pGlobal, 4, true, true));
    EXPECT_EQ(KIND_RValue(&out), VALUE_PTR);
    EXPECT_EQ(Array_GetLength(b->pRefArray), 5);
    EXPECT_EQ(Array_GetLength(a->pRefArray), 2) << "the other holder's array is untouched";
    // The recorded container must be b's new array, where the returned pointer leads, not the one
    // a still holds.
    EXPECT_EQ(g_pArraySetContainer, b->pRefArray);
}

TEST_F(GCArrayTest, ErrorsAreRaised)
{
    RValue unset = MakeUnset();
    EXPECT_THROW(ARRAY_RVAL_RValue(&unset, 0), VXKVLException);

    RValue* a = Var(0);
    *ARRAY_LVAL_RValue(a, 0) = MakeReal(1);
    // The flag goes on after the first store, since a write to an immutable array throws.
    a->pRefArray->m_flags |= ARRAY_FLAG_IMMUTABLE;
    RValue v = MakeReal(2);
    try {
        SET_RValue(a, &v, g_pGlobal, 0);
        FAIL() << "no error";
    } catch (const VXKVLException& e) {
        EXPECT_STREQ(e.what(), "Unable to write to immutable array");
    }
    EXPECT_THROW(ARRAY_LVAL_RValue(a, 0), VXKVLException);
    EXPECT_EQ(Elem(a, 0), 1.0);

    RValue real = MakeReal(1);
    RValue out = MakeUndefined();
    EXPECT_THROW(GET_RValue(&out, &real, g_pGlobal, 0, false, false), VXKVLException);
}

int64_t s_lastIndex = 0;
int s_getterArgs = 0;

void TestGetter(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    s_getterArgs = argc;
    s_lastIndex = args[0].v64;
    EXPECT_EQ(KIND_RValue(&args[0]), VALUE_INT64);
    result = MakeReal(42);
}

TEST_F(GCArrayTest, NativePropertiesReadThroughTheirGetter)
{
    RValue* p = Var(0);
    RValue_AssignProperty(p, g_pGlobal, TestGetter, nullptr);
    DeterminePotentialRoot(g_pGlobal, p->pObj);
    ASSERT_EQ(p->pObj->m_objectKind, OBJKIND_NATIVE_PROPERTY);
    EXPECT_STREQ(p->pObj->m_classTag, "Property");

    RValue out = MakeUndefined();
    // The index is not checked against a length: 7 reaches the getter as its single int64
    // argument.
    GET_RValue(&out, p, g_pGlobal, 7, false, false);
    EXPECT_EQ(out.val, 42.0);
    EXPECT_EQ(s_getterArgs, 1);
    EXPECT_EQ(s_lastIndex, 7);

    RValue v = MakeReal(1);
    EXPECT_THROW(SET_RValue(p, &v, g_pGlobal, ARRAY_INDEX_NO_INDEX), VXKVLException);  // no setter
    RValue* q = Var(1);
    RValue_AssignProperty(q, g_pGlobal, nullptr, nullptr);
    EXPECT_THROW(GET_RValue(&out, q, g_pGlobal, ARRAY_INDEX_NO_INDEX, false, false), VXKVLException);
}

TEST_F(GCArrayTest, NestedArraysLiveThroughTheirHoldersOnly)
{
    for (bool thread : {false, true}) {
        SCOPED_TRACE(thread ? "free thread" : "main thread");
        if (thread) StartGCThread();
        RValue* outer = Var(0);
        RValue* inner = ARRAY_LVAL_RValue(outer, 1);
        *ARRAY_LVAL_RValue(inner, 3) = MakeReal(5);  // created in place, barrier against the context
        // The inner array was created under the context object, so its real container, the outer
        // array, is named to the barrier here.
        DeterminePotentialRoot(outer->pRefArray, inner->pRefArray);
        VXCreateString(ARRAY_LVAL_RValue(inner, 0), "kept alive by an element");
        VXObjectBase* s = NewStruct();
        VXCreateString(s->InternalGetVXVar(0), "a struct's string");
        RValue* se = ARRAY_LVAL_RValue(inner, 2);
        se->pObj = s;
        se->kind = VALUE_OBJECT;
        // The element was filled by hand, which bypasses the barrier, so the store must be
        // announced explicitly.
        DeterminePotentialRoot(inner->pRefArray, s);
        CWeakRef* wOuter = Watch(outer->pRefArray);
        CWeakRef* wInner = Watch(inner->pRefArray);
        CWeakRef* wStruct = Watch(s);

        DoFullGC();
        EXPECT_EQ(wOuter->m_target, outer->pRefArray);
        EXPECT_EQ(wInner->m_target, inner->pRefArray);
        EXPECT_EQ(wStruct->m_target, s);
        EXPECT_STREQ(VXStringText(&inner->pRefArray->m_pArray[0]), "kept alive by an element");

        // The variable held the only reference to the outer array, which alone held the inner one,
        // which alone held the struct, so all three must die.
        FREE_RValue(outer);
        DoFullGC();
        DoFullGC();
        EXPECT_EQ(wOuter->m_target, nullptr);
        EXPECT_EQ(wInner->m_target, nullptr);
        EXPECT_EQ(wStruct->m_target, nullptr);
        if (thread) EndGCThread();
    }
}

TEST_F(GCArrayTest, DeepCopyGivesAnOwnArray)
{
    RValue* a = Var(0);
    VXCreateString(ARRAY_LVAL_RValue(a, 0), "text");
    RValue* b = Var(1);
    g_CurrentArrayOwner = kOwnerB;
    {
        GCContextGuard guard(g_pGlobal);
        DEEP_COPY_RValue(b, a);
    }
    ASSERT_NE(b->pRefArray, a->pRefArray);
    // The copy takes the current owner, B, not the owner A of its source.
    EXPECT_EQ(Array_GetOwner(b->pRefArray), kOwnerB);
    EXPECT_EQ(b->pRefArray->m_pArray[0].pRefString, a->pRefArray->m_pArray[0].pRefString);
    // Only the array is duplicated: both elements share one counted string, whose count rises from
    // 1 to 2.
    EXPECT_EQ(a->pRefArray->m_pArray[0].pRefString->m_count.load(), 2);
}

}  // namespace
