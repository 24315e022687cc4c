#pragma once
// The Boolean wrapper object and the seven standard error kinds: their prototypes, constructors
// and the shared Error.prototype.toString. The runtime's own type, range, reference and syntax
// errors are built here too (see js_throw.h).
#include "runner/script/js_setup.h"

class VXObjectBase;

extern VXObjectBase* JS_Standard_Builtin_Boolean_Prototype;
extern VXObjectBase* JS_Standard_Builtin_Error_Prototype;
extern VXObjectBase* JS_Standard_Builtin_EvalError_Prototype;
extern VXObjectBase* JS_Standard_Builtin_RangeError_Prototype;
extern VXObjectBase* JS_Standard_Builtin_ReferenceError_Prototype;
extern VXObjectBase* JS_Standard_Builtin_SyntaxError_Prototype;
extern VXObjectBase* JS_Standard_Builtin_TypeError_Prototype;
extern VXObjectBase* JS_Standard_Builtin_URIError_Prototype;

void JS_BooleanObjectSetup();
void JS_ErrorObjectSetup();
// Drops the prototypes above: the shut-down collection frees them.
void JS_ForgetErrorObjects();

void F_JSBooleanCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSBooleanConstruct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Boolean_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Boolean_prototype_valueOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// A new error object of the named kind in result: "message" (the first argument's text, empty
// without one), "name" and "callstack". A null prototype stands for the Object prototype, for
// errors raised before the standard objects exist.
void NativeErrorCall(const char* name, VXObjectBase* prototype, RValue& result, CInstance* self, CInstance* other,
                     int argc, RValue* args);
void JS_Error_prototype_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
CScriptRef* JS_CreateNativeErrorSetup(const char* name, JSNativeFn function, VXObjectBase** where,
                                      VXObjectBase* parent);

void F_JSErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSEvalErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSRangeErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSReferenceErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSSyntaxErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSTypeErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSURIErrorCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
