#pragma once
// What every native property of the sequence-side objects shares: the index an accessor was
// given, the refusal of an index on a property that is not an array, object and array results,
// and the property tables each kind's prototype is made from.
#include "runner/core/shared_proto.h"
#include <cstdint>

#include "runner/core/value.h"

#define SEQ_PROP(NAME) void NAME(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The index of a getter's args[0] or a setter's args[1]; ARRAY_INDEX_NO_INDEX without one.
int SeqProp_Index(RValue* arg);
// Raises "trying to index a property which is not an array" when an index was given.
bool SeqProp_RefuseIndex(RValue* arg);
// Raises the array index error unless 0 <= index < count.
bool SeqProp_InRange(int index, int count);

void SeqProp_Real(RValue& result, double d);
// The object as a value, or the real -1 for none.
void SeqProp_Object(RValue& result, VXObjectBase* obj);
// A new script array holding these objects in order.
void SeqProp_ObjectArray(RValue& result, VXObjectBase* const* objects, int count);
// A list property read: the whole list as an array, or one element by index.
void SeqProp_List(RValue& result, RValue* indexArg, VXObjectBase* const* objects, int count);

// The array a whole-list write was given: null (nothing raised) when the value is not an array;
// raises "Invalid array passed to <name> property" for an array without storage.
struct RefDynamicArrayOfRValue;
RefDynamicArrayOfRValue* SeqProp_WholeArray(RValue* value, const char* name, bool* failed);
// The object an array entry holds when it is of that kind, else null.
VXObjectBase* SeqProp_EntryOfKind(const RValue* entry, int kind);

// The property table of the prototype kept in slot (count 0 when it has none).
PropListEntry* SeqProp_TableFor(VXObjectBase** slot, int& count);

// Whole-array writes of a keyframe list: every entry must be a keyframe of the store's key type,
// else "Invalid value found in keyframe array passed to keyframes property" and nothing changes;
// then the store holds the entries in the array's order (the script keeps them sorted).
class IKeyframeStore;
void SeqProp_SetKeyframes(IKeyframeStore* store, RefDynamicArrayOfRValue* array);
// A keyframe list read: the store's keyframes as an array, or one by index.
void SeqProp_KeyframeList(RValue& result, RValue* indexArg, IKeyframeStore* store);
uint32_t SeqProp_PackColour(const double argb[4]);  // a, r, g, b in [0, 1] to a << 24 | b << 16 | g << 8 | r
