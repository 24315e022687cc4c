// labels: vm extensions
// links: vx_run vx_gamedata_writer
// Extension packages end to end in one process: an EXTN chunk written by the game data writer
// goes through the loader's check into the model, preparation defines a function of every call
// shape from a real library found in the game's folder, the library's initialise entry gets the
// 81-entry table, the files' start and end functions run; and the library search order with
// copies in a game folder and a save folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/constants.h"
#include "runner/core/stream.h"
#include "runner/core/strings.h"
#include "runner/data/sandbox.h"
#include "runner/core/code_call.h"
#include "runner/data/buffer_handles.h"
#include "runner/run/process/modules.h"
#include "runner/run/wiring/runner_interface.h"
#include "runner/vm/runner_interface.h"
#include "runner/vm/extension.h"
#include "runner/vm/extension_main.h"
#include "runner/vm/native_calls.h"
#include "tests/run/gamedata_fixture.h"
#include "tests/vm/extension_shapes.h"
#include "tools/gamedata/extension_writer.h"
#include "tests/support/tree_path.h"

namespace fs = std::filesystem;

using namespace extension_test;

namespace {

class ExtensionPackages : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        g_fInhibitDefaultOutput = true;
        Modules_InitOne("extensions");
    }
    void TearDown() override
    {
        Extension_Init();
        g_ExtensionHooks = SExtensionHooks{};
        g_ExtensionRunHooks = SExtensionRunHooks{};
        g_fInhibitDefaultOutput = false;
        GameDataTest::TearDown();
    }

    bool LoadPackages(const std::vector<gamedata::ExtensionPackageRecord>& packages)
    {
        gamedata::GameDataWriter w;
        gamedata::WriteHeader(w, Header());
        gamedata::WriteExtensions(w, packages);
        return Load(w.Finish());
    }

    static RValue CallId(int id, std::vector<RValue> args, bool* called = nullptr)
    {
        RValue result = MakeUndefined();
        bool ok = Extension_Call_DLL_Function(nullptr, nullptr, id, int(args.size()), args.data(), &result);
        if (called) *called = ok;
        for (RValue& a : args) FREE_RValue(&a);
        return result;
    }
    static double Real(RValue r)
    {
        EXPECT_EQ(KIND_RValue(&r), (uint32_t)VALUE_REAL);
        const double d = r.val;
        FREE_RValue(&r);
        return d;
    }
    static std::string Text(RValue r)
    {
        EXPECT_EQ(KIND_RValue(&r), (uint32_t)VALUE_STRING);
        const std::string s = VXStringText(&r) ? VXStringText(&r) : "(no text)";
        FREE_RValue(&r);
        return s;
    }
};

gamedata::ExtensionFunctionRecord Function(const char* name, int id, std::vector<int32_t> args = {}, int ret = 2,
                                           const char* external = nullptr)
{
    gamedata::ExtensionFunctionRecord f;
    f.name = name;
    f.externalName = external ? external : name;
    f.id = id;
    f.argTypes = std::move(args);
    f.returnType = ret;
    return f;
}

