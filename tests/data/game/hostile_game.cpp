// The compiled code of the hostile test game: what a hostile script does, one case per run,
// chosen by the environment variable VX_HOSTILE_CASE (the test's way of picking; the game's code
// is the script). Each case prints what the built-ins answered; errors the built-ins raise are
// caught as a script's try would, and shown as "error".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/code_call.h"
#include "runner/core/error.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::Call;
using test_game::Do;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

enum { kBufferFixed = 0, kBufferU32 = 5 };

// Set once in the Create event and read again by the Step event, which needs to know whether the
// cache case is running.
std::string g_case;
int g_steps = 0;
int g_gone = -1;

// A built-in called with the given self and other, as compiled code calls it inside with().
double CallAs(CInstance* self, CInstance* other, int fn, std::initializer_list<Arg> list)
{
    // The list's elements are const, while the call takes pointers to changeable values, so they
    // are copied first. The vector must not grow once argv points into it, and it has to outlive
    // the call.
    std::vector<Arg> args(list);
    std::vector<RValue*> argv;
    for (Arg& a : args) argv.push_back(&a.v);
    kvl::Value result = kvl::Call(self, other, fn, (int)argv.size(), argv.data());
    // Only a VALUE_REAL result is passed on. Any other kind, an integer or undefined included,
    // comes back as -12345, so it cannot be taken for a count such as 0 or -1 in a trace.
    return (result.kind & MASK_KIND_RVALUE) == VALUE_REAL ? result.val : -12345;
}

// Runs fn with the runner's errors caught; true when one was raised.
template <typename Fn>
bool Raises(Fn fn)
{
    // Both flags are globals, and they are set back to false rather than to their earlier values.
    // A Raises inside fn would therefore end the suppression early and wipe what the outer one had
    // recorded.
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
    fn();
    const bool raised = Code_Error_Occured;
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    return raised;
}

// Joins the names found with commas, so a.txt and b.txt give "a.txt,b.txt", and gives "-" when
// nothing matched. An empty name ends the search, which is closed before the next mask is tried.
std::string Listing(CInstance* self, const char* mask)
{
    std::string all;
    for (std::string n = Text(self, fn::file_find_first, {Arg(mask), Arg(0)}); !n.empty();
         n = Text(self, fn::file_find_next, {}))
        all += (all.empty() ? "" : ",") + n;
    Do(self, fn::file_find_close, {});
    return all.empty() ? "-" : all;
}

// Passes a parsed struct where the instance built-ins expect an instance, then counts what is left
// of the real ones.
void StructCase(CInstance* self)
{
    RValue parsed = Call(self, fn::json_parse, {Arg("{\"x\": 1}")});
    // Borrowed from parsed, so st may be used only until parsed is released at the end.
    auto* st = reinterpret_cast<CInstance*>(parsed.pObj);
    double selfCount = -1, otherCount = -1, meets = -1;
    bool raised = Raises([&] {
        CallAs(st, self, fn::instance_change, {Arg(obj::obj_other), Arg(true)});
        CallAs(st, self, fn::instance_copy, {Arg(false)});
        CallAs(st, self, fn::instance_destroy, {});
        selfCount = CallAs(st, self, fn::instance_number, {Arg(-1)});
        // The struct is self in the call with -1 and other in this one with -2, so both special
        // ids are tried on it.
        otherCount = CallAs(self, st, fn::instance_number, {Arg(-2)});
        meets = CallAs(st, self, fn::place_meeting, {Arg(0), Arg(0), Arg(-1)});
        CallAs(st, self, fn::instance_deactivate_region, {Arg(-100), Arg(-100), Arg(1), Arg(1), Arg(true), Arg(true)});
        CallAs(st, self, fn::instance_activate_object, {Arg(-1)});
        CallAs(self, st, fn::instance_activate_object, {Arg(-2)});
        CallAs(st, st, fn::instance_deactivate_all, {Arg(true)});
    });
    // Undoes the deactivations above, so that the final count is not lowered by instances that are
    // merely inactive.
    Do(self, fn::instance_activate_all, {});
    Trace(self, "struct: errors %d, counted %g %g, meets %g, instances %g", raised ? 1 : 0, selfCount, otherCount,
          meets, Num(self, fn::instance_number, {Arg(-3)}));
    FREE_RValue(&parsed);
}

