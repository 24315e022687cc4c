#pragma once
// Named properties with attributes and accessors over script objects: get-own, get, has,
// can-put, put, define-own and delete, with the hooks through which object classes override
// them, and property descriptors.
//
// Results of the get-own operations are views of a property cell: they take no reference and the
// caller never releases them. F_JS_Object_Get hands back an owned value the caller releases.
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/script/js_status.h"

void JS_GetOwnProperty(VXObjectBase* obj, RValue* result, const char* name);
void JS_DefaultGetOwnProperty(VXObjectBase* obj, RValue* result, const char* name);
void JS_GetProperty(VXObjectBase* obj, RValue* result, const char* name);
bool JS_HasProperty(VXObjectBase* obj, const char* name);
// [[Get]]: accessors run with obj as self. result must hold nothing that needs release; it ends
// unset when the property is absent.
void F_JS_Object_Get(VXObjectBase* obj, RValue* result, const char* name);

bool JS_CanPut(VXObjectBase* obj, const char* name);
void JS_Object_Put(VXObjectBase* obj, RValue* value, const char* name, bool throwFlag);

int JS_DefineOwnProperty(VXObjectBase* obj, const char* name, RValue* desc, bool throwFlag);
int JS_DefineOwnPropertyRV(VXObjectBase* obj, const RValue* name, RValue* desc, bool throwFlag);
int JS_DefineOwnProperty_Internal(VXObjectBase* obj, const char* name, RValue* desc, bool throwFlag);

void JS_DeleteProperty(VXObjectBase* obj, RValue* result, const char* name, bool strict);
bool JS_Object_Delete(VXObjectBase* obj, const char* name, bool throwFlag);

void JS_Array_Put(VXObjectBase* obj, RValue* value, const char* name);
void JS_Argument_Put(VXObjectBase* obj, RValue* value, const char* name);
void JS_Argument_Get(VXObjectBase* obj, RValue* result, const char* name);

// Run the getter or setter of an accessor value with obj as self. The getter's result is owned.
void Call_Accessor_Get(VXObjectBase* obj, RValue* result, RValue* accessor);
void Call_Accessor_Set(VXObjectBase* obj, RValue* value, RValue* accessor);

int F_JS_ToPropertyDescriptor(RValue* result, RValue* value);
void F_JS_FromPropertyDescriptor(RValue* result, RValue* desc);
bool JS_IsDataDescriptor(const RValue* desc);
bool JS_IsAccessorDescriptor(const RValue* desc);
bool JS_IsGenericDescriptor(const RValue* desc);
bool JS_SameValue(const RValue* a, const RValue* b);

// A new accessor object (object kind 2) with both slots unset.
VXObjectBase* JS_NewAccessorObject();

// The effective hooks: the first non-empty hook on the prototype chain from obj.
VXGetOwnPropertyHook JS_EffectiveGetOwnHook(VXObjectBase* obj);
VXDefineOwnPropertyHook JS_EffectiveDefineHook(VXObjectBase* obj);
