#include "runner/script/js_throw.h"

#include "runner/core/strings.h"
#include "runner/script/js_call.h"
#include "runner/script/js_internal.h"
#include "runner/script/js_object.h"

bool g_fThrownExceptionUnwinding = false;

namespace {

[[noreturn]] void ThrowNative(const char* name, const char* message)
{
    VXObjectBase* err = JS_NewPlainObject();
    err->m_classTag = "Error";
    RValue text = MakeUndefined();
    VXSetString(&text, name);
    text.flags = ERV_Writable | ERV_Configurable;
    err->Add("name", text, text.flags);
    FREE_RValue(&text);
    VXSetString(&text, message);
    text.flags = ERV_Writable | ERV_Configurable;
    err->Add("message", text, text.flags);
    FREE_RValue(&text);
    throw VXKVLException(message, js::ObjectValue(err));
}

}  // namespace

void JSThrowTypeError(const char* message) { ThrowNative("TypeError", message); }
void JSThrowReferenceError(const char* message) { ThrowNative("ReferenceError", message); }
void JSThrowRangeError(const char* message) { ThrowNative("RangeError", message); }
void JSThrowSyntaxError(const char* message) { ThrowNative("SyntaxError", message); }
