// The error struct thrown for script errors, and the outer handler of errors nobody caught.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/core/array.h"
#include "runner/core/array_object.h"
#include "runner/core/code_call.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/error_stream.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"
#include "runner/core/ref_string.h"
#include "runner/core/stack_trace.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"

namespace {

// Also the mark by which VXCatchKVLException tells a run-time error struct from other thrown
// objects.
const char kErrorClass[] = "VXKVLException";
const char kErrorProtoClass[] = "[[VXKVLException]]";

// The name is kept as a pointer, so it must outlive the object; both callers pass static arrays.
VXObjectBase* NewPlainObject(const char* className)
{
    VXObjectBase* obj = VXObjectBase::Alloc(0, VALUE_UNDEFINED, OBJKIND_STRUCT, false);
    obj->m_classTag = className;
    obj->m_objFlags |= OBJF_EXTENSIBLE;
    return obj;
}

// The caller owns the returned array and releases it with FREE_RValue. The stack texts are only
// read and still belong to the exception.
RValue StackArray(char** stack, int count)
{
    RValue arr = MakeUndefined();
    arr.pRefArray = ARRAY_RefAlloc();
    arr.kind = VALUE_ARRAY;
    if (count > 0) {
        arr.pRefArray->Resize(count);
        for (int i = 0; i < count; ++i) VXCreateString(Array_GetEntry(arr.pRefArray, i), stack[i]);
    }
    return arr;
}

// Null for a missing member or a value that is not a string. The text is borrowed from the value,
// so it must not be freed or used after the value goes.
const char* TextOf(const RValue* v)
{
    if (!v || KIND_RValue(v) != VALUE_STRING || !v->pRefString) return nullptr;
    return v->pRefString->get();
}

}  // namespace

// A thrown script value is returned as it is, even when it is undefined. For a run-time error an
// undefined m_value means no struct exists yet. An exception copied before the first call builds
// its own struct from its copied texts.
const RValue& VXKVLException::Value() const
{
    if (!m_hasStruct || KIND_RValue(&m_value) != VALUE_UNDEFINED) return m_value;
    VXObjectBase* err = NewPlainObject(kErrorClass);
    VXObjectBase* proto = NewPlainObject(kErrorProtoClass);
    err->m_protoObject = proto;
    DeterminePotentialRoot(err, proto);
    if (g_pfnStructText) {
        RValue fn = MakeUndefined();
        VXSetScriptRef(&fn, g_pfnStructText);
        proto->Add("toString", fn, 6);
        FREE_RValue(&fn);
    }
    // The struct is reachable only from this exception until a script catches it; no
    // collection runs in the middle of script code.
    err->Add("message", m_message, 0);
    err->Add("longMessage", m_longMessage ? m_longMessage : "", 0);
    err->Add("script", m_script ? m_script : "unknown", 0);
    err->Add("line", static_cast<double>(m_line), 0);
    RValue arr = StackArray(m_stack, m_stackCount);
    err->Add("stacktrace", arr, 0);
    FREE_RValue(&arr);
    // From here on m_value is no longer undefined, so later calls return this same struct and its
    // destructor releases it.
    m_value.pObj = err;
    m_value.flags = 0;
    m_value.kind = VALUE_OBJECT;
    return m_value;
}

void VXCatchKVLException(const VXKVLException& e)
{
    int status = 1;
    // Only a script function counts as a handler; with anything else stored here the error is
    // shown instead.
    if (KIND_RValue(&g_unhandledException) == VALUE_OBJECT && g_unhandledException.pObj &&
        g_unhandledException.pObj->m_objectKind == OBJKIND_SCRIPTREF) {
        RValue arg;
        COPY_RValue(&arg, &e.Value());
        RValue* args[1] = {&arg};
        RValue result = MakeUndefined();
        CInstance* global = AsInstance(g_pGlobal);
        try {
            VXKVL_CallMethod(global, global, &result, 1, &g_unhandledException, args);
        } catch (const VXKVLException&) {
            // A failure inside the handler is not reported.
        }
        // Set before the result is converted, so a VXError raised from here on is recorded and
        // returns instead of throwing out of a function that must not return.
        g_fSuppressErrors = true;
        status = INT32_RValue(&result);
        FREE_RValue(&result);
        FREE_RValue(&arg);
    } else {
        TErrStreamConsole text;
        const RValue& v = e.Value();
        VXObjectBase* obj = KIND_RValue(&v) == VALUE_OBJECT ? v.pObj : nullptr;
        // Scripts may throw any value. Only an object with the error class tag has the members
        // read below; the rest are printed as their value text.
        if (!obj || !obj->m_classTag || strcmp(obj->m_classTag, kErrorClass) != 0) {
            // The value text stands in for the object model's to-string conversion.
            VXTextBuffer s;
            s.append(&v);
            text.Append(s.c_str());
            text.Append("\n");
        } else {
            static const char kRule[] =
                "############################################################################################\n";
            // sizeof counts the newline and the terminator, so 94 bytes leave a rule of 92
            // characters.
            static_assert(sizeof kRule - 2 == 92);
            text.Append(kRule);
            const char* lm = TextOf(obj->FindValue("longMessage"));
            text.Append(lm ? lm : "");
            // Keeps the lower rule on a line of its own without adding a blank line when the
            // message already ends in a newline.
            if (lm && *lm && lm[strlen(lm) - 1] != '\n') text.Append("\n");
            text.Append(kRule);
            RValue* st = obj->FindValue("stacktrace");
            // Read back from the struct, which scripts can reach, so the kinds are checked again
            // and an entry that is not a string prints as an empty line.
            if (st && KIND_RValue(st) == VALUE_ARRAY && st->pRefArray) {
                int n = Array_GetLength(st->pRefArray);
                for (int i = 0; i < n; ++i) {
                    const char* t = TextOf(Array_GetEntry(st->pRefArray, i));
                    text.Append(t ? t : "");
                    text.Append("\n");
                }
            }
        }
        // Passed as fatal, so the window offers no way to continue. The text belongs to the local
        // console and must be used before this block ends.
        Error_Show(text.Text(), true);
        status = 1;
    }
    g_ReturnCode = status;
    fflush(stdout);
    fflush(stderr);
    // The hook leaves by its own route, so the status and the flushes have to come before it.
    if (g_pfnUncaughtEnd) g_pfnUncaughtEnd(status);
    std::exit(status);
}

// The bare throw passes on the exception being handled, so this must be called from inside a catch
// block; elsewhere it would terminate the process.
void VXCatchUnhandledCPUException()
{
    if (rel_csol) rel_csol->Output("Unhandled C++ exception\nKVL Callstack is :-\n%s\n", "");
    throw;
}
