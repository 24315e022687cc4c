#include "runner/core/value.h"

#include "runner/core/array.h"
#include "runner/core/gc.h"
#include "runner/core/ref_string.h"

RValue g_undefined = {{0}, 0, VALUE_UNDEFINED};

IRValueOwned::~IRValueOwned() = default;

// Arrays are script objects whose object base sits at their start, so the barrier can take the
// array's address as the stored object without the array's full type.
static VXObjectBase* ArrayObject(RefDynamicArrayOfRValue* array)
{
    return reinterpret_cast<VXObjectBase*>(array);
}

void COPY_RValue_do__Post(RValue* dest, const RValue* src)
{
    switch (src->kind & MASK_KIND_RVALUE) {
    case VALUE_STRING:
        dest->pRefString = src->pRefString;
        if (dest->pRefString)
            dest->pRefString->inc();
        break;
    case VALUE_ARRAY:
        dest->pRefArray = src->pRefArray;
        if (dest->pRefArray) {
            Array_IncRef(dest->pRefArray);
            Array_SetOwner(dest->pRefArray);
            DeterminePotentialRoot(GetContextStackTop(), ArrayObject(dest->pRefArray));
        }
        break;
    case VALUE_OBJECT:
        dest->pObj = src->pObj;
        if (dest->pObj)
            DeterminePotentialRoot(GetContextStackTop(), dest->pObj);
        break;
    default:
        dest->v64 = src->v64;
        break;
    }
}

void FREE_RValue__Pre(RValue* v)
{
    switch (v->kind & MASK_KIND_RVALUE) {
    case VALUE_STRING:
        if (v->pRefString) {
            RefString* s = v->pRefString;
            v->pRefString = nullptr;
            s->dec();
        }
        break;
    case VALUE_ARRAY:
        if (v->pRefArray) {
            Array_DecRef(v->pRefArray);
            Array_SetOwner(v->pRefArray);
        }
        break;
    case VALUE_PTR:
        if ((v->flags & ERV_Owned) && v->ptr) {
            IRValueOwned* owned = static_cast<IRValueOwned*>(v->ptr);
            v->ptr = nullptr;
            v->flags &= ~ERV_Owned;
            delete owned;
        }
        break;
    default:
        break;
    }
}
