// The Function prototype's call, apply, bind and toString, and the small natives around it.
#include "runner/core/code_call.h"
#include "runner/core/memory.h"
#include "runner/core/script_ref.h"
#include "runner/core/strings.h"
#include "runner/script/js_call.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"
#include "runner/script/js_throw.h"

#include <cstdio>

namespace {

// Implements the natives behind a function object's call, apply, bind and toString. Each of those
// four first checks that self is a script-ref object and throws a TypeError otherwise; the first
// three then use ThisFor to turn their first argument into the this-object. call and apply go
// straight on to Call_ScriptRef and differ in where the arguments come from: the rest of the
// argument row, or an array-like object read by index. bind runs nothing; it builds a second
// function object that shares the code of the first and stores the this-object and leading
// arguments in it.
CScriptRef* CallableSelf(CInstance* self, const char* failure)
{
    VXObjectBase* obj = AsObject(self);
    if (obj == nullptr || obj->m_objectKind != OBJKIND_SCRIPTREF) JSThrowTypeError(failure);
    return static_cast<CScriptRef*>(obj);
}

// The this-object of call, apply and bind: objects as they are, other primitives wrapped,
// undefined, null and everything else the global scope.
VXObjectBase* ThisFor(int argc, RValue* args)
{
    if (argc < 1) return g_pScopeHead;
    RValue* a = &args[0];
    switch (KIND_RValue(a)) {
    case VALUE_OBJECT:
        return a->pObj != nullptr ? a->pObj : g_pScopeHead;
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: {
        RValue wrapped = MakeUndefined();
        // The wrapper comes from F_JS_ToObject, so a string this arrives as a String object and a
        // number as a Number object.
        if (F_JS_ToObject(&wrapped, a) == JS_OK && js::IsObject(wrapped)) return wrapped.pObj;
        return g_pScopeHead;
    }
    default:
        return g_pScopeHead;
    }
}

// ToNumber can yield an int64 as well as a real, so the kind decides which member is read.
double NumberOrZero(RValue* v)
{
    RValue n = MakeUndefined();
    F_JS_ToNumber(&n, v);
    double d = KIND_RValue(&n) == VALUE_INT64 ? double(n.v64) : n.val;
    FREE_RValue(&n);
    return d;
}

}  // namespace

// Shifts the argument row by one: with argc 3, args[0] becomes this and the function receives 2
// arguments starting at args + 1.
void JS_Function_prototype_call(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    CScriptRef* fn = CallableSelf(self, "Using Function.prototype.call on a non-callable object");
    VXObjectBase* thisObj = ThisFor(argc, args);
    // With argc 0 or 1 there is nothing after the this-value, so a count of 0 and a null pointer
    // go out instead of an address past the row.
    Call_ScriptRef(thisObj, thisObj, &result, fn, argc > 0 ? argc - 1 : 0, argc > 1 ? args + 1 : nullptr);
}

// Takes the arguments from the second parameter, which may be any object with a length and
// numbered properties, not just an array. They are gathered into one contiguous block because
// Call_ScriptRef takes a plain row of values.
void JS_Function_prototype_apply(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    CScriptRef* fn = CallableSelf(self, "Using Function.prototype.apply on a non-callable object");
    VXObjectBase* thisObj = ThisFor(argc, args);
    // A borrowed view of args[1]: it is not counted as a new reference, so it must not be freed
    // here.
    RValue list = argc > 1 ? args[1] : MakeUndefined();
    const uint32_t k = KIND_RValue(&list);
    if (k == VALUE_UNDEFINED || k == VALUE_NULL) {
        Call_ScriptRef(thisObj, thisObj, &result, fn, 0, nullptr);
        return;
    }
    // The lines below dereference list.pObj, so they depend on this throw not returning.
    if (k != VALUE_OBJECT || list.pObj == nullptr)
        JSThrowTypeError("Second argument to Function.prototype.apply is not an object");

    RValue lengthValue;
    F_JS_Object_Get(list.pObj, &lengthValue, "length");
    double d = js::IsUnset(lengthValue) ? 0 : NumberOrZero(&lengthValue);
    FREE_RValue(&lengthValue);
    // The range test comes before the cast, because converting an out-of-range double to int is
    // undefined in C++. A length of 2.7 gives 2; 0.5, a negative number, NaN and 2147483647 or
    // more all give 0.
    int n = d >= 1 && d < 2147483647.0 ? int(d) : 0;

    // Releases the gathered values and then their memory when the function ends, which is after
    // the call has finished with them.
    struct Block {
        RValue* values = nullptr;
        int count = 0;
        ~Block()
        {
            for (int i = 0; i < count; ++i) FREE_RValue(&values[i]);
            VXFree(values);
        }
    } block;
    if (n > 0) block.values = static_cast<RValue*>(VXAlloc(sizeof(RValue) * size_t(n)));
    for (int i = 0; i < n; ++i) {
        // Room for the ten digits of the largest int plus the terminator.
        char name[16];
        std::snprintf(name, sizeof name, "%d", i);
        F_JS_Object_Get(list.pObj, &block.values[i], name);
        // A hole in the list reaches the called function as undefined, not as an unset value.
        if (js::IsUnset(block.values[i])) block.values[i] = MakeUndefined();
        // Raised after the cell is filled, so the destructor frees just the cells that hold a
        // value.
        block.count = i + 1;
    }
    Call_ScriptRef(thisObj, thisObj, &result, fn, n, block.values);
}

