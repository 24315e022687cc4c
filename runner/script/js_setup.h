#pragma once
// Set-up of the standard objects before the first script runs, the resource object made once
// the assets are loaded, and the factories that wrap native routines as function objects and
// accessor properties.
#include "runner/core/array.h"
#include "runner/core/value.h"

class VXObjectBase;
class CScriptRef;
class CInstance;

using JSNativeFn = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
using JSBuiltinVarFn = bool (*)(CInstance* inst, int arrayIndex, RValue* value);

// The head of the global name scope. It and the global object (g_pGlobal, core's) are made by
// the runner's start-up before INITIALIZE_JavaScript runs.
extern VXObjectBase* g_pScopeHead;

// One standard object's set-up. INITIALIZE_JavaScript runs the Function, global and Object
// set-ups and then every registered entry in its fixed order.
enum JSStandardObject : int {
    JS_STD_ARRAY,
    JS_STD_STRING,
    JS_STD_MATH,
    JS_STD_BOOLEAN,
    JS_STD_ERROR,
    JS_STD_NUMBER,
    JS_STD_DATE,
    JS_STD_REGEXP,
    JS_STD_JSON,
    JS_STD_COUNT,
};
// The standard objects of later modules plug in here; a slot left empty is skipped.
void JS_RegisterStandardObjectSetup(JSStandardObject which, void (*setup)());

void INITIALIZE_JavaScript();
void JS_FunctionSetup();
void JS_GlobalObjectSetup();
void JS_ObjectSetup();

// The asset tables the resource object reads, in the order their names are added: objects,
// sprites, sounds, backgrounds, paths, fonts, timelines, scripts, rooms, shaders. Each asset
// module installs its kind; a kind left empty adds nothing.
enum JSResourceKind : int {
    JS_RES_OBJECT,
    JS_RES_SPRITE,
    JS_RES_SOUND,
    JS_RES_BACKGROUND,
    JS_RES_PATH,
    JS_RES_FONT,
    JS_RES_TIMELINE,
    JS_RES_SCRIPT,
    JS_RES_ROOM,
    JS_RES_SHADER,
    JS_RES_COUNT,
};
struct JSResourceTable {
    int (*count)() = nullptr;
    // The asset's name, or null when no asset has that index.
    const char* (*name)(int index) = nullptr;
};
void JS_RegisterResourceTable(JSResourceKind kind, const JSResourceTable& table);
void JS_ResourceSetup();

// Built-in variables and constants the global set-up exposes on the built-ins object. The
// built-in variable and constant tables install these; empty ones add nothing.
struct JSBuiltinTables {
    int (*variableCount)() = nullptr;
    // Row i: its name, getter and setter (either may be null).
    void (*variable)(int i, const char** name, JSBuiltinVarFn* getter, JSBuiltinVarFn* setter) = nullptr;
    int (*constantCount)() = nullptr;
    // Constant i: its name and value (a view; copied with reference semantics).
    void (*constant)(int i, const char** name, RValue* value) = nullptr;
};
extern JSBuiltinTables g_JSBuiltinTables;

CScriptRef* JS_SetupFunction(JSNativeFn fn, int length, bool constructor);
VXObjectBase* JS_SetupProperty(JSNativeFn getter, JSNativeFn setter);
VXObjectBase* JS_SetupBuiltinProperty(JSBuiltinVarFn getter, JSBuiltinVarFn setter);
CScriptRef* JS_SetupBuiltinAccessorFunction(JSBuiltinVarFn routine, int length);
bool isGlobalBuiltinVar(const char* name);

void JS_Global_unimplemented(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The Object constructor called as a function and its construct hook.
void F_JSObjectCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSObjectConstructor_Internal(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
