#pragma once
// Listing the property names of an object: for-in loops, Object.keys and its kin. Names come
// lazily in the variable map's cell order, then the elements of an Array's or Arguments
// object's element storage, then (when asked) the names of the prototype chain that nearer
// objects do not shadow. Properties added or removed during a listing can change what follows;
// the listing never fails because of it.
#include <cstdint>

#include "runner/core/value.h"

class VXObjectBase;

class VXObject_PropertyNameIterator {
public:
    // filter 0 lists every property; otherwise only those whose attributes share a bit with it.
    VXObject_PropertyNameIterator(VXObjectBase* object, uint32_t filter);
    ~VXObject_PropertyNameIterator();
    VXObject_PropertyNameIterator(const VXObject_PropertyNameIterator&) = delete;
    VXObject_PropertyNameIterator& operator=(const VXObject_PropertyNameIterator&) = delete;

    // The next name as a new string value in result (released first); false when done, result
    // then undefined.
    bool Next(RValue* result);
    // The next candidate: its name (owned by the variable-name tables) and a view of its value
    // (unset when it has none).
    bool NextInternal(const char** name, RValue* value);

    VXObjectBase* m_object;
    int m_state = 0;  // 0 the variable map, 1 the array elements, 2 done
    int m_index = 0;
    uint32_t m_filter;
    bool m_walkPrototypes = false;
    bool m_includeInternalNames = false;
    VXObjectBase* m_root = nullptr;
    VXObject_PropertyNameIterator* m_protoIterator = nullptr;

private:
    bool m_protoTried = false;
    char m_indexText[16];
};

void F_JSForInIterator(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSForInIteratorGetNext(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSForInIteratorDelete(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Every property of the object, "[[...]]" names included, as name " = " value "\n" lines: a new
// text the caller frees with VXFree.
char* ObjectBaseToString(VXObjectBase* object);
