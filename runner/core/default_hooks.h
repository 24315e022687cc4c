// The default property hooks of plain script objects, in the least form the object base needs:
// named properties are the cells of the object's variable map, with attributes in the flags word
// (1 enumerable, 2 configurable, 4 writable). The object model replaces these with its own.
#pragma once

struct RValue;
class VXObjectBase;

// Stores a view of the property's cell (no reference taken) into result, or kind unset.
void JS_DefaultGetOwnProperty(VXObjectBase* obj, RValue* result, const char* name);
// result becomes a bool: true unless the property exists and is not configurable.
void JS_DeleteProperty(VXObjectBase* obj, RValue* result, const char* name, bool strict);
// Define status: 1 done, 0 rejected, 2 rejected under throw.
int JS_DefineOwnProperty_Internal(VXObjectBase* obj, const char* name, RValue* desc, bool throwFlag);
// Gives obj the three default hooks.
void JS_SetDefaultHooks(VXObjectBase* obj);
