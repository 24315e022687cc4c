// Shared prototypes of engine-object wrappers.
#include "runner/core/shared_proto.h"

#include <cstring>

#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/default_hooks.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_container.h"
#include "runner/core/script_ref.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/core/value_ops.h"
#include "runner/core/variable_names.h"

// Copies the terminator too but leaves it out of m_length, so the next text overwrites it. For "{
// " three bytes are copied and the length grows by 2.
static void Append(VXStrBuilder& sb, const char* text)
{
    const int n = static_cast<int>(std::strlen(text));
    char* at = sb.ensureSpace(n + 1);
    if (!at) return;
    std::memcpy(at, text, static_cast<size_t>(n) + 1);
    sb.m_length += n;
}

// A method object that runs the built-in fn.
static CScriptRef* NewBuiltinMethod(CScriptRefBuiltin fn, const char* name)
{
    CScriptRef* m = new CScriptRef(0, VALUE_UNSET);
    m->m_builtin = fn;
    // Only the pointer is kept, so the name has to outlive the method object; a string literal
    // does.
    m->m_scriptName = name;
    m->m_classTag = "method";
    return m;
}

// Sets up obj and links it to the prototype held in the caller's slot. The first call with an
// empty slot builds that prototype; later calls reuse it and ignore protoClassName, props and
// count. With a null sharedProto the object's prototype is left as it was.
void JS_SharedPrototypeObjectConstructor(VXObjectBase* obj, VXObjectBase** sharedProto, const char* className,
                                         const char* protoClassName, PropListEntry* props, int count)
{
    obj->m_classTag = className;
    obj->m_objFlags |= OBJF_EXTENSIBLE;
    JS_SetDefaultHooks(obj);
    if (!sharedProto) return;
    if (!*sharedProto) {
        VXObjectBase* proto = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
        // Ends the chain that F_Shared_prototype_toString walks.
        proto->m_protoObject = nullptr;
        proto->m_classTag = protoClassName;
        proto->m_objFlags |= OBJF_EXTENSIBLE;
        JS_SetDefaultHooks(proto);
        // Add stores the method as an object value and runs the barrier.
        proto->Add("toString", NewBuiltinMethod(F_Shared_prototype_toString, "toString"),
                   ERV_Configurable | ERV_Writable);
        for (int i = 0; i < count; ++i) proto->SetProperty(props[i].name, true, props[i].getter, props[i].setter, 0);
        AddGlobalObject(proto);
        *sharedProto = proto;
    }
    obj->m_protoObject = *sharedProto;
    DeterminePotentialRoot(obj, *sharedProto);
}

static bool AlreadyPrinted(const RValue* v)
{
    const uint32_t k = KIND_RValue(v);
    // Only objects and arrays can contain themselves, so equal numbers or texts are printed each
    // time.
    return (k == VALUE_OBJECT || k == VALUE_ARRAY) && v->ptr && STRING_HasBeenVisited(v->ptr);
}

// Prints the variables stored in o, but reads them with self, the object toString was called on,
// even when o is one of its prototypes.
static void AppendVariables(VXStrBuilder& sb, VXObjectBase* o, VXObjectBase* self)
{
    if (!o->m_valueMap) return;
    bool first = true;
    VXVarMap* map = o->m_valueMap;
    for (int pos = 0; pos < map->GetTableSize(); ++pos) {
        if (!map->IsUsed(pos)) continue;
        RValue* v = map->At(pos).v;
        // Skipped before the separator is written, so an unset variable leaves no stray comma.
        if (KIND_RValue(v) == VALUE_UNSET) continue;
        if (!first) Append(sb, ", ");
        first = false;
        if (const char* name = Code_Variable_Find_Name(nullptr, -1, map->At(pos).k)) Append(sb, name);
        Append(sb, " : ");
        if (KIND_RValue(v) == VALUE_UNDEFINED) {
            Append(sb, "undefined");
        } else if (AlreadyPrinted(v)) {
            Append(sb, "\"Warning: recursive struct found\"");
        } else {
            VXRValue read;
            // Gives FREE_RValue below a valid value to release, whatever GET_RValue writes.
            read.v64 = 0;
            read.flags = 0;
            read.kind = VALUE_UNDEFINED;
            GET_RValue(&read, v, self, ARRAY_INDEX_NO_INDEX, false, false);
            sb << read;
            FREE_RValue(&read);
        }
    }
}

// Prints the object and then each prototype up the chain inside one pair of braces. Two objects
// without variables give "{ ,  }".
void F_Shared_prototype_toString(RValue& result, CInstance* selfInstance, CInstance*, int, RValue*)
{
    VXObjectBase* self = reinterpret_cast<VXObjectBase*>(selfInstance);
    VXStrBuilder sb{};
    Append(sb, "{ ");
    VXObjectBase* prev = nullptr;
    for (VXObjectBase* o = self; o; o = o->m_protoObject) {
        if (prev) {
            // Printing also writes to the prototypes: each takes this word from the object before
            // it, so the first object's word travels up the whole chain.
            o->m_vmWord = prev->m_vmWord;
            // Written whether or not the object before printed anything.
            Append(sb, ", ");
        }
        AppendVariables(sb, o, self);
        prev = o;
    }
    Append(sb, " }");
    // The result has to be made while the builder's buffer still exists; the buffer is then freed
    // by hand.
    VXCreateString(&result, sb.c_str());
    VXFree(sb.m_buffer);
}