void FilesCase(CInstance* self)
{
    for (const char* mask : {"*", ".?/*", ".?/.?/*", ".?/.?/.?/.?/.?/.?/*", "out/*", "*/../*"})
        Trace(self, "find %s: %s", mask, Listing(self, mask).c_str());
    Trace(self, "exists secret %g out/secret %g, open %g", Num(self, fn::file_exists, {Arg("secret.txt")}),
          Num(self, fn::file_exists, {Arg("out/secret.txt")}),
          Num(self, fn::file_text_open_read, {Arg("out/secret.txt")}));
    // A refused open gives a negative handle, and the write and close below are then skipped.
    const double t = Num(self, fn::file_text_open_write, {Arg("out/planted.txt")});
    if (t >= 0) {
        Do(self, fn::file_text_write_string, {Arg(t), Arg("planted")});
        Do(self, fn::file_text_close, {Arg(t)});
    }
    // A save beside a game file named like its temporary file.
    const double b = Num(self, fn::buffer_create, {Arg(16), Arg(kBufferFixed), Arg(1)});
    for (int i = 0; i < 5; ++i) Do(self, fn::buffer_save, {Arg(b), Arg("slot.sav")});
    Do(self, fn::buffer_delete, {Arg(b)});
    // A terabyte seek, then a write.
    const double f = Num(self, fn::file_bin_open, {Arg("big.bin"), Arg(1)});
    Do(self, fn::file_bin_write_byte, {Arg(f), Arg(7)});
    // The seek stands outside Raises, so the refusal reported is that of the write after it alone.
    Do(self, fn::file_bin_seek, {Arg(f), Arg(1e12)});
    const bool refused = Raises([&] { Do(self, fn::file_bin_write_byte, {Arg(f), Arg(8)}); });
    Do(self, fn::file_bin_close, {Arg(f)});
    Trace(self, "terabyte write refused %d", refused ? 1 : 0);
}

// Builds depth + 1 maps, each new one stored under "m" in the one before, and encodes them from
// the top. The answer is the length of the text, after "error, " if the encoding raised; the text
// itself would be too long for a trace.
std::string Chain(CInstance* self, int depth)
{
    const double top = Num(self, fn::ds_map_create, {});
    double at = top;
    for (int i = 0; i < depth; ++i) {
        const double next = Num(self, fn::ds_map_create, {});
        Do(self, fn::ds_map_add_map, {Arg(at), Arg("m"), Arg(next)});
        at = next;
    }
    std::string text;
    const bool raised = Raises([&] { text = Text(self, fn::json_encode, {Arg(top)}); });
    return (raised ? "error, " : "") + std::to_string(text.size());
}

void JsonCase(CInstance* self)
{
    Trace(self, "deep chain: %s", Chain(self, 5000).c_str());
    const double map =
        Num(self, fn::json_decode, {Arg("{\"big\": 123456789012345678901234567890, \"s\": \"a\\u0000b\xff\"}")});
    RValue big = Call(self, fn::ds_map_find_value, {Arg(map), Arg("big")});
    Trace(self, "big %.6g kind %d, text %s", big.val, int(big.kind & MASK_KIND_RVALUE),
          Text(self, fn::ds_map_find_value, {Arg(map), Arg("s")}).c_str());
    FREE_RValue(&big);
}

void SaveCase(CInstance* self)
{
    // A large buffer saved again and again, each time with every byte the save's number.
    const int size = 1 << 20;
    const double b = Num(self, fn::buffer_create, {Arg(size), Arg(kBufferFixed), Arg(4)});
    for (int k = 1; k <= 200; ++k) {
        // The multiplication repeats k in all four bytes: 2 gives 0x02020202 and 200 gives
        // 0xC8C8C8C8. This holds while k stays below 256. A file holding two different byte values
        // would thus be a mix of two saves. The unsigned type matters, as products from k = 128 on
        // do not fit a signed int.
        Do(self, fn::buffer_fill, {Arg(b), Arg(0), Arg(kBufferU32), Arg(double(uint32_t(k) * 0x01010101u)), Arg(size)});
        Do(self, fn::buffer_save, {Arg(b), Arg("big.sav")});
        // Printed after the save call returns, so the last number in the output tells which save
        // had got that far.
        Trace(self, "saved %d", k);
    }
    Do(self, fn::buffer_delete, {Arg(b)});
}

}  // namespace

