#include "runner/vm/extension_main.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/code_call_entry.h"
#include "runner/core/constants.h"
#include "runner/core/error.h"
#include "runner/core/ref_string.h"
#include "runner/core/value.h"
#include "runner/vm/extension.h"
#include "runner/vm/native_calls.h"

int Extension_Main_number = 0;
CExtensionPackage** Extension_Main_packages = nullptr;
int maxfunction = 0;
SExtensionRunHooks g_ExtensionRunHooks;

namespace {

constexpr int kFunctionIdExtensionBase = 500000;
constexpr int kInitialiseSize = int(sizeof(VXRunnerInterface));

std::vector<int> s_calllist;
std::vector<int> s_callkind;
std::vector<CExtensionFunction*> s_callextfuncs;
std::vector<void*> s_callcode;

using InitialiseEntry = void (*)(const VXRunnerInterface*, unsigned long);

template <typename Visit>
void EachPackage(Visit visit)
{
    for (int i = 0; i < Extension_Main_number; ++i)
        if (CExtensionPackage* p = Extension_Main_packages[i]) visit(p);
}

template <typename Visit>
void EachFunction(Visit visit)
{
    EachPackage([&](CExtensionPackage* p) {
        for (int k = 0; k < p->GetIncludesCount(); ++k) {
            CExtensionFile* f = p->GetIncludes(k);
            for (int j = 0; j < f->GetFunctionsCount(); ++j) visit(p, f, f->GetFunction(j));
        }
    });
}

bool InTables(int id) { return id >= 0 && id <= maxfunction && size_t(id) < s_callkind.size(); }

void CallInitialise(const char* fileName)
{
    int index = DLL_Define(fileName, EXTENSION_INITIALISE_SYMBOL, 0, 0, nullptr, false);
    void* entry = DLL_GetEntry(index);
    if (!entry) return;
    VXRunnerInterface table{};
    if (g_ExtensionRunHooks.fillInterface) g_ExtensionRunHooks.fillInterface(&table);
    reinterpret_cast<InitialiseEntry>(entry)(&table, (unsigned long)kInitialiseSize);
}

// One file's initialisation or finalisation function.
bool RunFileFunction(CExtensionPackage* package, const char* name, CInstance* inst, RValue* result, RValue* args,
                     const char* missing)
{
    std::string script = std::string("kvl_Script_") + name;
    int index = g_ExtensionRunHooks.findScript ? g_ExtensionRunHooks.findScript(script.c_str()) : -1;
    if (index >= 0) {
        if (g_ExtensionRunHooks.performScript &&
            !g_ExtensionRunHooks.performScript(index, inst, inst, 0, result, args)) {
            const char* why = Code_Error_String && Code_Error_String->get() ? Code_Error_String->get() : "";
            VXError("%s", why);
            return false;
        }
        return true;
    }
    CExtensionFunction* f = package->FunctionFindName(name);
    if (!f) {
        char message[1024];
        std::snprintf(message, sizeof message, missing, name);
        VXError("%s", message);
        return false;
    }
    int id = f->GetId();
    if (!InTables(id)) return true;
    if (s_callkind[size_t(id)] == 0) DLL_Call(inst, inst, s_calllist[size_t(id)], 0, args, result);
    return true;
}

CInstance* MakeInstance(int objectIndex)
{
    return g_ExtensionRunHooks.createInstance ? g_ExtensionRunHooks.createInstance(objectIndex) : nullptr;
}
void DropInstance(CInstance* inst)
{
    if (inst && g_ExtensionRunHooks.destroyInstance) g_ExtensionRunHooks.destroyInstance(inst);
}

}  // namespace

void Extension_Init()
{
    for (int i = 0; i < Extension_Main_number; ++i) CExtensionPackage::Free(Extension_Main_packages[i]);
    delete[] Extension_Main_packages;
    Extension_Main_packages = nullptr;
    Extension_Main_number = 0;
    maxfunction = 0;
    s_calllist.clear();
    s_callkind.clear();
    s_callextfuncs.clear();
    s_callcode.clear();
}

int Extension_Function_GetId(const char* name)
{
    int id = -1;
    bool found = false;
    for (int i = 0; i < Extension_Main_number; ++i) {
        CExtensionPackage* p = Extension_Main_packages[i];
        CExtensionFunction* f = p ? p->FunctionFindName(name) : nullptr;
        if (!f) continue;
        id = f->GetId();
        found = true;
        if (id >= 0) return id;
    }
    return found ? id : -1;
}

int Extension_Function_GetArguments(int id)
{
    int count = -100;
    for (int i = 0; i < Extension_Main_number; ++i) {
        CExtensionPackage* p = Extension_Main_packages[i];
        CExtensionFunction* f = p ? p->FunctionFindId(id) : nullptr;
        if (!f) continue;
        count = f->GetArgCount();
        if (count >= 0) return count;
    }
    return count;
}

const char* Extension_Function_GetName(int id)
{
    const char* name = nullptr;
    for (int i = 0; i < Extension_Main_number; ++i) {
        CExtensionPackage* p = Extension_Main_packages[i];
        CExtensionFunction* f = p ? p->FunctionFindId(id) : nullptr;
        if (!f) continue;
        name = f->GetName();
        if (name && *name) return name;
    }
    return name;
}

