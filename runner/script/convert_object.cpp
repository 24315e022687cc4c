// ToObject and the primitive wrappers it makes.
#include "runner/core/strings.h"
#include "runner/script/js_convert.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"
#include "runner/script/js_property.h"
#include "runner/script/js_text_objects.h"
#include "runner/script/js_throw.h"
#include "runner/script/text_grammar.h"

#include <cstdio>

// Wraps primitives in Number, Boolean and String objects and passes existing objects through. Each
// wrapper is a plain object with the prototype of its class, held in these three globals, and the
// primitive stored under "[[PrimitiveValue]]". Strings go through JS_String, which adds indexed
// properties and a length. F_JS_ToObject reports undefined and null as a failed status, while the
// native F_JSToObject returns without touching its result.
VXObjectBase* g_JSNumberPrototype = nullptr;
VXObjectBase* g_JSBooleanPrototype = nullptr;
VXObjectBase* g_JSStringPrototype = nullptr;

namespace {

VXObjectBase* NewWrapper(const char* classTag, VXObjectBase* proto, RValue primitive)
{
    VXObjectBase* obj = JS_NewPlainObject();
    JS_PrepareObject(obj, proto, classTag);
    // Clears attribute bits the value brought from its former cell, so they do not carry over to
    // the new property.
    primitive.flags = 0;
    obj->Add("[[PrimitiveValue]]", primitive, 0);
    return obj;
}

void NewNumberObject(RValue* result, RValue* value)
{
    RValue num = MakeUndefined();
    F_JS_ToNumber(&num, value);
    // The wrapper holds a real even if the conversion gave an int64.
    if (KIND_RValue(&num) == VALUE_INT64) num = MakeReal(double(num.v64));
    FREE_RValue(result);
    *result = js::ObjectValue(NewWrapper("Number", g_JSNumberPrototype, num));
}

void NewBooleanObject(RValue* result, RValue* value)
{
    FREE_RValue(result);
    *result = js::ObjectValue(NewWrapper("Boolean", g_JSBooleanPrototype, MakeBool(JS_ToBoolean(value))));
}

// Number of UTF-16 units of a UTF-8 text: code points above the basic plane take two.
int Utf16Length(const char* text)
{
    int n = 0;
    CCodepointIterator_UTF8 it(text);
    while (!it.AtEnd()) n += it.GetNext() > 0xFFFF ? 2 : 1;
    return n;
}

}  // namespace

// F_JS_ToObject calls this with null for both instances, so the body must not use them.
void JS_String(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    RValue s = MakeUndefined();
    if (argc > 0) {
        int status = F_JS_ToString(&s, &args[0]);
        if (status == JS_PENDING_EXCEPTION) return;
        if (status == JS_FAILED) JSThrowTypeError("Could not convert argument to a string in new String");
    } else {
        // No argument gives the empty string, whereas an explicit undefined is converted to the
        // text "undefined".
        VXCreateString(&s, "");
    }
    VXObjectBase* obj = NewWrapper("String", g_JSStringPrototype, s);
    // The index properties added below hold undefined and carry no characters, so a character has
    // to come from this own-property hook.
    obj->m_getOwnHook = JS_String_GetOwnProperty;
    // Counted while s still owns the text, which is released on the next line.
    int units = Utf16Length(js::TextOf(s));
    FREE_RValue(&s);
    RValue undef = MakeUndefined();
    // For "abc" this adds "0", "1" and "2", and length becomes 3. Both follow UTF-16 units, not
    // bytes, so a script sees the usual string indices.
    for (int i = 0; i < units; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", i);
        obj->Add(name, undef, ERV_Default);
    }
    obj->Add("length", units, 0);
    FREE_RValue(&result);
    result = js::ObjectValue(obj);
}

int F_JS_ToObject(RValue* result, RValue* value)
{
    switch (KIND_RValue(value)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
        NewNumberObject(result, value);
        return JS_OK;
    case VALUE_STRING:
        JS_String(*result, nullptr, nullptr, 1, value);
        return JS_OK;
    case VALUE_BOOL:
        NewBooleanObject(result, value);
        return JS_OK;
    case VALUE_OBJECT: {
        // The copy is taken before result is released, so value and result may be the same cell.
        RValue copy;
        COPY_RValue(&copy, value);
        FREE_RValue(result);
        *result = copy;
        return JS_OK;
    }
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        // Result is left untouched here; the caller decides whether the failure becomes an
        // exception.
        return JS_FAILED;
    default:
        VXError("unhandled type (%d) for F_JS_ToObject", int(KIND_RValue(value)));
        return JS_FAILED;
    }
}

void F_JSToObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    // A plain view of the argument that owns nothing, so it is not freed on any of the returns.
    RValue arg = argc > 0 ? args[0] : MakeUndefined();
    switch (KIND_RValue(&arg)) {
    case VALUE_REAL:
    case VALUE_INT32:
        NewNumberObject(&result, &arg);
        return;
    case VALUE_STRING:
        JS_String(result, self, other, 1, &arg);
        return;
    case VALUE_BOOL:
        NewBooleanObject(&result, &arg);
        return;
    case VALUE_OBJECT:
        F_JS_ToObject(&result, &arg);
        return;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return;
    default:
        VXError("Calling ToObject on an unhandled type %d", int(KIND_RValue(&arg)));
    }
}
