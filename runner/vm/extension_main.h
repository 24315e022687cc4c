#pragma once
// Extension preparation, start and end, and calls of extension functions by id. Preparation turns
// the package table into call tables indexed by extension function id (scripts see the id as
// 500000 + id), defines every function as a native function, and hands each native library the
// runner interface through its initialise entry.
#include "runner/vm/runner_interface.h"

struct RValue;
class CInstance;

// Always true: a function whose library cannot be loaded is left undefined and answers a real 0.
bool Extension_Prepare();
// Each file's initialisation (finalisation) function: a script "kvl_Script_<name>" when there is
// one, else the package's function of that name. False at the first failure, reported with
// VXError; the remaining files are not run.
bool Extension_Initialize();
bool Extension_Finalize();

// False, with the result untouched, for an id outside the call tables or one whose call kind is
// not 0; otherwise the native call (a real 0 when nothing is defined for the id) and true.
bool Extension_Call_DLL_Function(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue* result);
// The call kind of the id (0 a defined extension function), -1 outside the tables.
int Extension_Function_GetKind(int id);
// The native function index of the id, -1 outside the tables or when its definition failed.
int Extension_Function_GetLibraryFunction(int id);
void* Extension_Function_GetCode(int id);
// The call of an extension function by its script-visible id (500000 + id).
bool Ext_Call(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue* result);

// The highest extension function id of the call tables.
extern int maxfunction;

// The name of the engine maker's own package folder: set aside at preparation.
constexpr const char* EXTENSION_MAKER_FOLDER = "VexoGames";
// The initialise entry a native library may export, by its mangled name:
// VXExtensionInitialise(VXRunnerInterface const*, unsigned long).
constexpr const char* EXTENSION_INITIALISE_SYMBOL = "_Z21VXExtensionInitialisePK17VXRunnerInterfacem";

// What preparation, start and end need from above: scripts, the temporary instance that serves
// as self and other, and the interface table's entries. Unset members: no script is found, the
// instance is null, the table is all nulls.
struct SExtensionRunHooks {
    int (*findScript)(const char* name) = nullptr;  // index or -1
    bool (*performScript)(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                          RValue* args) = nullptr;
    int (*dummyObject)() = nullptr;  // the object index of the runner's dummy object
    CInstance* (*createInstance)(int objectIndex) = nullptr;  // at (0, 0) with id 0
    void (*destroyInstance)(CInstance* inst) = nullptr;
    void (*fillInterface)(VXRunnerInterface* table) = nullptr;
};
extern SExtensionRunHooks g_ExtensionRunHooks;

// The number of 32-bit characters before the terminating zero.
size_t vxwcslen(const uint32_t* text);
