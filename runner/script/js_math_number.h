#pragma once
// The standard Math and Number objects.
#include "runner/core/value.h"

class CInstance;
class VXObjectBase;

#define JS_MATH_ARGS RValue &result, CInstance *self, CInstance *other, int argc, RValue *args

// Builds Math and hangs it on the global object.
void JS_MathObjectSetup();
// Builds Number.prototype and the Number constructor and hangs the constructor on the global
// object; the wrappers that ToObject makes take the prototype from then on.
void JS_NumberObjectSetup();

// Whether the exponent bits of x are all ones (an infinity or a NaN), and whether its sign bit
// is clear.
bool myisinf(double x);
bool myispos(double x);

void JS_Math_abs(JS_MATH_ARGS);
void JS_Math_acos(JS_MATH_ARGS);
void JS_Math_asin(JS_MATH_ARGS);
void JS_Math_atan(JS_MATH_ARGS);
void JS_Math_atan2(JS_MATH_ARGS);
void JS_Math_ceil(JS_MATH_ARGS);
void JS_Math_cos(JS_MATH_ARGS);
void JS_Math_exp(JS_MATH_ARGS);
void JS_Math_floor(JS_MATH_ARGS);
void JS_Math_log(JS_MATH_ARGS);
void JS_Math_max(JS_MATH_ARGS);
void JS_Math_min(JS_MATH_ARGS);
void JS_Math_pow(JS_MATH_ARGS);
void JS_Math_random(JS_MATH_ARGS);
void JS_Math_round(JS_MATH_ARGS);
void JS_Math_sin(JS_MATH_ARGS);
void JS_Math_sqrt(JS_MATH_ARGS);
void JS_Math_tan(JS_MATH_ARGS);

void JS_Number_Call(JS_MATH_ARGS);
void JS_Number_Constructor(JS_MATH_ARGS);
void JS_Number_prototype_toString(JS_MATH_ARGS);
void JS_Number_prototype_toLocaleString(JS_MATH_ARGS);
void JS_Number_prototype_valueOf(JS_MATH_ARGS);
void JS_Number_prototype_toFixed(JS_MATH_ARGS);
void JS_Number_prototype_toExponential(JS_MATH_ARGS);
void JS_Number_prototype_toPrecision(JS_MATH_ARGS);
