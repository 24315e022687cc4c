#pragma once
// The standard roots of the object model and the preparation every new plain object gets.
#include "runner/core/value.h"

class VXObjectBase;
class CScriptRef;
class CInstance;

extern VXObjectBase* JS_Standard_Builtin_Function_Prototype;  // the Function prototype
extern VXObjectBase* g_VXJSStandardBuiltInObjectPrototype;  // the Object prototype
extern VXObjectBase* g_pKVObject;  // every built-in function, constant and global built-in variable
extern RValue g_JSObjectConstructor;  // the Object constructor as an object value

// Prototype, class name, extensible, and the default property hooks.
void JS_PrepareObject(VXObjectBase* obj, VXObjectBase* proto, const char* classTag);
// A new plain object: the Object prototype, class "Object", extensible, default hooks.
VXObjectBase* JS_NewPlainObject();
// A new function object: the Function prototype, class "Function", extensible, default hooks.
CScriptRef* JS_NewFunctionObject();

void JS_StandardBuiltInObjectConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_StandardScriptRefConstructor(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
