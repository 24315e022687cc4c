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
#include "runner/run/compiled_tables.h"
#include "tests/run/game/game_trace.h"

extern SKVLFuncRef* g_Funcs[];

using test_game::Arg;
using test_game::Call;
using test_game::Do;
using test_game::Num;
using test_game::Text;
using test_game::Trace;

namespace {

enum {
    kShowDebugMessage,
    kGameEnd,
    kJsonParse,
    kInstanceChange,
    kInstanceCopy,
    kInstanceDestroy,
    kInstanceNumber,
    kInstanceDeactivateAll,
    kInstanceDeactivateRegion,
    kInstanceActivateObject,
    kPlaceMeeting,
    kInstanceCreateDepth,
    kInstanceActivateAll,
    kFileFindFirst,
    kFileFindNext,
    kFileFindClose,
    kFileBinOpen,
    kFileBinSeek,
    kFileBinWriteByte,
    kFileBinClose,
    kFileExists,
    kFileTextOpenRead,
    kFileTextOpenWrite,
    kFileTextWriteString,
    kFileTextClose,
    kZipUnzip,
    kBufferLoad,
    kBufferDecompress,
    kBufferCreate,
    kBufferSave,
    kBufferFill,
    kBufferDelete,
    kDsMapCreate,
    kDsMapAddMap,
    kJsonEncode,
    kJsonDecode,
    kDsMapFindValue,
    kDsGridCreate,
    kDsGridRead,
    kDsGridWidth,
    kExtensionGetString,
};

enum { kObjProbe = 0, kObjOther = 1 };
enum { kBufferFixed = 0, kBufferU32 = 5 };

std::string g_case;
int g_steps = 0;
int g_gone = -1;

// A built-in called with the given self and other, as compiled code calls it inside with().
double CallAs(CInstance* self, CInstance* other, int fn, std::initializer_list<Arg> list)
{
    std::vector<Arg> args(list);
    std::vector<RValue*> argv;
    for (Arg& a : args) argv.push_back(&a.v);
    RValue result = MakeUndefined();
    VXKVL_CallLegacyFunction(self, other, &result, (int)argv.size(), g_Funcs[fn]->index, argv.data());
    double d = (result.kind & MASK_KIND_RVALUE) == VALUE_REAL ? result.val : -12345;
    FREE_RValue(&result);
    return d;
}

// Runs fn with the runner's errors caught; true when one was raised.
template <typename Fn>
bool Raises(Fn fn)
{
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
    fn();
    const bool raised = Code_Error_Occured;
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
    return raised;
}

std::string Listing(CInstance* self, const char* mask)
{
    std::string all;
    for (std::string n = Text(self, kFileFindFirst, {Arg(mask), Arg(0)}); !n.empty(); n = Text(self, kFileFindNext, {}))
        all += (all.empty() ? "" : ",") + n;
    Do(self, kFileFindClose, {});
    return all.empty() ? "-" : all;
}

void StructCase(CInstance* self)
{
    RValue parsed = Call(self, kJsonParse, {Arg("{\"x\": 1}")});
    auto* st = reinterpret_cast<CInstance*>(parsed.pObj);
    double selfCount = -1, otherCount = -1, meets = -1;
    bool raised = Raises([&] {
        CallAs(st, self, kInstanceChange, {Arg(kObjOther), Arg(true)});
        CallAs(st, self, kInstanceCopy, {Arg(false)});
        CallAs(st, self, kInstanceDestroy, {});
        selfCount = CallAs(st, self, kInstanceNumber, {Arg(-1)});
        otherCount = CallAs(self, st, kInstanceNumber, {Arg(-2)});
        meets = CallAs(st, self, kPlaceMeeting, {Arg(0), Arg(0), Arg(-1)});
        CallAs(st, self, kInstanceDeactivateRegion, {Arg(-100), Arg(-100), Arg(1), Arg(1), Arg(true), Arg(true)});
        CallAs(st, self, kInstanceActivateObject, {Arg(-1)});
        CallAs(self, st, kInstanceActivateObject, {Arg(-2)});
        CallAs(st, st, kInstanceDeactivateAll, {Arg(true)});
    });
    Do(self, kInstanceActivateAll, {});
    Trace(self, "struct: errors %d, counted %g %g, meets %g, instances %g", raised ? 1 : 0, selfCount, otherCount,
          meets, Num(self, kInstanceNumber, {Arg(-3)}));
    FREE_RValue(&parsed);
}

void FilesCase(CInstance* self)
{
    for (const char* mask : {"*", ".?/*", ".?/.?/*", ".?/.?/.?/.?/.?/.?/*", "out/*", "*/../*"})
        Trace(self, "find %s: %s", mask, Listing(self, mask).c_str());
    Trace(self, "exists secret %g out/secret %g, open %g", Num(self, kFileExists, {Arg("secret.txt")}),
          Num(self, kFileExists, {Arg("out/secret.txt")}), Num(self, kFileTextOpenRead, {Arg("out/secret.txt")}));
    const double t = Num(self, kFileTextOpenWrite, {Arg("out/planted.txt")});
    if (t >= 0) {
        Do(self, kFileTextWriteString, {Arg(t), Arg("planted")});
        Do(self, kFileTextClose, {Arg(t)});
    }
    // A save beside a game file named like its temporary file.
    const double b = Num(self, kBufferCreate, {Arg(16), Arg(kBufferFixed), Arg(1)});
    for (int i = 0; i < 5; ++i) Do(self, kBufferSave, {Arg(b), Arg("slot.sav")});
    Do(self, kBufferDelete, {Arg(b)});
    // A terabyte seek, then a write.
    const double f = Num(self, kFileBinOpen, {Arg("big.bin"), Arg(1)});
    Do(self, kFileBinWriteByte, {Arg(f), Arg(7)});
    Do(self, kFileBinSeek, {Arg(f), Arg(1e12)});
    const bool refused = Raises([&] { Do(self, kFileBinWriteByte, {Arg(f), Arg(8)}); });
    Do(self, kFileBinClose, {Arg(f)});
    Trace(self, "terabyte write refused %d", refused ? 1 : 0);
}

std::string Chain(CInstance* self, int depth)
{
    const double top = Num(self, kDsMapCreate, {});
    double at = top;
    for (int i = 0; i < depth; ++i) {
        const double next = Num(self, kDsMapCreate, {});
        Do(self, kDsMapAddMap, {Arg(at), Arg("m"), Arg(next)});
        at = next;
    }
    std::string text;
    const bool raised = Raises([&] { text = Text(self, kJsonEncode, {Arg(top)}); });
    return (raised ? "error, " : "") + std::to_string(text.size());
}

void JsonCase(CInstance* self)
{
    Trace(self, "deep chain: %s", Chain(self, 5000).c_str());
    const double map =
        Num(self, kJsonDecode, {Arg("{\"big\": 123456789012345678901234567890, \"s\": \"a\\u0000b\xff\"}")});
    RValue big = Call(self, kDsMapFindValue, {Arg(map), Arg("big")});
    Trace(self, "big %.6g kind %d, text %s", big.val, int(big.kind & MASK_KIND_RVALUE),
          Text(self, kDsMapFindValue, {Arg(map), Arg("s")}).c_str());
    FREE_RValue(&big);
}

void SaveCase(CInstance* self)
{
    // A large buffer saved again and again, each time with every byte the save's number.
    const int size = 1 << 20;
    const double b = Num(self, kBufferCreate, {Arg(size), Arg(kBufferFixed), Arg(4)});
    for (int k = 1; k <= 200; ++k) {
        Do(self, kBufferFill, {Arg(b), Arg(0), Arg(kBufferU32), Arg(double(uint32_t(k) * 0x01010101u)), Arg(size)});
        Do(self, kBufferSave, {Arg(b), Arg("big.sav")});
        Trace(self, "saved %d", k);
    }
    Do(self, kBufferDelete, {Arg(b)});
}

}  // namespace

