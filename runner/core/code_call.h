#pragma once
// Entry points the compiled game calls into the runner: built-ins by table index, method
// values, scripts and extension functions by id.
#include "runner/core/value.h"

class CInstance;
class VXObjectBase;

// A compiled script function: (self, other, result, argument count, argument pointers).
typedef RValue& (*PFUNC_VXCScript)(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);
// A compiled object event: (self, other).
typedef void (*PFUNC_VXCEvent)(CInstance* self, CInstance* other);

// Every object a script can name is passed as self; instances and structs share the base at
// offset 0, so one view serves for both.
inline CInstance* AsInstance(VXObjectBase* obj) { return reinterpret_cast<CInstance*>(obj); }
inline VXObjectBase* AsObject(CInstance* inst) { return reinterpret_cast<VXObjectBase*>(inst); }

// The scripts table belongs to the game-data loader and the extensions to their own module,
// both above core; they install these at start-up. Unset hooks answer "none".
struct SScriptHooks {
    int (*number)() = nullptr;
    bool (*exists)(int index) = nullptr;
    // The highest index whose script exists and has that name, or -1.
    int (*find)(const char* name) = nullptr;
    const char* (*name)(int index) = nullptr;
    // The script's index field: low 31 bits its index, bit 31 set for a constructor script.
    uint32_t (*indexField)(int index) = nullptr;
    PFUNC_VXCScript (*compiled)(int index) = nullptr;
    // The script's static struct, read and written in place.
    VXObjectBase** (*staticSlot)(int index) = nullptr;
};
extern SScriptHooks g_ScriptHooks;

struct SExtensionHooks {
    int (*getId)(const char* name) = nullptr;  // extension function id or -1
    int (*getArguments)(int id) = nullptr;  // -100 for an id that names none
    int (*callKind)(int id) = nullptr;  // 0 native library function, 2 script
    int (*libraryFunction)(int id) = nullptr;  // the library function of an extension id
    void (*dllCall)(CInstance* self, CInstance* other, int libFn, int argc, RValue* args, RValue* result) = nullptr;
    void (*extCall)(CInstance* self, CInstance* other, int id, int argc, RValue* args, RValue* result) = nullptr;
};
extern SExtensionHooks g_ExtensionHooks;

// The call of a method object that has no compiled function (bytecode scripts, natives of the
// standard objects), installed by the object model. Answers 2 when an exception is unwinding.
typedef int (*PFUNC_CallScriptRef)(CInstance* self, CInstance* other, RValue* result, VXObjectBase* ref, int argc,
                                   RValue* args);
extern PFUNC_CallScriptRef g_pfnCallScriptRef;

RValue* VXKVL_CallLegacyFunction(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args);
// The same with the `given` argument values in one array, as a call site that lists them has them:
// copied once into the built-in's slots, the ones past them undefined; argc (at least `given`) is
// the count the built-in is told.
RValue* VXKVL_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int index, const RValue* args,
                          int given);
RValue* VXKVL_CallMethod(CInstance* self, CInstance* other, RValue* result, int argc, const RValue* method,
                         RValue** args);
RValue* VXKVL_CallScriptFunction(CInstance* self, CInstance* other, RValue* result, int argc, int id, RValue** args);
RValue* VXKVL_CallExtensionFunction(CInstance* self, CInstance* other, RValue* result, int argc, int id, RValue** args);

// Forgets the script array built by the first script call (the scripts table was replaced).
void Code_ResetScriptArray();
