// The registration of the core built-ins. The order fixes their table indices; the string
// built-ins take their place between string_format and point_distance.
#include "runner/builtins/math_builtins.h"

#include <cstring>

#include "runner/builtins/string_builtins.h"
#include "runner/builtins/math_builtins_internal.h"
#include "runner/core/function_table.h"

namespace {

// Registers the core built-ins by walking one static table from top to bottom and handing each row
// to Function_Add. A row pairs the script name with the routine that serves it, the declared
// argument count and a flag. The walk breaks off once, right after the string_format row, to let
// InitStringFunctions add its own entries, and then goes on with point_distance. Position in the
// table is therefore part of the behaviour, not just layout.
struct Row {
    const char* name;
    TRoutine routine;
    // The declared number of arguments, or -1 for routines that take a varying number, such as
    // min, choose and array_push. Routines may still be called with fewer, which is why the maths
    // ones check the count they receive.
    int argc;
    // Set for clamp and lerp and clear on the other rows; it is passed on to Function_Add without
    // being looked at here.
    bool flag;
};

// Inserting, removing or moving a row shifts the index of each built-in registered after it, and
// MethodGetIndex hands such indices out. Alternative spellings such as randomize and randomise, or
// array_length and array_length_1d, share a routine but take a row, and so an index, each.
const Row s_rows[] = {
    {"is_bool", F_IsBool, 1, false},
    {"is_real", F_IsReal, 1, false},
    {"is_numeric", F_IsNumeric, 1, false},
    {"is_string", F_IsString, 1, false},
    {"is_array", F_IsArray, 1, false},
    {"is_undefined", F_IsUndefined, 1, false},
    {"is_int32", F_IsInt32, 1, false},
    {"is_int64", F_IsInt64, 1, false},
    {"is_ptr", F_IsPtr, 1, false},
    {"is_vec3", F_IsVec3, 1, false},
    {"is_vec4", F_IsVec4, 1, false},
    {"is_matrix", F_IsMatrix, 1, false},
    {"is_struct", F_IsStruct, 1, false},
    {"vxAsm", F_VxAsm, 1, false},
    {"method", F_Method, 2, false},
    {"method_get_index", F_MethodGetIndex, 1, false},
    {"method_get_self", F_MethodGetSelf, 1, false},
    {"is_method", F_IsMethod, 1, false},
    {"is_nan", F_IsNan, 1, false},
    {"is_infinity", F_IsInfinity, 1, false},
    {"typeof", F_Typeof, 1, false},
    {"instanceof", F_Instanceof, 1, false},
    {"array_length", F_ArrayLength, 1, false},
    {"array_length_1d", F_ArrayLength, 1, false},
    {"array_length_2d", F_ArrayLength2D, 2, false},
    {"array_height_2d", F_ArrayHeight2D, 1, false},
    {"array_get", F_ArrayGet, 2, false},
    {"array_set", F_ArraySet, 3, false},
    {"array_set_pre", F_ArraySetPre, 3, false},
    {"array_set_post", F_ArraySetPost, 3, false},
    {"array_get_2D", F_ArrayGet2D, 2, false},
    {"array_set_2D", F_ArraySet2D, 3, false},
    {"array_set_2D_pre", F_ArraySet2DPre, 3, false},
    {"array_set_2D_post", F_ArraySet2DPost, 3, false},
    {"array_equals", F_ArrayEquals, 2, false},
    {"array_create", F_ArrayCreate, -1, false},
    {"array_copy", F_ArrayCopy, 5, false},
    {"array_resize", F_ArrayResize, 2, false},
    {"array_push", F_ArrayPush, -1, false},
    {"array_pop", F_ArrayPop, 1, false},
    {"array_insert", F_ArrayInsert, -1, false},
    {"array_delete", F_ArrayDelete, 3, false},
    {"array_sort", F_ArraySort, 2, false},
    {"@@array_set_owner@@", F_ArraySetOwner, 1, false},
    {"random", F_Random, 1, false},
    {"random_range", F_RandomRange, 2, false},
    {"irandom", F_IRandom, 1, false},
    {"irandom_range", F_IRandomRange, 2, false},
    {"random_set_seed", F_RandomSetSeed, 1, false},
    {"random_get_seed", F_RandomGetSeed, 0, false},
    {"randomize", F_Randomize, 0, false},
    {"randomise", F_Randomize, 0, false},
    {"abs", F_Abs, 1, false},
    {"round", F_Round, 1, false},
    {"floor", F_Floor, 1, false},
    {"ceil", F_Ceil, 1, false},
    {"sign", F_Sign, 1, false},
    {"frac", F_Frac, 1, false},
    {"sqrt", F_Sqrt, 1, false},
    {"sqr", F_Sqr, 1, false},
    {"exp", F_Exp, 1, false},
    {"ln", F_Ln, 1, false},
    {"log2", F_Log2, 1, false},
    {"log10", F_Log10, 1, false},
    {"sin", F_Sin, 1, false},
    {"cos", F_Cos, 1, false},
    {"tan", F_Tan, 1, false},
    {"arcsin", F_Arcsin, 1, false},
    {"arccos", F_Arccos, 1, false},
    {"arctan", F_Arctan, 1, false},
    {"arctan2", F_Arctan2, 2, false},
    {"dsin", F_DSin, 1, false},
    {"dcos", F_DCos, 1, false},
    {"dtan", F_DTan, 1, false},
    {"darcsin", F_DArcsin, 1, false},
    {"darccos", F_DArccos, 1, false},
    {"darctan", F_DArctan, 1, false},
    {"darctan2", F_DArctan2, 2, false},
    {"degtorad", F_DegToRad, 1, false},
    {"radtodeg", F_RadToDeg, 1, false},
    {"power", F_Power, 2, false},
    {"logn", F_Logn, 2, false},
    {"min", F_Min, -1, false},
    {"max", F_Max, -1, false},
    {"mean", F_Mean, -1, false},
    {"median", F_Median, -1, false},
    {"choose", F_Choose, -1, false},
    {"clamp", F_Clamp, 3, true},
    {"lerp", F_Lerp, 3, true},
    {"real", F_Real, 1, false},
    {"bool", F_Bool, 1, false},
    {"string", F_String, 1, false},
    {"int64", F_Int64, 1, false},
    {"ptr", F_Ptr, 1, false},
    {"string_format", F_StringFormat, 3, false},
    {"point_distance", F_PointDistance, 4, false},
    {"point_direction", F_PointDirection, 4, false},
    {"lengthdir_x", F_LengthdirX, 2, false},
    {"lengthdir_y", F_LengthdirY, 2, false},
    {"point_distance_3d", F_PointDistance3D, 6, false},
    {"dot_product", F_DotProduct, 4, false},
    {"dot_product_normalised", F_DotProductNormalised, 4, false},
    {"dot_product_normalized", F_DotProductNormalised, 4, false},
    {"dot_product_3d", F_DotProduct3D, 6, false},
    {"dot_product_3d_normalised", F_DotProduct3DNormalised, 6, false},
    {"dot_product_3d_normalized", F_DotProduct3DNormalised, 6, false},
    {"math_set_epsilon", F_MathSetEpsilon, 1, false},
    {"math_get_epsilon", F_MathGetEpsilon, 0, false},
    {"angle_difference", F_AngleDifference, 1, false},
    {"weak_ref_create", F_WeakRefCreate, 1, false},
    {"weak_ref_alive", F_WeakRefAlive, 1, false},
    {"weak_ref_any_alive", F_WeakRefAnyAlive, -1, false},
};

}  // namespace

// Meant to run once, as a second call would pass the whole table to Function_Add again.
void InitMathFunctions()
{
    for (const Row& r : s_rows) {
        Function_Add(r.name, r.routine, r.argc, r.flag);
        // The comparison is on the text of the name, so the string_format row has to stay in the
        // table exactly once under this spelling. Renaming it would leave the string built-ins
        // unregistered without an error, and a second such row would register them twice.
        if (std::strcmp(r.name, "string_format") == 0) InitStringFunctions();
    }
}