void kvl_Object_obj_probe_Create_0(CInstance* self, CInstance*)
{
    const char* c = std::getenv("VX_HOSTILE_CASE");
    g_case = c ? c : "";
    if (g_case == "struct") {
        StructCase(self);
    } else if (g_case == "cache") {
        // The cached active list rebuilt, then one instance made and one destroyed quietly; the
        // destroyed one is freed before the next step's walk of the cache.
        CallAs(self, self, kInstanceCreateDepth, {Arg(10), Arg(10), Arg(0), Arg(kObjOther)});
        g_gone = int(Num(self, kInstanceCreateDepth, {Arg(20), Arg(20), Arg(0), Arg(kObjOther)}));
        Do(self, kInstanceDeactivateRegion, {Arg(1000), Arg(1000), Arg(1), Arg(1), Arg(true), Arg(false)});
        Do(self, kInstanceCreateDepth, {Arg(30), Arg(30), Arg(0), Arg(kObjOther)});
        Do(self, kInstanceDestroy, {Arg(g_gone), Arg(false)});
    } else if (g_case == "files") {
        FilesCase(self);
    } else if (g_case == "zip") {
        Trace(self, "unzip %g", Num(self, kZipUnzip, {Arg("bomb.zip"), Arg("out")}));
    } else if (g_case == "bomb") {
        const double b = Num(self, kBufferLoad, {Arg("bomb.bin")});
        Trace(self, "bomb loaded %d, decompressed %g", b >= 0 ? 1 : 0, Num(self, kBufferDecompress, {Arg(b)}));
    } else if (g_case == "json") {
        JsonCase(self);
    } else if (g_case == "grid") {
        const double g = Num(self, kDsGridCreate, {Arg(2), Arg(2)});
        // Version 603, width -5, height 3, no cells.
        Do(self, kDsGridRead, {Arg(g), Arg("5B020000FBFFFFFF03000000")});
        Trace(self, "grid width %g", Num(self, kDsGridWidth, {Arg(g)}));
    } else if (g_case == "options") {
        std::string value;
        const bool raised = Raises([&] { value = Text(self, kExtensionGetString, {Arg("probe"), Arg("key")}); });
        Trace(self, "option %s", raised ? "none" : value.c_str());
    } else if (g_case == "limit") {
        // The file bound as the game's options.ini sets it.
        const double f = Num(self, kFileBinOpen, {Arg("limited.bin"), Arg(1)});
        int refused = 0;
        for (int i = 0; i < 3; ++i) refused += Raises([&] { Do(self, kFileBinWriteByte, {Arg(f), Arg(i + 1)}); });
        Do(self, kFileBinClose, {Arg(f)});
        Trace(self, "limit writes refused %d", refused);
    } else if (g_case == "save") {
        SaveCase(self);
    }
}

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps == 1 && g_case == "cache") {
        Do(self, kInstanceDeactivateAll, {Arg(true)});
        Trace(self, "cache: others active %g", Num(self, kInstanceNumber, {Arg(kObjOther)}));
    }
    if (g_steps == 2) test_game::GameEnd(self);
}
