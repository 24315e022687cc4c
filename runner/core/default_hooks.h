// The default property hooks of plain script objects. Core's own forms treat named properties
// as the cells of the object's variable map, with attributes in the flags word (1 enumerable,
// 2 configurable, 4 writable); the object model installs its full hooks at its set-up, and
// from then on every object JS_SetDefaultHooks prepares gets those.
#pragma once

#include "runner/core/object_base.h"

// Stores a view of the property's cell (no reference taken) into result, or kind unset.
void ObjectBase_DefaultGetOwn(VXObjectBase* obj, RValue* result, const char* name);
// result becomes a bool: true unless the property exists and is not configurable.
void ObjectBase_DefaultDelete(VXObjectBase* obj, RValue* result, const char* name, bool strict);
// Define status: 1 done, 0 rejected, 2 rejected under throw.
int ObjectBase_DefaultDefineOwn(VXObjectBase* obj, const char* name, RValue* desc, bool throwFlag);

// The hooks JS_SetDefaultHooks gives from now on; a null one goes back to core's form.
void ObjectBase_SetDefaultHooks(VXGetOwnPropertyHook getOwn, VXDeletePropertyHook del,
                                VXDefineOwnPropertyHook defineOwn);
// Gives obj the three default hooks.
void JS_SetDefaultHooks(VXObjectBase* obj);
