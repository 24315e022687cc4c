#pragma once
// What the object model's sources share: the runtime headers they build on and small helpers
// over values that several files of this module use. Not for use outside runner/script.
#include <cstring>

#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/ref_string.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"

namespace js {

inline bool IsUnset(const RValue& v) { return KIND_RValue(&v) == VALUE_UNSET; }
inline bool IsUndefined(const RValue& v) { return KIND_RValue(&v) == VALUE_UNDEFINED; }
inline bool IsAbsentOrUndefined(const RValue& v) { return IsUnset(v) || IsUndefined(v); }
inline bool IsObject(const RValue& v) { return KIND_RValue(&v) == VALUE_OBJECT; }
inline bool IsObjectOfKind(const RValue& v, int kind)
{
    return IsObject(v) && v.pObj != nullptr && v.pObj->m_objectKind == kind;
}
inline bool IsAccessor(const RValue& v) { return IsObjectOfKind(v, OBJKIND_ACCESSOR); }

inline bool HasClass(const VXObjectBase* obj, const char* name)
{
    return obj->m_classTag != nullptr && std::strcmp(obj->m_classTag, name) == 0;
}

inline RValue ObjectValue(VXObjectBase* obj, uint32_t flags = 0)
{
    RValue v;
    v.pObj = obj;
    v.flags = flags;
    v.kind = VALUE_OBJECT;
    return v;
}

// A name that is empty or made of ASCII decimal digits names an element. Answers false for any
// other name; *index is -1 for an element name whose value does not fit a signed 32-bit index.
bool ParseIndexName(const char* name, long long* index);

// Stores a copy of v (reference semantics, flags and kind kept) into cell, releasing what the
// cell held. The owner of the cell must be on top of the context stack.
inline void StoreCell(RValue* cell, const RValue& v)
{
    // Copy before releasing: v may be a view of the very cell it replaces.
    RValue copy;
    COPY_RValue(&copy, &v);
    FREE_RValue(cell);
    *cell = copy;
}

// Text of a string value ("" for a string without text).
inline const char* TextOf(const RValue& v)
{
    if (v.pRefString == nullptr || v.pRefString->get() == nullptr) return "";
    return v.pRefString->get();
}

}  // namespace js
