/*
 * Carries out the variable reads, stores and deletes of the bytecode. VM_DecodeRef first turns an
 * instruction into a VMVarRef, popping the index, target and values it needs; VM_ReadVar or
 * VM_WriteVar then picks the scope by r.target, and VM_ReleaseRef frees the popped values. They
 * share the VMExec, with its self, other, locals and arguments. False means failure, but some
 * reads succeed with an unset or undefined value, so success alone does not promise a stored one.
 */
#include "runner/interp/vm_variables.h"

#include "runner/builtins/interp_variables.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/code_call_entry.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/gc.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/core/variable_names.h"
#include "runner/core/variable_table.h"
#include "runner/interp/vm_exec.h"
#include "runner/script/js_property.h"
#include "runner/vm/vm_arguments.h"

namespace {

bool IsNumber(const RValue& v)
{
    const uint32_t k = KIND_RValue(&v);
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

bool IsObjectLike(const RValue& v)
{
    const uint32_t k = KIND_RValue(&v);
    return k == VALUE_OBJECT || k == VALUE_PTR;
}

// Needs a value that IsObjectLike accepted: for any kind but VALUE_OBJECT it takes ptr as an
// object without a check.
VXObjectBase* ObjectOf(const RValue& v)
{
    return KIND_RValue(&v) == VALUE_OBJECT ? v.pObj : static_cast<VXObjectBase*>(v.ptr);
}

// The VM stack grows downwards, so a pop raises sp. The size check comes first, and on failure
// *out is not written.
bool Pop32(VMExec* e, char*& sp, int32_t* out)
{
    if (!VM_CanPop(e, sp, 4)) return false;
    *out = VM_Peek<int32_t>(sp);
    VM_DropRaw(e, sp, 4);
    sp += 4;
    return true;
}

bool PopValue(VMExec* e, char*& sp, RValue* out)
{
    if (!VM_ValueAt(e, sp, out)) return false;
    sp += 16;
    return true;
}

VXObjectBase* Self(VMExec* e) { return AsObject(e->self); }

bool ReadObject(VXObjectBase* obj, VMVarRef& r, RValue* out)
{
    if (!obj) return false;
    return Variable_GetValue_Direct(obj, r.slot, r.index, out, r.reference, r.grow);
}

}  // namespace

const char* VM_VarName(int slot)
{
    // A reference without an operand has slot -1, so negative slots must not reach the name
    // lookup.
    const char* n = slot >= 0 ? Variable_GetName(slot) : nullptr;
    return n ? n : "<unknown variable>";
}

// Pops in the order index, target, holder, key, which the code that pushes them has to mirror. A
// false return can leave some of these already popped, with holder perhaps filled.
bool VM_DecodeRef(uint32_t word, const uint8_t* operand, char*& sp, VMExec* e, VMVarRef& r)
{
    r.index = ARRAY_INDEX_NO_INDEX;
    if (!VM_HasOperand(word)) {
        r.slot = -1;
        r.target = VM_Low16(word);
    } else {
        const uint32_t v = VM_Load32(operand);
        // The low 27 bits are the slot and the top four are flags. For example 0xA0000005 has bits
        // 31 and 29 set: slot 5, no index, and the target taken from the word.
        r.slot = int(v & 0x07ffffffu);
        r.reference = (v & (1u << 28)) != 0;
        r.configurable = !r.reference;
        const bool noIndex = (v & 0x80000000u) != 0;
        // A reference read with the no-index bit still pops an index: grow records that case, and
        // the test below lets it through. Only a plain access with the bit set leaves
        // ARRAY_INDEX_NO_INDEX in place.
        r.grow = noIndex && r.reference;
        if (!noIndex || r.grow) {
            int32_t i;
            if (!Pop32(e, sp, &i)) return false;
            r.index = i;
        }
        if (v & (1u << 29)) {
            r.target = VM_Low16(word);
        } else {
            int32_t t;
            if (!Pop32(e, sp, &t)) return false;
            r.target = t;
        }
        // Bit 30 marks the target as an instance number counted from TARGET_INSTANCE_BASE, so 3
        // becomes the base plus 3.
        if (v & (1u << 30)) r.target += TARGET_INSTANCE_BASE;
    }
    // Tested once the target is final, since -9 and -10 may come from the word or from the stack.
    // For -10 the container lies on top of its key.
    if (r.target == VMT_STACK_INSTANCE) return PopValue(e, sp, &r.holder);
    if (r.target == VMT_CONTAINER) return PopValue(e, sp, &r.holder) && PopValue(e, sp, &r.key);
    return true;
}

void VM_ReleaseRef(VMVarRef& r)
{
    FREE_RValue(&r.holder);
    FREE_RValue(&r.key);
}

bool VM_ReadVar(VMExec* e, VMVarRef& r, RValue* out)
{
    *out = MakeUnset();
    // Cleared before the lookups because the -9 case reads it afterwards to tell a missing
    // instance from other failures.
    g_fInstanceNotFound = false;
    switch (r.target) {
    case VMT_SELF:
        return ReadObject(Self(e), r, out);
    case VMT_OTHER:
        return ReadObject(AsObject(e->other), r, out);
    case VMT_NOONE:
        g_fInstanceNotFound = true;
        return false;
    case VMT_GLOBAL:
        return Variable_Global_GetVar(r.slot, r.index, out, r.reference, r.grow);
    case VMT_BUILTIN:
        if (r.slot >= VARIABLE_ID_BASE && Variable_Global_Declared(r.slot))
            return Variable_Global_GetVar(r.slot, r.index, out, r.reference, r.grow);
        return ReadObject(Self(e), r, out);
    case VMT_LOCAL:
        // A reference read makes what it refers to, and so the locals object too.
        if (!(r.reference ? VM_Locals(e) : e->locals)) return true;  // unset: never stored
        return Variable_GetValue_Direct_Any(e->locals, r.slot, r.index, out, r.reference, r.grow);
    case VMT_LOCAL_OR_SELF:
        // A local shadows a variable of self only when it holds a value; an unset local falls
        // through to self.
        if (r.slot >= VARIABLE_ID_BASE && e->locals &&
            Variable_GetValue_Direct_Any(e->locals, r.slot, r.index, out, r.reference, r.grow) &&
            KIND_RValue(out) != VALUE_UNSET)
            return true;
        // The local lookup may have written to *out, so it is emptied before self is tried.
        FREE_RValue(out);
        *out = MakeUnset();
        return ReadObject(Self(e), r, out);
    case VMT_STACK_INSTANCE: {
        // A number is looked up as an object index or instance id. Only a missing instance becomes
        // undefined plus an error; any other failure is passed on as false.
        if (IsNumber(r.holder)) {
            const int id = INT32_RValue(&r.holder);
            if (Variable_GetValue(id, r.slot, r.index, out, r.reference, r.grow)) return true;
            if (!g_fInstanceNotFound) return false;
            // A number that names no object with an instance and no instance is the script's
            // fault, told as such; the read then gives undefined.
            g_fInstanceNotFound = false;
            FREE_RValue(out);
            *out = MakeUndefined();
            VXError("Unable to find instance for object index %d", id);
            return true;
        }
        if (IsObjectLike(r.holder)) return ReadObject(ObjectOf(r.holder), r, out);
        if (KIND_RValue(&r.holder) == VALUE_UNDEFINED || KIND_RValue(&r.holder) == VALUE_UNSET)
            VMError(e, "Variable %s.%s(%d, %d) cannot be resolved.", "<undefined>", VM_VarName(r.slot), r.slot,
                    r.index);
        return false;
    }
    case VMT_CONTAINER: {
        if (KIND_RValue(&r.holder) == VALUE_ARRAY) {
            // The key is converted to the array index, and a null cell makes the read fail rather
            // than give undefined, unlike a missing property of an object below.
            RValue* cell = ARRAY_RVAL_RValue(&r.holder, INT32_RValue(&r.key));
            if (!cell) return false;
            COPY_RValue(out, cell);
            return true;
        }
        if (KIND_RValue(&r.holder) == VALUE_OBJECT && r.holder.pObj) {
            if (KIND_RValue(&r.key) != VALUE_STRING) return false;
            JS_GetProperty(r.holder.pObj, out, VXStringText(&r.key));
            if (KIND_RValue(out) == VALUE_UNSET) *out = MakeUndefined();
            return true;
        }
        // With a numeric container the key stands for the slot, not an index: holder 7 and key 12
        // read slot 12 of target 7.
        if (IsNumber(r.holder))
            return Variable_GetValue(INT32_RValue(&r.holder), INT32_RValue(&r.key), r.index, out, false, false);
        VMError(e, "Variable %s.%s(%d, %d) cannot be resolved.", "<container>", VM_VarName(r.slot), r.slot, r.index);
        return false;
    }
    case VMT_SCOPE:
        return Variable_Scope_GetVar(r.slot, r.index, out);
    case VMT_ENCLOSING:
        if (!e->locals) return false;
        return Variable_GetValue_Direct_Any(e->locals, r.slot, r.index, out, r.reference, r.grow) &&
               KIND_RValue(out) != VALUE_UNSET;
    case VMT_ENCLOSING_ARG: {
        // The slot packs the level above the low 8 bits and the argument number in them: 3 is
        // argument 3 of level 0, while 258 is argument 2 of level 1, which is refused.
        const int levels = r.slot >> 8, n = r.slot & 0xff;
        if (levels != 0 || n >= e->argCount) return false;
        COPY_RValue(out, &e->args[n]);
        return true;
    }
    case VMT_UNSET:
        return true;
    case VMT_ARGUMENT:
        if (r.slot < 0 || r.slot <= g_nStartGlobalVariables || r.slot >= builtin_numb) return false;
        return Variable_GetBuiltIn_Direct(Self(e), r.slot, r.index, out) && KIND_RValue(out) != VALUE_UNDEFINED;
    case VMT_STATIC: {
        if (!e->ccode) return false;
        VXObjectBase* st = e->ccode->GetStatic();
        // The static object answers only if it already holds the slot; otherwise the read goes on
        // to the prototype of self.
        if (st && st->InternalReadVXVar(r.slot)) return ReadObject(st, r, out);
        VXObjectBase* proto = Self(e) ? Self(e)->m_protoObject : nullptr;
        return proto && ReadObject(proto, r, out);
    }
    default:
        // All (-3), objects and instance ids, and what lies below the fixed scopes.
        return Variable_GetValue(r.target, r.slot, r.index, out, r.reference, r.grow);
    }
}

bool VM_WriteVar(VMExec* e, VMVarRef& r, RValue* value, bool* deleted)
{
    // A null value asks for a delete, which returns true whatever it finds; the outcome is in
    // *deleted, which an ordinary store leaves untouched.
    if (!value) {
        // Deletes: only where a scope can lose a variable.
        *deleted = false;
        if (r.target == VMT_LOCAL && e->locals && e->locals->m_slotCount > 0) {
            RValue* cell = e->locals->InternalReadVXVar(r.slot);
            *deleted = !cell || KIND_RValue(cell) == VALUE_UNDEFINED;
        } else if (r.target == VMT_SCOPE) {
            *deleted = Variable_Scope_DeleteVar(r.slot, r.index);
        } else if (r.target == VMT_CONTAINER && KIND_RValue(&r.holder) == VALUE_OBJECT && r.holder.pObj &&
                   KIND_RValue(&r.key) == VALUE_STRING) {
            RValue res = MakeUndefined();
            JS_DeleteProperty(r.holder.pObj, &res, VXStringText(&r.key), false);
            *deleted = KIND_RValue(&res) == VALUE_BOOL ? res.v32 != 0 : VXGetReal(&res, 0) != 0;
            FREE_RValue(&res);
        }
        return true;
    }
    switch (r.target) {
    case VMT_SELF:
        return Self(e) && Variable_SetValue_Direct(Self(e), r.slot, r.index, value);
    case VMT_OTHER:
        return e->other && Variable_SetValue_Direct(AsObject(e->other), r.slot, r.index, value);
    case VMT_ALL:
    case VMT_NOONE:
    case VMT_UNSET:
        VMError(e, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.target, VM_VarName(r.slot));
        return false;
    case VMT_GLOBAL:
        return Variable_Global_SetVar(r.slot, r.index, value);
    case VMT_BUILTIN:
    case VMT_LOCAL_OR_SELF:
        // A declared global is tried before self for both targets, so a VMT_LOCAL_OR_SELF store
        // does not look at the locals.
        if (r.slot >= VARIABLE_ID_BASE && Variable_Global_Declared(r.slot))
            return Variable_Global_SetVar(r.slot, r.index, value);
        if (r.target == VMT_BUILTIN && r.slot >= 0 && r.slot < builtin_numb) {
            RVariableRoutine* row = Variable_BuiltIn_Row(r.slot);
            if (row && !row->f_set_routine) {
                VMError(e, "unable to set built in variable %s\n", row->name ? row->name : "");
                return false;
            }
        }
        return Self(e) && Variable_SetValue_Direct(Self(e), r.slot, r.index, value);
    case VMT_LOCAL:
        // Goes through VM_Locals because the first store has to make the locals object;
        // VMT_ENCLOSING below only uses one that exists.
        if (!VM_Locals(e)) return false;
        return Variable_SetValue_Direct_Any(e->locals, r.slot, r.index, value);
    case VMT_STACK_INSTANCE:
        if (IsNumber(r.holder)) return Variable_SetValue(INT32_RValue(&r.holder), r.slot, r.index, value);
        if (IsObjectLike(r.holder)) {
            VXObjectBase* obj = ObjectOf(r.holder);
            // A store to a null object is dropped and reported as success.
            return !obj || Variable_SetValue_Direct(obj, r.slot, r.index, value);
        }
        VMError(e, "Variable %s.%s(%d, %d) cannot be resolved.", "<value>", VM_VarName(r.slot), r.slot, r.index);
        return false;
    case VMT_CONTAINER:
        if (KIND_RValue(&r.holder) == VALUE_ARRAY) {
            RValue* cell = ARRAY_LVAL_RValue(&r.holder, INT32_RValue(&r.key));
            if (!cell) return false;
            FREE_RValue(cell);
            COPY_RValue(cell, value);
            return true;
        }
        if (KIND_RValue(&r.holder) == VALUE_OBJECT && r.holder.pObj && KIND_RValue(&r.key) == VALUE_STRING) {
            RValue* cell = r.holder.pObj->FindOrAllocValue(VXStringText(&r.key));
            if (!cell) return false;
            GCContextGuard hold(r.holder.pObj);
            FREE_RValue(cell);
            COPY_RValue(cell, value);
            return true;
        }
        VMError(e, "Variable %s[%s](%d, %d) cannot be resolved.", "<container>", "<key>", r.slot, r.index);
        return false;
    case VMT_SCOPE:
        return Variable_Scope_SetVar(r.slot, r.index, value);
    case VMT_ENCLOSING:
        return e->locals && Variable_SetValue_Direct_Any(e->locals, r.slot, r.index, value);
    case VMT_ENCLOSING_ARG: {
        const int levels = r.slot >> 8, n = r.slot & 0xff;
        if (levels != 0 || n >= e->argCount) {
            VMError(e, "Unable to find any instance for argument scope '%d / %d'", n, levels);
            return false;
        }
        FREE_RValue(&e->args[n]);
        COPY_RValue(&e->args[n], value);
        return true;
    }
    case VMT_ARGUMENT:
        if (r.slot < 0 || r.slot <= g_nStartGlobalVariables || r.slot >= builtin_numb) return false;
        return Variable_SetBuiltIn_Direct(Self(e), r.slot, r.index, value);
    case VMT_STATIC: {
        if (!e->ccode) return false;
        VXObjectBase* st = e->ccode->GetStatic();
        // A store goes to the static object alone, even for a slot the read would have found on
        // the prototype.
        return st && Variable_SetValue_Direct_Any(st, r.slot, r.index, value);
    }
    default:
        // The cases above cover -1 to -16, so what remains is below -16, which is refused, or 0
        // and up, which names an object or instance.
        if (r.target < VMT_STATIC) {
            VMError(e, "Pop :: Execution Error - Variable references invalid object (%d).%s", VMT_ALL,
                    VM_VarName(r.slot));
            return false;
        }
        return Variable_SetValue(r.target, r.slot, r.index, value);
    }
}
