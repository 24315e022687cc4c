// Random arguments against the string, date and JSON built-ins, called through the table as
// compiled code calls them, and against JSON.stringify and JSON.parse of the standard JSON
// object: texts with broken UTF-8, numbers at and past every edge, arrays nested past the JSON
// bound. Nothing may crash, hang or leak; errors the built-ins raise are the scripts' to catch.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/code_call.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/gc.h"
#include "runner/core/input_limits.h"
#include "runner/core/object_base.h"
#include "runner/core/object_container.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/run/functions/kvl_functions.h"
#include "runner/run/process/modules.h"
#include "runner/run/game_file/run_console.h"
#include "runner/script/js_call.h"
#include "runner/script/js_property.h"
#include "runner/script/js_setup.h"

namespace {

// The bytes of one input, read front to back; reads past the end give zeros.
struct Bytes {
    const uint8_t* p;
    size_t n;
    uint8_t U8() { return n ? (--n, *p++) : 0; }
    uint32_t U32() { return U8() | U8() << 8 | U8() << 16 | uint32_t(U8()) << 24; }
    uint64_t U64() { return U32() | uint64_t(U32()) << 32; }
};

std::vector<int> s_builtins;  // table indices of the built-ins under test
RValue s_json = MakeUndefined();  // the standard JSON object

void SetUpOnce()
{
    static std::string console;
    Run_CaptureConsole(&console);
    Modules_Init();
    g_fGarbageCollection = true;
    for (int g = 0; g < GC_NUM_GENERATIONS; ++g) g_GCGens[g].m_genIndex = g;
    g_NewObjGCgen = 4;
    g_pGlobal = VXObjectBase::Alloc(0, VALUE_UNSET, OBJKIND_STRUCT, false);
    g_pScopeHead = g_pGlobal;
    g_pGCObjectContainer = new GCObjectContainer(0);
    g_pGlobal->Add("ObjectContainer", static_cast<VXObjectBase*>(g_pGCObjectContainer), 0);
    g_GCGens[4].AddRoot(g_pGlobal);
    INITIALIZE_JavaScript();
    g_NewObjGCgen = 0;
    InitKVLFunctions();
    for (int i = 0; i < the_numb; ++i) {
        const char* name = the_functions[i].f_name;
        if (std::strncmp(name, "string_", 7) == 0 || std::strncmp(name, "date_", 5) == 0 ||
            std::strncmp(name, "json_", 5) == 0 || std::strcmp(name, "chr") == 0 || std::strcmp(name, "ord") == 0 ||
            std::strcmp(name, "ansi_char") == 0 || std::strcmp(name, "array_create") == 0)
            s_builtins.push_back(i);
    }
    F_JS_Object_Get(g_pGlobal, &s_json, "JSON");
    // Texts of a gigabyte are refused the same way as texts of 16 MB, and the fuzzer stays fast.
    g_InputLimits.maxStringBytes = int64_t(16) << 20;
}

int Index(const char* name)
{
    int id = -1;
    Code_Function_Find(name, &id);
    return id;
}

RValue Call(int index, int argc, RValue* args)
{
    std::vector<RValue*> argv;
    for (int i = 0; i < argc; ++i) argv.push_back(&args[i]);
    RValue result = MakeUndefined();
    try {
        VXKVL_CallLegacyFunction(nullptr, nullptr, &result, argc, index, argv.data());
    } catch (const VXKVLException&) {
    }
    return result;
}

// One argument as a script may hand it.
RValue Argument(Bytes& in)
{
    switch (in.U8() % 9) {
    case 0: {
        uint64_t bits = in.U64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return MakeReal(d);
    }
    case 1:
        return MakeReal(double(int8_t(in.U8())));
    case 2:
        return MakeReal(double(int32_t(in.U32())));
    case 3: {
        static const double edges[] = {0, -1, 2147483647.0, -2147483648.0, 4294967296.0, 1e300, -1e300, 4e8};
        return MakeReal(edges[in.U8() % 8]);
    }
    case 4: {
        size_t length = in.U8() % 80;
        std::string text;
        for (size_t i = 0; i < length && in.n; ++i) text += char(in.U8());
        RValue v = MakeUndefined();
        VXCreateString(&v, text.c_str());
        return v;
    }
    case 5: {
        // Arrays nested as deep as the byte says, times eight: past the JSON bound at its top.
        int depth = in.U8() * 8;
        RValue empty = MakeReal(0);
        RValue nested = Call(Index("array_create"), 1, &empty);
        for (int i = 0; i < depth; ++i) {
            RValue args[2] = {MakeReal(1), nested};
            RValue outer = Call(Index("array_create"), 2, args);
            FREE_RValue(&nested);
            nested = outer;
        }
        return nested;
    }
    case 6:
        return MakeBool(in.U8() & 1);
    case 7:
        return MakeInt64(int64_t(in.U64()));
    default:
        return MakeUndefined();
    }
}

void CallJson(const char* method, RValue* arg)
{
    RValue fn = MakeUndefined();
    F_JS_Object_Get(s_json.pObj, &fn, method);
    RValue result = MakeUndefined();
    try {
        if (KIND_RValue(&fn) == VALUE_OBJECT) VXKVL_CallMethod(nullptr, nullptr, &result, arg ? 1 : 0, &fn, &arg);
    } catch (const VXKVLException&) {
    }
    FREE_RValue(&result);
    FREE_RValue(&fn);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (SetUpOnce(), true);
    (void)ready;
    Bytes in{data, size};
    for (int call = 0; call < 8 && in.n; ++call) {
        uint8_t pick = in.U8();
        int argc = in.U8() % 7;
        std::vector<RValue> args;
        for (int i = 0; i < argc; ++i) args.push_back(Argument(in));
        if (pick >= 250) {
            CallJson(pick & 1 ? "stringify" : "parse", args.empty() ? nullptr : &args[0]);
        } else {
            int index = s_builtins[pick % s_builtins.size()];
            RValue result = Call(index, argc, args.data());
            // A map made from JSON text goes back, as a script that is done with it destroys it.
            if (std::strcmp(the_functions[index].f_name, "json_decode") == 0 && KIND_RValue(&result) == VALUE_REAL &&
                result.val >= 0) {
                RValue handle = result;
                RValue ignored = Call(Index("ds_map_destroy"), 1, &handle);
                FREE_RValue(&ignored);
            }
            FREE_RValue(&result);
        }
        for (RValue& a : args) FREE_RValue(&a);
    }
    NurseryReset();
    // What the input made is collected before the next, as a game step's end collects: nothing it
    // left unreachable survives the input, and nothing is left at exit for the leak check.
    DoFullGC();
    return 0;
}
