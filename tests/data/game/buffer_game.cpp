// The compiled code of the buffer test game: its one object makes buffers through the buffer
// built-ins, writes and reads them, and prints what it read as trace lines; the buffer made at
// creation is read again in a later step, after the collector has run.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/compiled_tables.h"

extern SKVLFuncRef* g_Funcs[];

namespace {

enum {
    kShowDebugMessage,
    kGameEnd,
    kCreate,
    kWrite,
    kRead,
    kSeek,
    kTell,
    kGetSize,
    kCrc32,
    kBase64,
    kCompress,
    kDecompress,
    kPeek,
    kDelete,
    kExists,
    kFill,
    kMd5,
};
enum { kGrow = 1, kFixed = 0, kU8 = 1, kU32 = 5, kF16 = 7, kF64 = 9, kString = 11, kU64 = 12 };

struct Arg {
    RValue v;
    Arg(double d) : v(MakeReal(d)) {}
    Arg(int i) : v(MakeReal(i)) {}
    Arg(const char* t) : v(MakeUndefined()) { VXCreateString(&v, t); }
};

// Calls a built-in by its place in the game's list; the caller releases the result.
RValue Call(CInstance* self, int which, std::initializer_list<Arg> list)
{
    std::vector<Arg> args(list);
    std::vector<RValue*> argv;
    for (Arg& a : args) argv.push_back(&a.v);
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &result, (int)argv.size(), g_Funcs[which]->index, argv.data());
    for (Arg& a : args) FREE_RValue(&a.v);
    return result;
}

std::string TextOf(const RValue& v)
{
    char text[64];
    switch (KIND_RValue(&v)) {
    case VALUE_STRING:
        return VXStringText(&v) ? VXStringText(&v) : "";
    case VALUE_INT32:
        snprintf(text, sizeof text, "%d", v.v32);
        return text;
    case VALUE_INT64:
        snprintf(text, sizeof text, "%lld", (long long)v.v64);
        return text;
    case VALUE_UNDEFINED:
        return "undefined";
    default:
        snprintf(text, sizeof text, "%.17g", REAL_RValue_Ex(&v));
        return text;
    }
}

// Prints "trace: <label> <value>" and releases the value.
void Trace(CInstance* self, const std::string& label, RValue v)
{
    std::string line = "trace: " + label + " " + TextOf(v);
    FREE_RValue(&v);
    RValue r = Call(self, kShowDebugMessage, {line.c_str()});
    FREE_RValue(&r);
}

double Num(RValue v)
{
    double d = REAL_RValue_Ex(&v);
    FREE_RValue(&v);
    return d;
}

// For the built-ins whose result is left undefined.
void Drop(RValue v) { FREE_RValue(&v); }

double g_kept = -1;
int g_steps = 0;

}  // namespace

void kvl_Object_obj_buffers_Create_0(CInstance* self, CInstance*)
{
    double b = Num(Call(self, kCreate, {0, kGrow, 1}));
    Trace(self, "handle", MakeReal(b));
    Num(Call(self, kWrite, {b, kU32, 4294967295.0}));
    Num(Call(self, kWrite, {b, kF64, 0.25}));
    Num(Call(self, kWrite, {b, kString, "hello"}));
    Num(Call(self, kWrite, {b, kF16, 65520}));
    Num(Call(self, kWrite, {b, kU64, -2}));
    Trace(self, "size", Call(self, kGetSize, {b}));
    Trace(self, "tell", Call(self, kTell, {b}));
    Num(Call(self, kSeek, {b, 0, 0}));
    Trace(self, "u32", Call(self, kRead, {b, kU32}));
    Trace(self, "f64", Call(self, kRead, {b, kF64}));
    Trace(self, "string", Call(self, kRead, {b, kString}));
    Trace(self, "f16", Call(self, kRead, {b, kF16}));
    Trace(self, "u64", Call(self, kRead, {b, kU64}));
    Trace(self, "base64", Call(self, kBase64, {b, 0, 4}));

    // A compressed copy that decompresses to the same bytes.
    double packed = Num(Call(self, kCompress, {b, 0, -1}));
    double unpacked = Num(Call(self, kDecompress, {packed}));
    Trace(self, "crc32 same",
          MakeReal(Num(Call(self, kCrc32, {b, 0, 28})) == Num(Call(self, kCrc32, {unpacked, 0, 28}))));
    Drop(Call(self, kDelete, {packed}));
    Drop(Call(self, kDelete, {unpacked}));
    Trace(self, "packed exists", Call(self, kExists, {packed}));

    // A fixed buffer refuses what does not fit.
    double f = Num(Call(self, kCreate, {8, kFixed, 4}));
    Drop(Call(self, kFill, {f, 0, kU8, 7, -1}));
    Trace(self, "fixed write", Call(self, kWrite, {f, kU32, 1}));
    Num(Call(self, kSeek, {f, 0, 6}));
    Trace(self, "fixed full", Call(self, kWrite, {f, kU32, 1}));
    Trace(self, "md5", Call(self, kMd5, {f, 0, -1}));
    Drop(Call(self, kDelete, {f}));
    g_kept = b;
}

void kvl_Object_obj_buffers_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps < 3) return;
    // The game ends after this event whatever the reads below do.
    Drop(Call(self, kGameEnd, {}));
    Trace(self, "later peek", Call(self, kPeek, {g_kept, 12, kString}));
    Trace(self, "past the end", Call(self, kPeek, {g_kept, 400, kU8}));
}
