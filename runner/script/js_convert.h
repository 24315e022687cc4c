#pragma once
// Conversions and comparisons of the object model: ToPrimitive with the default-value protocol,
// ToNumber, ToString, the integer conversions, ToBoolean, ToObject, the abstract, strict and
// relational comparisons, and the global functions parseInt, parseFloat, isNaN and isFinite.
// Status answers: 0 done, 1 failed (the caller raises its own error), 2 an exception is pending.
#include "runner/core/value.h"
#include "runner/script/js_status.h"

class VXObjectBase;
class CInstance;

// Hints of ToPrimitive.
enum : int {
    JS_HINT_NUMBER = 0,
    JS_HINT_STRING = 1,
    JS_HINT_DEFAULT = 2,
};

bool F_JS_IsPrimitive(const RValue* v);
bool JS_IsCallable(const RValue* v);
bool JS_IsCallable_Object(const VXObjectBase* obj);
bool IsNotCompatibleKind(uint32_t a, uint32_t b);
bool vxisinf(const RValue* v);

int F_JS_ToPrimitive(RValue* result, RValue* value, int hint);
int F_JS_Object_DefaultValue(VXObjectBase* obj, RValue* result, int hint);
int F_JS_ToNumber(RValue* result, RValue* value, bool int64ForHex = false);
int F_JS_ToString(RValue* result, RValue* value);
int F_JS_ToInt32(RValue* result, RValue* value);
int F_JS_ToUint32(RValue* result, RValue* value);
void JS_ToUint16(RValue* result, RValue* value);
double F_JS_ToInteger(RValue* value);
bool JS_ToBoolean(const RValue* value);
int F_JS_ToObject(RValue* result, RValue* value);

int JS_Global_abstractEqualityComparison(RValue* result, RValue* x, RValue* y);
bool JS_Global_abstractStrictEqualityComparison(const RValue* x, const RValue* y);
int JS_Global_abstractRelationalComparison(RValue* result, RValue* x, RValue* y, bool leftFirst);

// The instance id of a game instance, which ToNumber gives for instances; installed by the
// instance module. Without it an instance converts to NaN.
extern int (*g_pfnJSInstanceId)(VXObjectBase* instance);

// The Number, Boolean and String wrappers that ToObject makes. The standard Number, Boolean and
// String objects install their constructors' prototypes here as they are set up.
extern VXObjectBase* g_JSNumberPrototype;
extern VXObjectBase* g_JSBooleanPrototype;
extern VXObjectBase* g_JSStringPrototype;
void JS_String(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

void JS_Global_parseInt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Global_parseFloat(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_IsNaN(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JS_IsFinite(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_JSToObject(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
