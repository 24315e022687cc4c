// Native library functions from scripts: define one, call it by its index, free its library.
#include "runner/builtins/misc_internal.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/vm/native_calls.h"

namespace {

constexpr int ARGUMENT_IS_STRING = 1;  // ty_string; any other type is a real

}  // namespace

MISC_BUILTIN(F_ExternalDefine)
{
    FREE_RValue(&result);
    result = MakeReal(-1);
    int count = argc >= 5 ? VXGetInt32(args, 4) : -1;
    if (argc < 5 || argc != count + 5) {
        VXError("Wrong number of arguments to external_define()");
        return;
    }
    if (count > DLL_MAX_ARGUMENTS) {
        VXError("DLL functions can have at most 16 arguments");
        return;
    }
    bool isString[DLL_MAX_ARGUMENTS] = {};
    for (int i = 0; i < count; ++i) {
        int type = VXGetInt32(args, 5 + i);
        if (count > DLL_MAX_MIXED_ARGUMENTS && type != 0) {
            VXError("DLL functions with more than 4 arguments cannot have string arguments");
            return;
        }
        isString[i] = type == ARGUMENT_IS_STRING;
    }
    int index = DLL_Define(VXGetString(args, 0), VXGetString(args, 1), VXGetInt32(args, 2), count, isString,
                           VXGetInt32(args, 3) == ARGUMENT_IS_STRING);
    if (index == -1) {
        VXError("Error defining an external function.");
        return;
    }
    result = MakeReal(index);
}

MISC_BUILTIN(F_ExternalCall)
{
    int index = argc > 0 ? VXGetInt32(args, 0) : -1;
    if (index < 0) {
        FREE_RValue(&result);
        result = MakeReal(-1);
        return;
    }
    DLL_Call(self, other, index, argc - 1, args + 1, &result);
}

// The library is named as external_define names it, or by the path it was loaded from.
MISC_BUILTIN(F_ExternalFree) { DLL_FreeLibrary(VXGetString(args, 0)); }
