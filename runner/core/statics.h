#pragma once
// Method values, structs and the static objects of constructors, as compiled code makes them.
#include "runner/core/code_call.h"
#include "runner/core/function_table.h"

class VXObjectBase;
struct RValue;

// The standard struct text function ("toString" of statics and of the error struct), put in
// place by the object model; while it is unset those objects carry no "toString".
extern TRoutine g_pfnStructText;
// Slots of a new struct; the variable tables set it to the number of instance variables.
extern int g_nInstanceVariables;

void VXSetInstance(RValue* v);
void VXSetScriptRef(RValue* v);
void VXSetScriptRef(RValue* v, PFUNC_VXCScript fn, VXObjectBase* self);
// A method for a native built-in (the least the object model's function objects need).
void VXSetScriptRef(RValue* v, TRoutine native);

void F_KVL_Method_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void VXKVL_SetObjectConstructorName(VXObjectBase* obj, const char* name);
VXObjectBase* VXKVL_GetStaticObject(VXObjectBase* obj);
void VXKVL_SetStaticObject(VXObjectBase* obj, VXObjectBase* proto);
VXObjectBase* VXKVL_GetStaticObject(int id);

VXObjectBase* Code_CreateStatic();
VXObjectBase* VXAllocLocalStackNew(int n);