void kvl_Object_obj_probe_Create_0(CInstance* self, CInstance*)
{
    const char* c = std::getenv("VX_HOSTILE_CASE");
    // getenv gives null for an unset variable, which a std::string cannot be built from. The empty
    // name matches no case, so the game then just runs to its end.
    g_case = c ? c : "";
    if (g_case == "struct") {
        StructCase(self);
    } else if (g_case == "cache") {
        // The cached active list rebuilt, then one instance made and one destroyed quietly; the
        // destroyed one is freed before the next step's walk of the cache.
        CallAs(self, self, fn::instance_create_depth, {Arg(10), Arg(10), Arg(0), Arg(obj::obj_other)});
        // The id is kept so that the destroy below hits this instance and not the one made before
        // or after it.
        g_gone = int(Num(self, fn::instance_create_depth, {Arg(20), Arg(20), Arg(0), Arg(obj::obj_other)}));
        Do(self, fn::instance_deactivate_region, {Arg(1000), Arg(1000), Arg(1), Arg(1), Arg(true), Arg(false)});
        Do(self, fn::instance_create_depth, {Arg(30), Arg(30), Arg(0), Arg(obj::obj_other)});
        Do(self, fn::instance_destroy, {Arg(g_gone), Arg(false)});
    } else if (g_case == "files") {
        FilesCase(self);
    } else if (g_case == "zip") {
        Trace(self, "unzip %g", Num(self, fn::zip_unzip, {Arg("bomb.zip"), Arg("out")}));
    } else if (g_case == "bomb") {
        const double b = Num(self, fn::buffer_load, {Arg("bomb.bin")});
        // The handle goes to the decompression even when the load failed and it is negative; the
        // loaded flag tells the two situations apart.
        Trace(self, "bomb loaded %d, decompressed %g", b >= 0 ? 1 : 0, Num(self, fn::buffer_decompress, {Arg(b)}));
    } else if (g_case == "json") {
        JsonCase(self);
    } else if (g_case == "grid") {
        // Starts as 2 by 2, so a width of 2 in the trace means the read left the grid's width
        // alone.
        const double g = Num(self, fn::ds_grid_create, {Arg(2), Arg(2)});
        // Version 603, width -5, height 3, no cells.
        Do(self, fn::ds_grid_read, {Arg(g), Arg("5B020000FBFFFFFF03000000")});
        Trace(self, "grid width %g", Num(self, fn::ds_grid_width, {Arg(g)}));
    } else if (g_case == "options") {
        std::string value;
        const bool raised = Raises([&] { value = Text(self, fn::extension_get_string, {Arg("probe"), Arg("key")}); });
        Trace(self, "option %s", raised ? "none" : value.c_str());
    } else if (g_case == "limit") {
        // The file bound as the game's options.ini sets it.
        const double f = Num(self, fn::file_bin_open, {Arg("limited.bin"), Arg(1)});
        int refused = 0;
        // Each write has its own Raises, so one refusal does not keep the later writes from being
        // tried; the count runs from 0 to 3.
        for (int i = 0; i < 3; ++i) refused += Raises([&] { Do(self, fn::file_bin_write_byte, {Arg(f), Arg(i + 1)}); });
        Do(self, fn::file_bin_close, {Arg(f)});
        Trace(self, "limit writes refused %d", refused);
    } else if (g_case == "save") {
        SaveCase(self);
    }
}

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    // The increment has to come first in the condition. Behind the case test it would be skipped
    // in the other cases, and the game would never reach the step that ends it.
    if (++g_steps == 1 && g_case == "cache") {
        Do(self, fn::instance_deactivate_all, {Arg(true)});
        Trace(self, "cache: others active %g", Num(self, fn::instance_number, {Arg(obj::obj_other)}));
    }
    // Waits for the second step, so the cache case gets its work in the first one done before the
    // game ends.
    if (g_steps == 2) test_game::GameEnd(self);
}
