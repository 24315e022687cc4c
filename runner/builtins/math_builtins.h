#pragma once
// The core built-ins on plain values: type tests and conversions, random numbers and maths,
// geometry, arrays and the store-platform stubs. InitMathFunctions enters them in their fixed
// order; InitMetroFunctions the stubs.
#include <cstdint>

struct RValue;
class CInstance;

// The tolerance of numeric comparisons of script values and of the trigonometric snap.
extern double g_KVLMathEpsilon;
// Tells compiled code that a shared variable changed (1: the maths epsilon); unset by default.
extern void (*g_pCompiledVariableHook)(int variable, const void* value);

void InitMathFunctions();
void InitMetroFunctions();

// Reads argument n as a real with error reports suppressed; unreadable values give 0.
double VXGetRealNoErr(RValue* args, int n);

// Compiled-code entries.
double VXKVL_random(double n);
double VXKVL_random_range(double a, double b);
double VXKVL_irandom(int64_t n);
double VXKVL_irandom_range(int64_t a, int64_t b);
double VXKVL_abs(double x);
double VXKVL_sign(double x);
double VXKVL_sins(double x);
double VXKVL_cos(double x);
double VXKVL_degtorad(double x);
RValue* VXKVL_min(RValue* result, int count, RValue** values);
RValue* VXKVL_max(RValue* result, int count, RValue** values);
RValue* VXKVL_choose(RValue* result, int count, RValue** values);
float VXKVL_point_direction(float x1, float y1, float x2, float y2);
float VXKVL_lengthdir_x(float length, float direction);
float VXKVL_lengthdir_y(float length, float direction);
int64_t iScript_Random(int64_t n);

// The function id a method names: 100000 + script index for a script, the built-in's table
// index for a built-in, -1 when it names neither (or is no method).
int MethodGetIndex(const RValue* method);
// The text of string(value) as a memory-manager block the caller frees.
char* VXKVL_string(RValue* value);
RValue& VXKVL_method(CInstance* self, RValue& value, RValue& function);

// 0 when the arrays are deeply equal, else the length difference or the first unequal compare.
int ArrayEquals(RValue* a, RValue* b);
