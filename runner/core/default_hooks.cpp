/*
 * Reads, deletes and defines named properties straight on the cells of an object's variable map,
 * and holds the hook set that JS_SetDefaultHooks copies into an object. Each operation turns the
 * name into a slot id and the id into a cell, with an unset kind standing for a missing property.
 * Defining first reads the current cell, checks the change against its flags, and only then
 * writes. The three static hook pointers are shared by all objects prepared later.
 */
#include "runner/core/default_hooks.h"

#include <cmath>
#include <cstring>

#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/ref_string.h"
#include "runner/core/value.h"
#include "runner/core/variable_names.h"

namespace {

constexpr uint32_t kEnumerable = 1, kConfigurable = 2, kWritable = 4;

// A negative id counts as not found, so the result of a name lookup can be passed straight in.
RValue* OwnCell(VXObjectBase* obj, int id)
{
    if (!obj->m_valueMap || id < 0) return nullptr;
    RValue** cell = obj->m_valueMap->Find(id);
    return cell ? *cell : nullptr;
}

bool IsNumberKind(uint32_t k) { return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64; }

double AsDouble(const RValue* v)
{
    switch (KIND_RValue(v)) {
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return static_cast<double>(v->v64);
    default:
        return v->val;
    }
}

bool SameValue(const RValue* a, const RValue* b)
{
    uint32_t ka = KIND_RValue(a), kb = KIND_RValue(b);
    // Number kinds compare by value across kinds, so int32 3 equals real 3.0; other kinds must
    // match exactly.
    if (IsNumberKind(ka) && IsNumberKind(kb)) return AsDouble(a) == AsDouble(b);
    if (ka != kb) return false;
    switch (ka) {
    case VALUE_STRING: {
        const char* sa = a->pRefString ? a->pRefString->get() : nullptr;
        const char* sb = b->pRefString ? b->pRefString->get() : nullptr;
        return std::strcmp(sa ? sa : "", sb ? sb : "") == 0;
    }
    case VALUE_OBJECT:
        return a->pObj == b->pObj;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    default:
        return false;
    }
}

bool IsAccessor(const RValue* v)
{
    return KIND_RValue(v) == VALUE_OBJECT && v->pObj && v->pObj->m_objectKind == OBJKIND_ACCESSOR;
}

void Store(VXObjectBase* obj, RValue* cell, const RValue* desc, uint32_t flags)
{
    FREE_RValue(cell);
    PushContextStack(obj);
    COPY_RValue(cell, desc);
    PopContextStack(1);
    // Set after the copy, so the cell ends with these flags whatever the copy wrote.
    cell->flags = flags;
}

}  // namespace

void ObjectBase_DefaultGetOwn(VXObjectBase* obj, RValue* result, const char* name)
{
    result->kind = VALUE_UNSET;
    if (!obj->m_valueMap) return;
    RValue* cell = OwnCell(obj, Code_Variable_FindAlloc_Slot_From_Name(obj, name));
    if (cell) *result = *cell;
}

void ObjectBase_DefaultDelete(VXObjectBase* obj, RValue* result, const char* name, bool strict)
{
    *result = MakeBool(true);
    RValue* cell = OwnCell(obj, Code_Variable_Find_Slot_From_Name(obj, name));
    if (!cell || KIND_RValue(cell) == VALUE_UNSET) return;
    if (cell->flags & kConfigurable) {
        FREE_RValue(cell);
        // The cell stays in the map; its unset kind makes later reads and defines treat the
        // property as absent.
        cell->kind = VALUE_UNSET;
        return;
    }
    *result = MakeBool(false);
    if (strict) VXError("Trying to delete a non-configurable variable in a strict mode script.");
}

int ObjectBase_DefaultDefineOwn(VXObjectBase* obj, const char* name, RValue* desc, bool throwFlag)
{
    const int reject = throwFlag ? 2 : 0;
    // Holds only a view of the cell, so it is not freed here.
    RValue current = MakeUnset();
    ObjectBase_DefaultGetOwn(obj, &current, name);
    const uint32_t ck = KIND_RValue(&current);
    // A property holding undefined counts as new too: its old flags are ignored, and a
    // non-extensible object rejects it.
    if (ck == VALUE_UNSET || ck == VALUE_UNDEFINED) {
        if (!obj->IsExtensible()) return reject;
        int id = Code_Variable_FindAlloc_Slot_From_Name(obj, name);
        if (id < 0) return 1;
        Store(obj, obj->InternalGetVXVar(id), desc, desc->flags);
        return 1;
    }
    if (KIND_RValue(desc) == VALUE_UNSET) return 1;
    if (KIND_RValue(desc) == KIND_RValue(&current) && SameValue(desc, &current) && desc->flags == current.flags)
        return 1;
    uint32_t flags = desc->flags;
    // A non-configurable property may lose attributes but not gain configurable or enumerable:
    // going from flags 4 to 5 is rejected.
    if (!(current.flags & kConfigurable)) {
        if (desc->flags & kConfigurable) return reject;
        if ((desc->flags & kEnumerable) && !(current.flags & kEnumerable)) return reject;
    }
    const bool curAcc = IsAccessor(&current), descAcc = IsAccessor(desc);
    if (curAcc != descAcc) {
        if (!(current.flags & kConfigurable)) return reject;
        // Switching between value and accessor keeps enumerable and configurable only where both
        // sides have them: desc 7 over current 2 gives 4 | 2 = 6.
        flags = (desc->flags & ~(kEnumerable | kConfigurable)) |
                (desc->flags & current.flags & (kEnumerable | kConfigurable));
    } else if (curAcc) {
        VXError("these are both accessors i guess??");
        return reject;
    } else if (!(current.flags & (kConfigurable | kWritable))) {
        // A property neither writable nor configurable accepts just the same kind and value,
        // though enumerable may still be dropped.
        if (desc->flags & kWritable) return reject;
        if (KIND_RValue(desc) != KIND_RValue(&current) || !SameValue(desc, &current)) return reject;
    }
    RValue* cell = OwnCell(obj, Code_Variable_Find_Slot_From_Name(obj, name));
    if (!cell) {
        obj->Add(name, *desc, static_cast<int>(flags));
        return 1;
    }
    Store(obj, cell, desc, flags);
    return 1;
}

namespace {
// Until the object model installs its own, plain objects get core's forms.
VXGetOwnPropertyHook s_getOwn = ObjectBase_DefaultGetOwn;
VXDeletePropertyHook s_delete = ObjectBase_DefaultDelete;
VXDefineOwnPropertyHook s_defineOwn = ObjectBase_DefaultDefineOwn;
}  // namespace

void ObjectBase_SetDefaultHooks(VXGetOwnPropertyHook getOwn, VXDeletePropertyHook del,
                                VXDefineOwnPropertyHook defineOwn)
{
    s_getOwn = getOwn ? getOwn : ObjectBase_DefaultGetOwn;
    s_delete = del ? del : ObjectBase_DefaultDelete;
    s_defineOwn = defineOwn ? defineOwn : ObjectBase_DefaultDefineOwn;
}

void JS_SetDefaultHooks(VXObjectBase* obj)
{
    // The pointers are copied, so objects prepared earlier keep the hooks they got then.
    obj->m_getOwnHook = s_getOwn;
    obj->m_deleteHook = s_delete;
    obj->m_defineOwnHook = s_defineOwn;
}