TEST_F(ExtensionPackages, TheChunkLoadsIntoTheModelAndItsLookups)
{
    gamedata::ExtensionFileRecord file;
    file.fileName = "libprobe.so";
    file.init = "probe_start";
    file.functions = {Function("probe_twice", -1), Function("probe_twice", 4, {1, 2}),
                      Function("probe_wide", 5, std::vector<int32_t>(20, 1))};
    gamedata::ExtensionFileRecord bare;
    bare.present = false;
    gamedata::ExtensionPackageRecord first{true, "probe_folder", "Probe", "ProbeClass", {file, bare}};
    gamedata::ExtensionPackageRecord later{true, "other", "Other", "", {file}};
    later.files[0].functions = {Function("probe_twice", 9), Function("later_only", 6, {}, 2, "")};
    gamedata::ExtensionPackageRecord absent;
    absent.present = false;
    ASSERT_TRUE(LoadPackages({first, absent, later})) << GameData_Error();

    ASSERT_EQ(Extension_Main_number, 3);
    ASSERT_EQ(Extension_Main_packages[1], nullptr);
    CExtensionPackage* p = Extension_Main_packages[0];
    EXPECT_STREQ(p->GetFolder(), "probe_folder");
    EXPECT_STREQ(p->GetClassName(), "ProbeClass");
    ASSERT_EQ(p->GetIncludesCount(), 2);
    CExtensionFile* f = p->GetIncludes(0);
    EXPECT_STREQ(f->GetInit(), "probe_start");
    EXPECT_EQ(f->GetFinal(), nullptr);
    // An absent file record leaves a file with no name and no functions.
    EXPECT_EQ(p->GetIncludes(1)->GetFileName(), nullptr);
    EXPECT_EQ(p->GetIncludes(1)->GetFunctionsCount(), 0);
    // Twenty types: sixteen kept, the count as written; a type beyond them reads as a real.
    CExtensionFunction* wide = p->FunctionFindId(5);
    EXPECT_EQ(wide->GetArgCount(), 20);
    EXPECT_EQ(wide->GetArgType(15), 1);
    EXPECT_EQ(wide->GetArgType(16), 2);
    EXPECT_EQ(wide->GetArgType(-1), 2);

    // Each package answers with its first function of the name; a negative id there sends the
    // walk on to the next package.
    EXPECT_EQ(Extension_Function_GetId("probe_twice"), 9);
    EXPECT_EQ(Extension_Function_GetId("later_only"), 6);
    EXPECT_EQ(Extension_Function_GetId("nobody"), -1);
    EXPECT_EQ(Extension_Function_GetArguments(4), 2);
    EXPECT_EQ(Extension_Function_GetArguments(77), -100);
    EXPECT_STREQ(Extension_Function_GetName(6), "later_only");
    // Scripts see the extension's ids above 500000, after scripts and before built-ins.
    int id = -1;
    EXPECT_TRUE(Code_Function_Find("later_only", &id));
    EXPECT_EQ(id, 500006);
    EXPECT_EQ(Function_GetArguments(500004), 2);
}

TEST_F(ExtensionPackages, ABadOffsetFailsTheLoadInsteadOfBeingRead)
{
    gamedata::ExtensionFileRecord file;
    file.fileName = "libprobe.so";
    file.functions = {Function("probe", 1, {2})};
    gamedata::GameDataWriter w;
    gamedata::WriteHeader(w, Header());
    gamedata::WriteExtensions(w, {{true, "f", "P", "C", {file}}});
    std::vector<uint8_t> bytes = w.Finish();
    // The EXTN body follows the header chunk: its first package offset is made to point outside.
    size_t at = 8;
    while (at + 8 <= bytes.size() && std::memcmp(&bytes[at], "EXTN", 4) != 0)
        at += 8 + (bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | size_t(bytes[at + 7]) << 24);
    ASSERT_LT(at + 16, bytes.size());
    const uint32_t outside = uint32_t(bytes.size() + 100);
    std::memcpy(&bytes[at + 12], &outside, 4);
    EXPECT_FALSE(Load(bytes));
    EXPECT_NE(GameData_Error().find("extension package"), std::string::npos) << GameData_Error();
}

