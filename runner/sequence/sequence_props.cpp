/*
 * Property accessors use these helpers to read an index argument, refuse or bounds-check it, and
 * write the answer into a result value. A failed check raises a script error and then reports it
 * through the return value or a flag, so the caller can stop. The list reader combines the others:
 * without an index it builds a new script array, and with one it checks the range and gives a
 * single object. The table lookup asks each accessor group in turn for the properties of a
 * prototype slot.
 */
#include "runner/sequence/sequence_props.h"

#include <initializer_list>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"

int SeqProp_Index(RValue* arg) { return VXGetInt32(arg, 0); }

bool SeqProp_RefuseIndex(RValue* arg)
{
    if (SeqProp_Index(arg) == ARRAY_INDEX_NO_INDEX) return false;
    VXErrorC("trying to index a property which is not an array");
    return true;
}

bool SeqProp_InRange(int index, int count)
{
    if (index >= 0 && index < count) return true;
    VXError("trying to access index %d from an array with %d elements", index, count);
    return false;
}

void SeqProp_Real(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

void SeqProp_Object(RValue& result, VXObjectBase* obj)
{
    FREE_RValue(&result);
    if (!obj) {
        result = MakeReal(-1);
        return;
    }
    result = MakeUndefined();
    result.pObj = obj;
    result.kind = VALUE_OBJECT;
}

void SeqProp_ObjectArray(RValue& result, VXObjectBase* const* objects, int count)
{
    FREE_RValue(&result);
    RefDynamicArrayOfRValue* a = ARRAY_RefAlloc();
    a->Resize(count);
    for (int i = 0; i < count; ++i) {
        a->m_pArray[i] = MakeUndefined();
        a->m_pArray[i].pObj = objects[i];
        a->m_pArray[i].kind = VALUE_OBJECT;
        // The array now refers to the object, so the collector has to hear of it.
        DeterminePotentialRoot(a, objects[i]);
    }
    result = MakeUndefined();
    result.pRefArray = a;
    result.kind = VALUE_ARRAY;
}

void SeqProp_List(RValue& result, RValue* indexArg, VXObjectBase* const* objects, int count)
{
    const int index = SeqProp_Index(indexArg);
    if (index == ARRAY_INDEX_NO_INDEX) {
        SeqProp_ObjectArray(result, objects, count);
        return;
    }
    // When the index is out of range, result stays as the caller passed it: with count 3, index 2
    // gives the last object and index 3 raises the error.
    if (SeqProp_InRange(index, count)) SeqProp_Object(result, objects[index]);
}

RefDynamicArrayOfRValue* SeqProp_WholeArray(RValue* value, const char* name, bool* failed)
{
    *failed = false;
    if (KIND_RValue(value) != VALUE_ARRAY || !value->pRefArray) return nullptr;
    RefDynamicArrayOfRValue* a = value->pRefArray;
    // An array of length 0 may lack storage and still passes; only a positive length without
    // storage is refused.
    if (!a->m_pArray && a->m_length > 0) {
        VXError("Invalid array passed to %s property", name);
        *failed = true;
        return nullptr;
    }
    return a;
}

VXObjectBase* SeqProp_EntryOfKind(const RValue* entry, int kind)
{
    if (KIND_RValue(entry) != VALUE_OBJECT || !entry->pObj) return nullptr;
    return entry->pObj->m_objectKind == kind ? entry->pObj : nullptr;
}

// Each accessor file answers for the slots of its own kinds.
PropListEntry* SequenceObject_PropsFor(VXObjectBase** slot, int& count);
PropListEntry* SequenceTrack_PropsFor(VXObjectBase** slot, int& count);
PropListEntry* SequenceKey_PropsFor(VXObjectBase** slot, int& count);
PropListEntry* SequenceEvalNode_PropsFor(VXObjectBase** slot, int& count);

PropListEntry* SeqProp_TableFor(VXObjectBase** slot, int& count)
{
    using Lookup = PropListEntry* (*)(VXObjectBase**, int&);
    for (Lookup f :
         {SequenceObject_PropsFor, SequenceTrack_PropsFor, SequenceKey_PropsFor, SequenceEvalNode_PropsFor}) {
        // Reset before each lookup, so a group that declines cannot leave its count behind for the
        // next one.
        count = 0;
        if (PropListEntry* t = f(slot, count)) return t;
    }
    count = 0;
    return nullptr;
}
