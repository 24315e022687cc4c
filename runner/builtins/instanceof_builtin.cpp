// instanceof: what an object is, by its object kind or, for plain objects, its class.
#include <cstring>

#include "runner/builtins/math_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/array.h"
#include "runner/core/error.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

void F_Instanceof(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    r = MakeUndefined();
    if (argc != 1) {
        VXError("too many arguments to instanceof");
        return;
    }
    if (KIND_RValue(&a[0]) != VALUE_OBJECT || !a[0].pObj) return;
    VXObjectBase* obj = a[0].pObj;
    switch (obj->m_objectKind) {
    case OBJKIND_INSTANCE:
        VXCreateString(&r, "instance");
        return;
    case OBJKIND_ACCESSOR:
        VXCreateString(&r, "accessor");
        return;
    case OBJKIND_SCRIPTREF:
        VXCreateString(&r, "function");
        return;
    case OBJKIND_WEAKREF:
        VXCreateString(&r, "weakref");
        return;
    case OBJKIND_STRUCT:
        break;
    default:
        return;
    }
    const char* name = obj->m_classTag;
    if (!name) {
        VXCreateString(&r, obj == g_pGlobal ? "global" : "<unknown>");
        return;
    }
    // A struct made by a constructor script answers with the constructor's name.
    if (std::strncmp(name, "kvl_Script_", 10) == 0 && std::strlen(name) >= 11) name += 11;
    VXCreateString(&r, std::strncmp(name, "___struct___", 12) == 0 ? "struct" : name);
}