TEST_F(ExtensionPackages, PreparedFunctionsOfEveryShapeAreCalledAndTheFilesStartAndEnd)
{
    Folders folders;
    folders.Put(folders.game, VX_EXTENSION_FIXTURE, "libprobe.so");

    gamedata::ExtensionFileRecord file;
    file.fileName = "libprobe.so";
    file.init = "ext_init";
    file.final = "ext_final";
    const std::vector<Shape> shapes = EveryMixedShape();
    ASSERT_EQ(shapes.size(), 62u);
    int id = 1;
    for (const Shape& s : shapes) {
        std::vector<int32_t> types;
        for (bool t : s.texts) types.push_back(t ? 1 : 2);
        const std::string name = "shape_" + std::to_string(s.Code());
        file.functions.push_back(Function(name.c_str(), id++, types, s.textResult ? 1 : 2));
    }
    const int realsFrom = id;
    for (int n = 5; n <= 16; ++n) {
        file.functions.push_back(
            Function(("reals_" + std::to_string(n)).c_str(), id++, std::vector<int32_t>(size_t(n), 2)));
        file.functions.push_back(
            Function(("reals_text_" + std::to_string(n)).c_str(), id++, std::vector<int32_t>(size_t(n), 2), 1));
    }
    const int builtin = id++;
    file.functions.push_back(Function("ext_builtin", builtin));
    const int missing = id++;
    file.functions.push_back(Function("ext_missing", missing));
    const int size = id++, entries = id++, inits = id++, finals = id++;
    file.functions.push_back(Function("ext_table_size", size));
    file.functions.push_back(Function("ext_table_entries", entries));
    file.functions.push_back(Function("ext_inits", inits));
    file.functions.push_back(Function("ext_finals", finals));
    file.functions.push_back(Function("ext_init", id++));
    file.functions.push_back(Function("ext_final", id++));
    // The engine maker's own package is set aside whole: its start function exists nowhere.
    gamedata::ExtensionFileRecord makers;
    makers.fileName = "libprobe.so";
    makers.init = "nowhere_at_all";
    makers.functions = {Function("maker_only", id++)};
    ASSERT_TRUE(LoadPackages({{true, "probe", "Probe", "", {file}}, {true, EXTENSION_MAKER_FOLDER, "M", "", {makers}}}))
        << GameData_Error();

    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(Extension_Main_packages[1], nullptr);
    EXPECT_EQ(Extension_Function_GetId("maker_only"), -1);
    // The highest id of the kept packages: the set-aside one's is not counted.
    EXPECT_EQ(maxfunction, id - 2);
    // The initialise entry was called at once with the whole table.
    EXPECT_EQ(Real(CallId(size, {})), 648);
    EXPECT_EQ(Real(CallId(entries, {})), RUNNER_INTERFACE_ENTRIES - 1);

    for (size_t k = 0; k < shapes.size(); ++k) {
        const Shape& s = shapes[k];
        RValue r = CallId(int(k) + 1, Arguments(s.texts));
        if (s.textResult) EXPECT_EQ(Text(r), Spelled(s.texts)) << "shape " << s.Code();
        else EXPECT_EQ(Real(r), Weighed(s)) << "shape " << s.Code();
    }
    for (int n = 5; n <= 16; ++n) {
        const std::vector<bool> reals(size_t(n), false);
        const int at = realsFrom + 2 * (n - 5);
        EXPECT_EQ(Real(CallId(at, Arguments(reals))), Weighed({reals, false})) << n << " reals";
        EXPECT_EQ(Text(CallId(at + 1, Arguments(reals))), Spelled(reals)) << n << " reals";
    }
    // The built-in signature gets the caller's count and values as they are.
    EXPECT_EQ(Real(CallId(builtin, {MakeReal(5), MakeReal(6), MakeReal(7)})), 3018);
    // A symbol the library lacks: defined as nothing, called as a real 0; an id outside the
    // tables is refused and leaves the result as it was.
    EXPECT_EQ(Real(CallId(missing, {})), 0);
    bool called = true;
    RValue untouched = CallId(id + 10, {}, &called);
    EXPECT_FALSE(called);
    EXPECT_EQ(KIND_RValue(&untouched), (uint32_t)VALUE_UNDEFINED);
    // The wrong number of arguments calls nothing.
    EXPECT_EQ(Real(CallId(realsFrom, Arguments({false, false}))), 0);

    EXPECT_EQ(Real(CallId(inits, {})), 0);
    EXPECT_TRUE(Extension_Initialize());
    EXPECT_EQ(Real(CallId(inits, {})), 1);
    EXPECT_TRUE(Extension_Finalize());
    EXPECT_EQ(Real(CallId(finals, {})), 1);
    // Ext_Call takes the id scripts see.
    RValue viaScriptId = MakeUndefined();
    EXPECT_TRUE(Ext_Call(nullptr, nullptr, 500000 + inits, 0, nullptr, &viaScriptId));
    EXPECT_EQ(Real(viaScriptId), 1);
}