bool Extension_Prepare()
{
    for (int i = 0; i < Extension_Main_number; ++i) {
        CExtensionPackage* p = Extension_Main_packages[i];
        if (!p) continue;
        // The engine maker's own packages are served by the runner itself.
        if (p->GetFolder() && std::strcmp(p->GetFolder(), EXTENSION_MAKER_FOLDER) == 0) {
            CExtensionPackage::Free(p);
            Extension_Main_packages[i] = nullptr;
            continue;
        }
        for (int k = 0; k < p->GetIncludesCount(); ++k) {
            CExtensionFile* f = p->GetIncludes(k);
            for (int j = 0; j < f->GetConstantsCount(); ++j)
                Code_Constant_Add(f->GetConstant(j)->GetName(), f->GetConstant(j)->GetValue());
        }
    }

    maxfunction = 0;
    EachFunction([](CExtensionPackage*, CExtensionFile*, CExtensionFunction* f) {
        if (f->GetId() > maxfunction) maxfunction = f->GetId();
    });
    const size_t n = size_t(maxfunction) + 1;
    s_calllist.assign(n, -1);
    s_callkind.assign(n, -1);
    s_callextfuncs.assign(n, nullptr);
    s_callcode.assign(n, nullptr);

    EachPackage([](CExtensionPackage* p) {
        for (int k = 0; k < p->GetIncludesCount(); ++k) {
            CExtensionFile* file = p->GetIncludes(k);
            const char* fileName = file->GetFileName() ? file->GetFileName() : "";
            for (int j = 0; j < file->GetFunctionsCount(); ++j) {
                CExtensionFunction* f = file->GetFunction(j);
                const int id = f->GetId();
                if (id < 0) continue;
                f->SetPackage(p);
                s_callextfuncs[size_t(id)] = f;
                bool isString[DLL_MAX_ARGUMENTS + 1] = {};
                for (int a = 0; a < DLL_MAX_ARGUMENTS; ++a) isString[a] = f->GetArgType(a) == EXTENSION_TYPE_STRING;
                const int callKind = f->GetKind() == EXTENSION_KIND_C ? 0 : 1;
                const char* symbol = f->GetExternalName() ? f->GetExternalName() : "";
                s_calllist[size_t(id)] = DLL_Define(fileName, symbol, callKind, f->GetArgCount(), isString,
                                                    f->GetReturnType() == EXTENSION_TYPE_STRING);
                s_callkind[size_t(id)] = 0;
            }
            CallInitialise(fileName);
        }
    });
    return true;
}

bool Extension_Initialize()
{
    RValue args[16];
    for (RValue& a : args) a = MakeUndefined();
    RValue result = MakeUndefined();
    bool ok = true;
    CInstance* inst = nullptr;
    for (int i = 0; i < Extension_Main_number && ok; ++i) {
        CExtensionPackage* p = Extension_Main_packages[i];
        if (!p) continue;
        for (int k = 0; k < p->GetIncludesCount() && ok; ++k) {
            const char* name = p->GetIncludes(k)->GetInit();
            if (!name || !*name) continue;
            if (!inst) inst = MakeInstance(g_ExtensionRunHooks.dummyObject ? g_ExtensionRunHooks.dummyObject() : 0);
            FREE_RValue(&result);
            ok = RunFileFunction(p, name, inst, &result, args, "Could not locate initialization function %s");
        }
    }
    FREE_RValue(&result);
    DropInstance(inst);
    return ok;
}

bool Extension_Finalize()
{
    RValue args[16];
    for (RValue& a : args) a = MakeUndefined();
    RValue result = MakeUndefined();
    for (int i = 0; i < Extension_Main_number; ++i) {
        CExtensionPackage* p = Extension_Main_packages[i];
        if (!p) continue;
        for (int k = 0; k < p->GetIncludesCount(); ++k) {
            const char* name = p->GetIncludes(k)->GetFinal();
            if (!name) continue;
            CInstance* inst = MakeInstance(0);
            bool ok = true;
            if (*name) {
                FREE_RValue(&result);
                ok = RunFileFunction(p, name, inst, &result, args, "Could not locate finalization function %s");
            }
            DropInstance(inst);
            if (!ok) {
                FREE_RValue(&result);
                return false;
            }
        }
    }
    FREE_RValue(&result);
    return true;
}

bool Extension_Call_DLL_Function(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue* result)
{
    if (!InTables(id) || s_callkind[size_t(id)] != 0) return false;
    DLL_Call(self, other, s_calllist[size_t(id)], argc, args, result);
    return true;
}

int Extension_Function_GetKind(int id) { return InTables(id) ? s_callkind[size_t(id)] : -1; }
int Extension_Function_GetLibraryFunction(int id) { return InTables(id) ? s_calllist[size_t(id)] : -1; }
void* Extension_Function_GetCode(int id) { return InTables(id) ? s_callcode[size_t(id)] : nullptr; }

bool Ext_Call(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue* result)
{
    return Extension_Call_DLL_Function(self, other, id - kFunctionIdExtensionBase, argc, args, result);
}

size_t vxwcslen(const uint32_t* text)
{
    size_t n = 0;
    while (text && text[n]) ++n;
    return n;
}
