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
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"

namespace {

enum { kGrow = 1, kFixed = 0, kU8 = 1, kU32 = 5, kF16 = 7, kF64 = 9, kString = 11, kU64 = 12 };

using test_game::Call;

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
    test_game::Print(self, line);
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
    double b = Num(Call(self, fn::buffer_create, {0, kGrow, 1}));
    Trace(self, "handle", MakeReal(b));
    Num(Call(self, fn::buffer_write, {b, kU32, 4294967295.0}));
    Num(Call(self, fn::buffer_write, {b, kF64, 0.25}));
    Num(Call(self, fn::buffer_write, {b, kString, "hello"}));
    Num(Call(self, fn::buffer_write, {b, kF16, 65520}));
    Num(Call(self, fn::buffer_write, {b, kU64, -2}));
    Trace(self, "size", Call(self, fn::buffer_get_size, {b}));
    Trace(self, "tell", Call(self, fn::buffer_tell, {b}));
    Num(Call(self, fn::buffer_seek, {b, 0, 0}));
    Trace(self, "u32", Call(self, fn::buffer_read, {b, kU32}));
    Trace(self, "f64", Call(self, fn::buffer_read, {b, kF64}));
    Trace(self, "string", Call(self, fn::buffer_read, {b, kString}));
    Trace(self, "f16", Call(self, fn::buffer_read, {b, kF16}));
    Trace(self, "u64", Call(self, fn::buffer_read, {b, kU64}));
    Trace(self, "base64", Call(self, fn::buffer_base64_encode, {b, 0, 4}));

    // A compressed copy that decompresses to the same bytes.
    double packed = Num(Call(self, fn::buffer_compress, {b, 0, -1}));
    double unpacked = Num(Call(self, fn::buffer_decompress, {packed}));
    Trace(self, "crc32 same",
          MakeReal(Num(Call(self, fn::buffer_crc32, {b, 0, 28})) ==
                   Num(Call(self, fn::buffer_crc32, {unpacked, 0, 28}))));
    Drop(Call(self, fn::buffer_delete, {packed}));
    Drop(Call(self, fn::buffer_delete, {unpacked}));
    Trace(self, "packed exists", Call(self, fn::buffer_exists, {packed}));

    // A fixed buffer refuses what does not fit.
    double f = Num(Call(self, fn::buffer_create, {8, kFixed, 4}));
    Drop(Call(self, fn::buffer_fill, {f, 0, kU8, 7, -1}));
    Trace(self, "fixed write", Call(self, fn::buffer_write, {f, kU32, 1}));
    Num(Call(self, fn::buffer_seek, {f, 0, 6}));
    Trace(self, "fixed full", Call(self, fn::buffer_write, {f, kU32, 1}));
    Trace(self, "md5", Call(self, fn::buffer_md5, {f, 0, -1}));
    Drop(Call(self, fn::buffer_delete, {f}));
    g_kept = b;
}

void kvl_Object_obj_buffers_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps < 3) return;
    // The game ends after this event whatever the reads below do.
    Drop(Call(self, fn::game_end, {}));
    Trace(self, "later peek", Call(self, fn::buffer_peek, {g_kept, 12, kString}));
    Trace(self, "past the end", Call(self, fn::buffer_peek, {g_kept, 400, kU8}));
}