// A few entries of the table as a library calls them, by position and with the shapes the
// libraries are written against.
TEST_F(ExtensionPackages, TheInterfaceTableEntriesAnswerAsTheirPositionsSay)
{
    VXRunnerInterface table{};
    RunnerInterface_Fill(&table);
    int filled = 0;
    for (void* e : table.entry) filled += e != nullptr;
    EXPECT_EQ(filled, RUNNER_INTERFACE_ENTRIES - 1);
    EXPECT_EQ(table.entry[RI_NONE], nullptr);

    // Base64: capacity / 4 - 1 must cover every group of three bytes.
    auto base64 = reinterpret_cast<bool (*)(const void*, size_t, char*, size_t)>(table.entry[RI_BASE64_ENCODE]);
    char text[16] = "untouched";
    EXPECT_FALSE(base64("abc", 3, text, 7));
    EXPECT_STREQ(text, "untouched");
    EXPECT_TRUE(base64("abc", 3, text, 8));
    EXPECT_STREQ(text, "YWJj");
    EXPECT_FALSE(base64("abcd", 4, text, 8));

    // Buffers: the used bytes come back as a copy the library frees; an empty buffer gives none.
    auto create = reinterpret_cast<int (*)(int, int, int)>(table.entry[RI_CREATE_BUFFER]);
    auto get = reinterpret_cast<bool (*)(int, void**, int*)>(table.entry[RI_BUFFER_GET_CONTENT]);
    auto set = reinterpret_cast<int (*)(int, int, const uint8_t*, int, bool, bool)>(table.entry[RI_BUFFER_SET_CONTENT]);
    auto release = reinterpret_cast<void (*)(void*)>(table.entry[RI_FREE]);
    const int buffer = create(16, 1, 1);
    ASSERT_GE(buffer, 0);
    void* block = reinterpret_cast<void*>(1);
    int size = -1;
    EXPECT_TRUE(get(buffer, &block, &size));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(size, 0);
    const uint8_t bytes[] = {7, 8, 9};
    EXPECT_GE(set(buffer, 2, bytes, 3, false, false), 0);
    EXPECT_TRUE(get(buffer, &block, &size));
    ASSERT_EQ(size, 5);
    EXPECT_EQ(static_cast<uint8_t*>(block)[4], 9);
    release(block);
    EXPECT_FALSE(get(buffer + 1000, &block, &size));
    EXPECT_EQ(set(buffer + 1000, 0, bytes, 3, false, false), -1);
    FreeIBuffer(buffer);

    // Values: a text made, read and released through the value entries.
    auto makeText = reinterpret_cast<void (*)(RValue*, const char*)>(table.entry[RI_CREATE_STRING]);
    auto kind = reinterpret_cast<uint32_t (*)(const RValue*)>(table.entry[RI_KIND_RVALUE]);
    auto real = reinterpret_cast<double (*)(const RValue*)>(table.entry[RI_REAL_RVALUE]);
    auto releaseValue = reinterpret_cast<void (*)(RValue*)>(table.entry[RI_RELEASE_RVALUE]);
    RValue value = MakeUndefined();
    makeText(&value, "2.5");
    EXPECT_EQ(kind(&value), (uint32_t)VALUE_STRING);
    EXPECT_EQ(real(&value), 2.5);
    releaseValue(&value);
    EXPECT_EQ(kind(&value), (uint32_t)VALUE_UNDEFINED);
    const RValue int32 = MakeInt32(-4);
    EXPECT_EQ(real(&int32), -4);

    // A named lock the library makes, holds and destroys.
    auto makeLock = reinterpret_cast<void* (*)(const char*)>(table.entry[RI_MUTEX_CREATE]);
    auto lock = reinterpret_cast<void (*)(void*)>(table.entry[RI_MUTEX_LOCK]);
    auto unlock = reinterpret_cast<void (*)(void*)>(table.entry[RI_MUTEX_UNLOCK]);
    auto destroy = reinterpret_cast<void (*)(void*)>(table.entry[RI_MUTEX_DESTROY]);
    void* m = makeLock("probe lock");
    lock(m);
    lock(m);  // recursive
    unlock(m);
    unlock(m);
    destroy(m);
    destroy(nullptr);
}

