/*
 * Turns a message into a script exception: it makes a string, has NativeErrorCall build an error
 * object from it, and throws that object inside a VXKVLException. The four public functions differ
 * in error name and prototype, and the TypeError one alone takes another path outside a script
 * project.
 */
#include "runner/script/js_throw.h"

#include "runner/core/strings.h"
#include "runner/script/js_error.h"
#include "runner/script/js_internal.h"

bool g_fThrownExceptionUnwinding = false;

namespace {

// The destructor also releases the value during unwinding, as ThrowNative leaves only by throwing.
struct OwnedThrow {
    RValue v = MakeUndefined();
    ~OwnedThrow() { FREE_RValue(&v); }
};

[[noreturn]] void ThrowNative(const char* name, VXObjectBase* proto, const char* message)
{
    OwnedThrow text, err;
    VXCreateString(&text.v, message);
    NativeErrorCall(name, proto, err.v, nullptr, nullptr, 1, &text.v);
    throw VXKVLException(message, err.v);
}

}  // namespace

void JSThrowTypeError(const char* message)
{
    if (!g_fIsJSProject) {
        // The message is the error's whole text, never a format.
        VXErrorC(message);
        // Errors may be suppressed; the caller still must not go on.
        throw VXKVLException(message);
    }
    ThrowNative("TypeError", JS_Standard_Builtin_TypeError_Prototype, message);
}
void JSThrowReferenceError(const char* message)
{
    ThrowNative("ReferenceError", JS_Standard_Builtin_ReferenceError_Prototype, message);
}
void JSThrowRangeError(const char* message)
{
    ThrowNative("RangeError", JS_Standard_Builtin_RangeError_Prototype, message);
}
void JSThrowSyntaxError(const char* message)
{
    ThrowNative("SyntaxError", JS_Standard_Builtin_SyntaxError_Prototype, message);
}
