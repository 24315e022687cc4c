#include "game/kvl/kvl.h"

#include <algorithm>
#include <vector>

namespace kvl {

namespace {

const Value s_undefined = Value::Undefined();

// The argument pointers of one call, padded with undefined values up to `minimum`. Calls of up to
// kInline arguments (nearly all) keep them on the stack: a draw event makes hundreds a frame.
struct CallArgs {
    static constexpr int kInline = 16;
    RValue* inlinePtrs[kInline];
    RValue inlinePadding[kInline];
    std::vector<RValue*> morePtrs;
    std::vector<RValue> morePadding;
    RValue** ptrs = inlinePtrs;
    int count = 0;
    CallArgs(std::initializer_list<Value> args, int minimum)
    {
        Reserve(std::max(int(args.size()), minimum));
        for (const Value& a : args) ptrs[count++] = const_cast<Value*>(&a);
        Pad(minimum);
    }
    CallArgs(int argc, RValue** args, int minimum)
    {
        Reserve(std::max(argc, minimum));
        for (int i = 0; i < argc; ++i) ptrs[count++] = args[i];
        Pad(minimum);
    }
    void Reserve(int n)
    {
        if (n <= kInline) return;
        morePtrs.resize(size_t(n));
        ptrs = morePtrs.data();
    }
    void Pad(int minimum)
    {
        if (minimum <= count) return;
        RValue* padding = inlinePadding;
        if (minimum - count > kInline) {
            morePadding.resize(size_t(minimum - count));
            padding = morePadding.data();
        }
        for (int i = 0; count < minimum; ++i) ptrs[count++] = &(padding[i] = MakeUndefined());
    }
    CallArgs(const CallArgs&) = delete;  // the pointers lead into this object's own storage
    int Count() const { return count; }
    RValue** Data() { return count == 0 ? nullptr : ptrs; }
};

int FuncCount()
{
    static int n = -1;
    if (n < 0)
        for (n = 0; g_Funcs[n];) ++n;
    return n;
}

template <typename Args>
Value CallId(CInstance* self, CInstance* other, int id, const char* name, Args&& given)
{
    Value result = Value::Undefined();
    if (id < 0) {
        VXError("the runner has no built-in or script named %s", name ? name : "<unnamed>");
        return result;
    }
    if (id >= kFunctionIdExtensionBase) {
        CallArgs a = given(0);
        VXKVL_CallExtensionFunction(self, other, &result, a.Count(), id, a.Data());
    } else if (id >= kFunctionIdScriptBase) {
        CallArgs a = given(0);
        VXKVL_CallScriptFunction(self, other, &result, a.Count(), id, a.Data());
    } else {
        // A built-in reads the arguments its row declares; a call that leaves some out passes
        // them undefined instead of letting the built-in read past the array.
        CallArgs a = given(id < the_numb ? the_functions[id].f_argnumb : 0);
        VXKVL_CallLegacyFunction(self, other, &result, a.Count(), id, a.Data());
    }
    return result;
}

Value ObjectValue(VXObjectBase* obj)
{
    Value v;
    v.pObj = obj;
    v.flags = 0;
    v.kind = VALUE_OBJECT;
    return v;
}

}  // namespace

Value Undefined() { return Value::Undefined(); }
Value Bool(bool b) { return Value::Bool(b); }

Value Adopt(RValue& raw)
{
    Value v;
    v.v64 = raw.v64;
    v.flags = raw.flags;
    v.kind = raw.kind;
    raw = MakeUndefined();
    return v;
}

const Value& Arg(int argc, RValue** args, int i)
{
    if (i < 0 || i >= argc || !args || !args[i]) return s_undefined;
    return *static_cast<const Value*>(args[i]);
}

bool Truthy(const RValue& v) { return BOOL_RValue(&v); }
double Real(const RValue& v) { return REAL_RValue_Ex(&v); }
int32_t Int(const RValue& v) { return INT32_RValue(&v); }
const char* Text(const RValue& v) { return KIND_RValue(&v) == VALUE_STRING ? VXStringText(&v) : nullptr; }

Value Call(CInstance* self, CInstance* other, int fn, std::initializer_list<Value> args)
{
    if (fn < 0 || fn >= FuncCount()) {
        VXError("built-in %d is not in the compiled game's table", fn);
        return Value::Undefined();
    }
    const int id = g_Funcs[fn]->index;
    if (id >= 0 && id < kFunctionIdScriptBase) {
        // A built-in takes the listed values as they lie, copied once into its slots, rather than
        // pointed at, padded here and copied again. It is told the count its row declares when
        // the call leaves some out.
        const int given = int(args.size());
        const int declared = id < the_numb ? the_functions[id].f_argnumb : 0;
        Value result = Value::Undefined();
        VXKVL_CallBuiltin(self, other, &result, std::max(given, declared), id, args.begin(), given);
        return result;
    }
    return CallId(self, other, id, g_Funcs[fn]->pName, [&](int minimum) { return CallArgs(args, minimum); });
}

Value Call(CInstance* self, CInstance* other, int fn, int argc, RValue** args)
{
    if (fn < 0 || fn >= FuncCount()) {
        VXError("built-in %d is not in the compiled game's table", fn);
        return Value::Undefined();
    }
    return CallId(self, other, g_Funcs[fn]->index, g_Funcs[fn]->pName,
                  [&](int minimum) { return CallArgs(argc, args, minimum); });
}

Value Script(CInstance* self, CInstance* other, int s, std::initializer_list<Value> args)
{
    Value result = Value::Undefined();
    CallArgs a(args, 0);
    VXKVL_CallScriptFunction(self, other, &result, a.Count(), kFunctionIdScriptBase + s, a.Data());
    return result;
}

Value CallMethod(CInstance* self, CInstance* other, const RValue& method, std::initializer_list<Value> args)
{
    Value result = Value::Undefined();
    CallArgs a(args, 0);
    VXKVL_CallMethod(self, other, &result, a.Count(), &method, a.Data());
    return result;
}

Value Method(PFUNC_VXCScript fn, CInstance* bound)
{
    Value v = Value::Undefined();
    VXSetScriptRef(&v, fn, bound ? AsObject(bound) : nullptr);
    return v;
}

Target Of(const RValue& v)
{
    if (KIND_RValue(&v) == VALUE_OBJECT) return Target{Target::kObjectPointer, -1, v.pObj};
    int n = INT32_RValue(&v);
    if (n == -5) return Global();
    return n >= TARGET_INSTANCE_BASE ? Instance(n) : Object(n);
}

namespace {

// The object a target reads: itself, or the instance an id or an object index names (the
// runner's error when there is none).
VXObjectBase* Resolve(const Target& t, int v)
{
    if (t.ByPointer()) {
        if (!t.object) VXError("no instance for the variable %s", g_Vars[v]->pName);
        return t.object;
    }
    return AsObject(VXKVL_FindInstance(t.number));
}

bool IsBuiltInRow(int id) { return id >= 0 && id < TARGET_INSTANCE_BASE; }

// The own variable of an object that is not an instance (the global object, a struct) kept in its
// map, or null: the cell the general forms find first for such an object when it has no slot
// array, found here without their layers (the look-up is a third of a global read through them).
[[gnu::always_inline]] inline RValue* MapCell(VXObjectBase* obj, int id, int index)
{
    if (!obj || obj->m_objectKind == OBJKIND_INSTANCE || index != ARRAY_INDEX_NO_INDEX || obj->m_slotValues ||
        !obj->m_valueMap || IsBuiltInRow(id))
        return nullptr;
    RValue* const* cell = obj->m_valueMap->Find(id);
    return cell ? *cell : nullptr;
}

// A number or a string in such a variable, copied as the general read copies it (a string gains a
// reference); false, with `out` untouched, for every other case, which the general read serves.
[[gnu::always_inline]] inline bool GetFromMap(VXObjectBase* obj, int id, int index, RValue* out)
{
    const RValue* v = MapCell(obj, id, index);
    if (!v) return false;
    if (Variable_HoldsPlainValue(v)) {
        *out = *v;
        return true;
    }
    if (KIND_RValue(v) != VALUE_STRING) return false;
    COPY_RValue(out, v);
    return true;
}

// A number over a number (or into an unset cell) of such a variable, the general write's store;
// false, with nothing changed, for every other case.
[[gnu::always_inline]] inline bool SetInMap(VXObjectBase* obj, int id, int index, const RValue& value)
{
    if (!Variable_HoldsPlainValue(&value)) return false;
    RValue* own = MapCell(obj, id, index);
    if (!own || (!Variable_HoldsPlainValue(own) && KIND_RValue(own) != VALUE_UNSET)) return false;
    *own = RValue_Words(value);
    return true;
}

void SetOn(VXObjectBase* obj, int id, int index, Value& value)
{
    if (IsBuiltInRow(id)) Variable_SetBuiltIn_Direct(obj, id, index, &value);
    else Variable_SetValue_Direct(obj, id, index, &value);
}

}  // namespace

RValue GetOutOfLine(Target::Kind kind, int number, VXObjectBase* object, int v, int index)
{
    const Target t{kind, number, object};
    const int id = VarId(v);
    // A global or a struct's variable holding a number or a string, as most reads of globals
    // are: found in the object's map here, without the general form's layers.
    if (RValue raw; t.kind == Target::kObjectPointer && GetFromMap(t.object, id, index, &raw)) return raw;
    VXObjectBase* obj = Resolve(t, v);
    if (!obj) return MakeUndefined();
    RValue raw = MakeUnset();
    if (IsBuiltInRow(id)) {
        // A built-in row: its getter, with the instance for an instance row (the global rows
        // read no instance).
        if (!Variable_GetBuiltIn_Direct(obj, id, index, &raw)) {
            FREE_RValue(&raw);
            VXError("unable to get the built-in variable %s", g_Vars[v]->pName);
            return MakeUndefined();
        }
    } else {
        Value target = ObjectValue(obj);
        VXKVL_Variable_GetValue(target, id, index, &raw, false, false);
        target.kind = VALUE_UNDEFINED;  // held no reference
    }
    return raw;
}

void SetOutOfLine(Target::Kind kind, int number, VXObjectBase* object, int v, RValue value, int index)
{
    const Target t{kind, number, object};
    const int id = VarId(v);
    if (t.kind == Target::kObjectPointer && SetInMap(t.object, id, index, value)) return;
    // The setters copy what they store; this copy is the call's own (the value is the caller's).
    Value copy(value);
    if (t.ByPointer()) {
        if (!t.object) {
            VXError("no instance to write variable %s of", g_Vars[v]->pName);
            return;
        }
        SetOn(t.object, id, index, copy);
        return;
    }
    // An object index writes every instance of it and of its descendants, an id the one
    // instance; none is no error.
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    for (With w(self, other, t.number); w.Next();) SetOn(AsObject(self), id, index, copy);
}

Value Slot(const RValue& array, int i)
{
    Value& a = const_cast<Value&>(static_cast<const Value&>(array));
    if (Value* e = a[i]; e && e != &a) return Value(*e);
    return Value::Undefined();
}

void SetSlot(RValue& array, int i, const RValue& value, CInstance* self)
{
    if (i < 0) {
        VXError("index %d is below 0", i);
        return;
    }
    Value copy(value);
    SET_RValue(&array, &copy, AsObject(self), i);
}

int Length(const RValue& array)
{
    return KIND_RValue(&array) == VALUE_ARRAY && array.pRefArray ? Array_GetLength(array.pRefArray) : 0;
}

With::With(CInstance*& self, CInstance*& other, const RValue& target) : m_self(&self)
{
    m_passes = VXKVL_NewWithIterator(&m_it, Self(), reinterpret_cast<VXObjectBase**>(&other), target);
}

With::With(CInstance*& self, CInstance*& other, int target) : m_self(&self)
{
    Value t(target);
    m_passes = VXKVL_NewWithIterator(&m_it, Self(), reinterpret_cast<VXObjectBase**>(&other), t);
}

bool With::Next()
{
    if (m_passes <= 0) return false;
    if (m_first) {
        m_first = false;
        return true;
    }
    return VXKVL_WithIteratorNext(&m_it, Self());
}

}  // namespace kvl