// The bound function is a copy that runs the same code as fn, not a wrapper that calls fn. Script,
// builtin, compiled function and scope are therefore all carried over, and a new code field on
// CScriptRef would have to be copied here too.
void JS_Function_prototype_bind(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    CScriptRef* fn = CallableSelf(self, "Using Function.prototype.bind on a non-callable object");
    CScriptRef* bound = JS_NewFunctionObject();
    FREE_RValue(&result);
    result = js::ObjectValue(bound);
    bound->AssignVars(fn);
    bound->m_script = fn->m_script;
    bound->m_builtin = fn->m_builtin;
    bound->m_compiledFn = fn->m_compiledFn;
    bound->m_scope = fn->m_scope;
    // Storing an object pointer straight into a field does not inform the collector, so each such
    // store in this code is followed by DeterminePotentialRoot with the owner and the stored
    // object.
    if (js::IsObject(bound->m_scope) && bound->m_scope.pObj != nullptr)
        DeterminePotentialRoot(bound, bound->m_scope.pObj);

    GCContextGuard ctx(bound);
    // The same throwing native fills both accessor positions, so reading and writing these two
    // properties both end in a TypeError.
    bound->Add("caller", JS_SetupProperty(F_JSThrowTypeError, F_JSThrowTypeError), 0);
    bound->Add("arguments", JS_SetupProperty(F_JSThrowTypeError, F_JSThrowTypeError), 0);

    // The bound arguments are those after the new this; with no argument at all there are none.
    const int boundCount = argc > 1 ? argc - 1 : 0;
    // The bound length is fn's length less the arguments already supplied, and at least 0. With
    // length 3 and bind(o, 1), argc is 2, boundCount is 1 and the result is 2; with length 1 and
    // two bound arguments, -1 becomes 0.
    RValue ownLength;
    F_JS_Object_Get(fn, &ownLength, "length");
    RValue asInt = MakeUndefined();
    double length = 0;
    // F_JS_ToInt32 stores its result as a real despite its name, which is why val is read and not
    // v32.
    if (!js::IsUnset(ownLength) && F_JS_ToInt32(&asInt, &ownLength) == JS_OK) length = asInt.val;
    FREE_RValue(&ownLength);
    length -= boundCount;
    bound->Add("length", length > 0 ? length : 0.0, 0);

    VXObjectBase* thisObj = ThisFor(argc, args);
    if (thisObj != nullptr) {
        bound->m_boundSelf = js::ObjectValue(thisObj);
        DeterminePotentialRoot(bound, thisObj);
    }

    // Built from the values themselves: a single numeric bound argument is an argument, not the
    // capacity an Array call would take it for.
    RValue boundArgs = MakeUndefined();
    // The array is made even when nothing is bound, so the property is present on each bound
    // function.
    JS_NewArrayOfValues(&boundArgs, boundCount, boundCount > 0 ? args + 1 : nullptr);
    boundArgs.flags = 0;
    bound->Add("[[BoundArgs]]", boundArgs, 0);
}

// Stricter than the others: besides being a script ref, the object must have class "Function". The
// text is a fixed shape around the name, never the function's source.
void JS_Function_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = AsObject(self);
    if (obj == nullptr || obj->m_objectKind != OBJKIND_SCRIPTREF || !js::HasClass(obj, "Function"))
        JSThrowTypeError("NoMessage");
    CScriptRef* fn = static_cast<CScriptRef*>(obj);
    // snprintf cuts a longer name to fit and still terminates the text.
    char text[1024];
    // A script function without a name prints as "function () {}". With neither script nor name,
    // the address of the builtin stands in for the name.
    if (fn->m_script != nullptr || fn->m_scriptName != nullptr)
        std::snprintf(text, sizeof text, "function %s() {}", fn->m_scriptName ? fn->m_scriptName : "");
    else std::snprintf(text, sizeof text, "function %p() {}", reinterpret_cast<void*>(fn->m_builtin));
    VXCreateString(&result, text);
}

// Not to be confused with JS_Function_prototype_call, which differs in one capital. This one
// ignores its arguments and yields undefined.
void JS_Function_prototype_Call(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    FREE_RValue(&result);
    result = MakeUndefined();
}

void F_JS_Function_constructor(RValue&, CInstance*, CInstance*, int, RValue*) {}

// Has the signature of a native so that it can be installed as an accessor, as
// JS_Function_prototype_bind does for "caller" and "arguments".
void F_JSThrowTypeError(RValue&, CInstance*, CInstance*, int, RValue*) { JSThrowTypeError("NoMessage"); }
