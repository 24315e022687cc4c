#pragma once
// Array objects as the calls make them. The standard Array object installs its prototype and
// its element hooks here when it is set up; until then arrays hang from the Object prototype and
// read their elements through the least hook below.
#include "runner/core/object_base.h"
#include "runner/core/value.h"

extern VXObjectBase* g_JSArrayPrototype;
extern VXGetOwnPropertyHook g_JSArrayGetOwnHook;
extern VXDefineOwnPropertyHook g_JSArrayDefineHook;

void JS_Array_GetOwnProperty(VXObjectBase* array, RValue* result, const char* name);
void F_JS_Array_getLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_Array_setLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
