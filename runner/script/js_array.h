#pragma once
// The standard Array object: element reads and writes by key, the own-property hooks that map
// index names onto the element store, "length", isArray, the array-literal hooks of compiled
// code, and the Array.prototype functions.
#include "runner/core/object_base.h"
#include "runner/core/value.h"

class CInstance;

extern VXObjectBase* g_JSArrayPrototype;

#define JS_ARRAY_ARGS RValue &result, CInstance *self, CInstance *other, int argc, RValue *args

// Reads the property key of an object value into out (a counted copy). False when the value is
// no object, or for an object other than an Array when it has no such property.
bool JSArrayGet(RValue* array, RValue* key, RValue* out);
// Writes value under key: an element of an Array for a non-negative integral real key,
// otherwise a named property with attributes 0.
void JSArrayPut(RValue* array, RValue* key, RValue* value);

void JS_Array_GetOwnProperty(VXObjectBase* array, RValue* result, const char* name);
int JS_Array_DefineOwnProperty(VXObjectBase* array, const char* name, RValue* desc, bool throwFlag);
void F_JS_Array_getLength(JS_ARRAY_ARGS);
void F_JS_Array_setLength(JS_ARRAY_ARGS);
void F_JS_Array_isArray(JS_ARRAY_ARGS);
void F_JSNewArray(JS_ARRAY_ARGS);
void F_NewKVLArray(JS_ARRAY_ARGS);

// Builds Array.prototype and the Array constructor and hangs the constructor on the global
// object; run once by the standard objects' set-up.
void JS_ArrayObjectSetup();

void JS_Array_prototype_toString(JS_ARRAY_ARGS);
void JS_Array_prototype_toLocaleString(JS_ARRAY_ARGS);
void JS_Array_prototype_concat(JS_ARRAY_ARGS);
void JS_Array_prototype_join(JS_ARRAY_ARGS);
void JS_Array_prototype_pop(JS_ARRAY_ARGS);
void JS_Array_prototype_push(JS_ARRAY_ARGS);
void JS_Array_prototype_reverse(JS_ARRAY_ARGS);
void JS_Array_prototype_shift(JS_ARRAY_ARGS);
void JS_Array_prototype_slice(JS_ARRAY_ARGS);
void JS_Array_prototype_sort(JS_ARRAY_ARGS);
void JS_Array_prototype_splice(JS_ARRAY_ARGS);
void JS_Array_prototype_unshift(JS_ARRAY_ARGS);
void JS_Array_prototype_indexOf(JS_ARRAY_ARGS);
void JS_Array_prototype_lastIndexOf(JS_ARRAY_ARGS);
void JS_Array_prototype_every(JS_ARRAY_ARGS);
void JS_Array_prototype_some(JS_ARRAY_ARGS);
void JS_Array_prototype_forEach(JS_ARRAY_ARGS);
void JS_Array_prototype_map(JS_ARRAY_ARGS);
void JS_Array_prototype_filter(JS_ARRAY_ARGS);
void JS_Array_prototype_reduce(JS_ARRAY_ARGS);
void JS_Array_prototype_reduceRight(JS_ARRAY_ARGS);
