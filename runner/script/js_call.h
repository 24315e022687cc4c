#pragma once
// Calling function objects and building objects with them: the one routine that runs any
// function object, arguments objects, the Function prototype's call/apply/bind/toString, new,
// struct construction with static objects, instanceof, typeof and Arrays from argument lists.
#include "runner/core/value.h"
#include "runner/script/js_status.h"

class VXObjectBase;
class CScriptRef;
class CInstance;

// Runs the script of a function object as bytecode with self, other, the result and the
// arguments it is given (already padded to the function's "length" for calls). The bytecode
// interpreter installs it; without one, a function that has only a script runs nothing.
using JSRunScriptFn = void (*)(CScriptRef* fn, VXObjectBase* self, VXObjectBase* other, RValue* result, int argc,
                               RValue* args);
extern JSRunScriptFn g_pJSRunScript;

// True while a thrown script value is unwinding. Errors of native code travel as C++
// exceptions, so the answer 2 of the calls below is reported only when the interpreter sets it.
extern bool g_fThrownExceptionUnwinding;

int Call_ScriptRef(VXObjectBase* self, VXObjectBase* other, RValue* result, CScriptRef* fn, int argc, RValue* args);
int Call_RValue(VXObjectBase* self, RValue* result, RValue* fn, int argc, RValue* args);
void CreateArgumentsObject(RValue* result, CScriptRef* fn, int argc, RValue* args, bool strict);

// Built-in signature.
#define JS_BUILTIN_ARGS RValue &result, CInstance *self, CInstance *other, int argc, RValue *args
void JS_Function_prototype_call(JS_BUILTIN_ARGS);
void JS_Function_prototype_apply(JS_BUILTIN_ARGS);
void JS_Function_prototype_bind(JS_BUILTIN_ARGS);
void JS_Function_prototype_toString(JS_BUILTIN_ARGS);
void JS_Function_prototype_Call(JS_BUILTIN_ARGS);
void F_JS_Function_constructor(JS_BUILTIN_ARGS);
void F_JSThrowTypeError(JS_BUILTIN_ARGS);
void F_JSNew(JS_BUILTIN_ARGS);
void F_JSNewKVLObject(JS_BUILTIN_ARGS);
void F_JSScriptRef(JS_BUILTIN_ARGS);
void F_JSObjectConstructor(JS_BUILTIN_ARGS);
void F_CopyStatic(JS_BUILTIN_ARGS);
void F_JSInstanceOf(JS_BUILTIN_ARGS);
void F_JSTypeof(JS_BUILTIN_ARGS);
void F_JSArrayCall(JS_BUILTIN_ARGS);

void VXKVL_CopyStatic(CInstance* self, VXObjectBase* target, VXObjectBase* source);
// 0 false, 1 true, 2 the function's prototype is not an object.
int HasInstance(VXObjectBase* fn, RValue* value);
// An Array holding copies of the values in order, whatever their count and kinds.
void JS_NewArrayOfValues(RValue* result, int argc, RValue* args);
void F_JSNewArray_NoArguments(RValue* result, CInstance* self, CInstance* other, unsigned capacity);
// The type text of a value as typeof gives it.
const char* JS_TypeofText(const RValue* v);