// The stream form is the one way a file brings constants: preparation registers them.
TEST_F(ExtensionPackages, ConstantsOfAStreamFormFileAreRegistered)
{
    Folders folders;
    CStream s;
    s.WriteInteger(EXTENSION_STREAM_VERSION);
    s.WriteString("libnothing.so");
    s.WriteInteger(1);
    s.WriteString("");
    s.WriteString("");
    s.WriteInteger(1);  // one function
    s.WriteInteger(EXTENSION_STREAM_VERSION);
    s.WriteString("probe");
    s.WriteString("probe_native");
    for (int v : {12, 3, 0}) s.WriteInteger(v);  // kind, id, arguments
    for (int i = 0; i < 16; ++i) s.WriteInteger(2);
    s.WriteInteger(7);  // a return type other than 1 or 2 is a real
    s.WriteInteger(2);  // two constants, the second of another version
    s.WriteInteger(EXTENSION_STREAM_VERSION);
    s.WriteString("PROBE_LIMIT");
    s.WriteString("12");
    s.WriteInteger(600);
    s.SetPosition(0);

    CExtensionFile file;
    ASSERT_TRUE(file.LoadFromExeStream(&s));
    ASSERT_EQ(file.GetFunctionsCount(), 1);
    EXPECT_EQ(file.GetFunction(0)->GetReturnType(), 2);
    EXPECT_EQ(file.GetFunction(0)->GetId(), 3);
    ASSERT_EQ(file.GetConstantsCount(), 2);
    EXPECT_EQ(file.GetConstant(1)->GetName(), nullptr);

    Extension_Main_number = 1;
    Extension_Main_packages = new CExtensionPackage* [1] { new CExtensionPackage() };
    Extension_Main_packages[0]->SetCIncludes(1);
    Extension_Main_packages[0]->SetIncludes(0, &file);
    ASSERT_NE(Extension_Main_packages[0]->ConstantFindName("PROBE_LIMIT"), nullptr);
    EXPECT_TRUE(Extension_Prepare());
    RValue v = MakeUndefined();
    EXPECT_TRUE(Code_Constant_Find("PROBE_LIMIT", &v));
    FREE_RValue(&v);
    // Its library is nowhere: the function's id is in the tables and answers a real 0.
    EXPECT_EQ(Extension_Function_GetKind(3), 0);
    EXPECT_EQ(Extension_Function_GetLibraryFunction(3), -1);
    EXPECT_EQ(Real(CallId(3, {})), 0);
}

// Where a library name is looked for: the game's own folder, then beside the executable; never
// the save folder, and never a name with a folder in it.
TEST_F(ExtensionPackages, LibrariesComeFromTheGameFolderOrBesideTheProgramNeverTheSaveFolder)
{
    Folders folders;
    // The native fixture lacks the extension fixture's functions, so which copy was opened shows.
    folders.Put(folders.game, VX_NATIVE_FIXTURE, "libvx_extension_beside.so");
    folders.Put(folders.save, VX_EXTENSION_FIXTURE, "libsaved.so");
    folders.Put(folders.save, VX_NATIVE_FIXTURE, "libshadow.so");
    folders.Put(folders.game, VX_EXTENSION_FIXTURE, "libshadow.so");
    const std::string inSave = (folders.save / "libsaved.so").string();
    struct Case {
        const char* library;
        const char* symbol;
        bool defined;
        const char* why;
    };
    const Case cases[] = {
        {"libshadow.so", "ext_table_size", true, "the game's copy, not the save folder's"},
        {"libshadow.so", "native_add", false, "the save folder's copy is never opened"},
        {"libsaved.so", "ext_table_size", false, "only the save folder has it"},
        {"libvx_extension_beside.so", "native_add", true, "the game folder comes before the program's"},
        {"vx_extension_beside.dll", "native_add", true, "base.ext is looked for as base.so and libbase.so"},
        {"libvx_extension_fixture.so", "ext_table_size", false, "neither in the game folder nor beside the program"},
        {inSave.c_str(), "ext_table_size", false, "a path is refused"},
        {"../save/libsaved.so", "ext_table_size", false, "a relative path is refused"},
        {"sub\\libshadow.so", "ext_table_size", false, "a backslash is a separator too"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DLL_Define(c.library, c.symbol, 0, 0, nullptr, false) >= 0, c.defined) << c.library << ": " << c.why;

    // Beside the program: its copy, which the game folder does not shadow under this name.
    fs::remove(folders.game / "libvx_extension_beside.so");
    DLL_Free_All();
    EXPECT_GE(DLL_Define("libvx_extension_beside.so", "ext_table_size", 0, 0, nullptr, false), 0);
}

}  // namespace
