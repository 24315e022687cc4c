// The path built-ins: thin fronts over the path table and its paths. A path index that names no
// path gives a neutral result, except where copying, deleting or appending needs one.
#include "runner/run/functions/path_builtins.h"

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"

namespace {

int I(RValue* args, int n) { return VXGetInt32(args, n); }
float F(RValue* args, int n) { return VXGetFloat(args, n); }
CPath* P(RValue* args) { return Path_Data(I(args, 0)); }

#define VX_PATH_FN(name) void name(RValue& result, CInstance*, CInstance*, int, RValue* args)
#define VX_PATH_GET(name, expr, missing)                            \
    VX_PATH_FN(name)                                                \
    {                                                               \
        const CPath* p = P(args);                                   \
        result = MakeReal(p ? static_cast<double>(expr) : missing); \
    }
#define VX_PATH_DO(name, stmt)        \
    VX_PATH_FN(name)                  \
    {                                 \
        (void)result;                 \
        if (CPath* p = P(args)) stmt; \
    }

VX_PATH_FN(F_PathExists) { result = MakeReal(Path_Exists(I(args, 0)) ? 1 : 0); }
VX_PATH_FN(F_PathGetName)
{
    FREE_RValue(&result);
    VXCreateString(&result, P(args) ? Path_Name(I(args, 0)) : "<undefined>");
}
VX_PATH_GET(F_PathGetLength, p->GetPathLength(), -1)
VX_PATH_GET(F_PathGetKind, p->GetKind(), -1)
VX_PATH_GET(F_PathGetClosed, p->GetClosed() ? 1 : 0, 0)
VX_PATH_GET(F_PathGetPrecision, p->GetPrecision(), -1)
VX_PATH_GET(F_PathGetNumber, p->GetCount(), -1)
VX_PATH_GET(F_PathGetPointX, p->GetPoint(I(args, 1)).x, -1)
VX_PATH_GET(F_PathGetPointY, p->GetPoint(I(args, 1)).y, -1)
VX_PATH_GET(F_PathGetPointSpeed, p->GetPoint(I(args, 1)).speed, -1)
VX_PATH_GET(F_PathGetX, p->XPosition(F(args, 1)), -1)
VX_PATH_GET(F_PathGetY, p->YPosition(F(args, 1)), -1)
VX_PATH_GET(F_PathGetSpeed, p->Speed(F(args, 1)), -1)
VX_PATH_DO(F_PathSetKind, p->SetKind(I(args, 1)))
VX_PATH_DO(F_PathSetClosed, p->SetClosed(VXGetBool(args, 1)))
VX_PATH_DO(F_PathSetPrecision, p->SetPrecision(I(args, 1)))

VX_PATH_FN(F_PathAdd) { result = MakeReal(Path_Add()); }

VX_PATH_FN(F_PathDuplicate)
{
    if (!P(args)) {
        result = MakeReal(0);
        VXError("Trying to duplicate non-existing path.");
        return;
    }
    result = MakeReal(Path_Duplicate(I(args, 0)));
}

VX_PATH_FN(F_PathAssign)
{
    (void)result;
    if (!Path_Assign(I(args, 0), I(args, 1))) VXError("Error assigning a path.");
}

VX_PATH_FN(F_PathAppend)
{
    (void)result;
    CPath* dest = P(args);
    if (!dest) {
        VXError("Appending to non-existing path.");
        return;
    }
    CPath* source = Path_Data(I(args, 1));
    if (!source) {
        VXError("Appending a non-existing path.");
        return;
    }
    dest->Append(source);
}

VX_PATH_FN(F_PathDelete)
{
    if (!Path_Delete(I(args, 0))) {
        result = MakeReal(0);
        VXError("Trying to delete non-existing path.");
        return;
    }
    result = MakeReal(1);
}

VX_PATH_DO(F_PathAddPoint, p->AddPoint(F(args, 1), F(args, 2), F(args, 3)))
VX_PATH_DO(F_PathInsertPoint, p->InsertPoint(I(args, 1), F(args, 2), F(args, 3), F(args, 4)))
VX_PATH_DO(F_PathChangePoint, p->ChangePoint(I(args, 1), F(args, 2), F(args, 3), F(args, 4)))
VX_PATH_DO(F_PathDeletePoint, p->DeletePoint(I(args, 1)))
VX_PATH_DO(F_PathClearPoints, p->Clear())
VX_PATH_DO(F_PathReverse, p->Reverse())
VX_PATH_DO(F_PathMirror, p->Mirror())
VX_PATH_DO(F_PathFlip, p->Flip())
VX_PATH_DO(F_PathRotate, p->Rotate(F(args, 1)))
VX_PATH_DO(F_PathRescale, p->Scale(F(args, 1), F(args, 2)))
VX_PATH_DO(F_PathShift, p->Shift(F(args, 1), F(args, 2)))

#undef VX_PATH_DO
#undef VX_PATH_GET
#undef VX_PATH_FN

}  // namespace

void InitPathFunctions()
{
    Function_Add("path_exists", F_PathExists, 1, false);
    Function_Add("path_get_name", F_PathGetName, 1, false);
    Function_Add("path_get_length", F_PathGetLength, 1, false);
    Function_Add("path_get_kind", F_PathGetKind, 1, false);
    Function_Add("path_get_closed", F_PathGetClosed, 1, false);
    Function_Add("path_get_precision", F_PathGetPrecision, 1, false);
    Function_Add("path_get_number", F_PathGetNumber, 1, false);
    Function_Add("path_get_point_x", F_PathGetPointX, 2, false);
    Function_Add("path_get_point_y", F_PathGetPointY, 2, false);
    Function_Add("path_get_point_speed", F_PathGetPointSpeed, 2, false);
    Function_Add("path_get_x", F_PathGetX, 2, false);
    Function_Add("path_get_y", F_PathGetY, 2, false);
    Function_Add("path_get_speed", F_PathGetSpeed, 2, false);
    Function_Add("path_set_kind", F_PathSetKind, 2, true);
    Function_Add("path_set_closed", F_PathSetClosed, 2, true);
    Function_Add("path_set_precision", F_PathSetPrecision, 2, true);
    Function_Add("path_add", F_PathAdd, 0, true);
    Function_Add("path_duplicate", F_PathDuplicate, 1, true);
    Function_Add("path_assign", F_PathAssign, 2, true);
    Function_Add("path_append", F_PathAppend, 2, true);
    Function_Add("path_delete", F_PathDelete, 1, true);
    Function_Add("path_add_point", F_PathAddPoint, 4, true);
    Function_Add("path_insert_point", F_PathInsertPoint, 5, true);
    Function_Add("path_change_point", F_PathChangePoint, 5, true);
    Function_Add("path_delete_point", F_PathDeletePoint, 2, true);
    Function_Add("path_clear_points", F_PathClearPoints, 1, true);
    Function_Add("path_reverse", F_PathReverse, 1, true);
    Function_Add("path_mirror", F_PathMirror, 1, true);
    Function_Add("path_flip", F_PathFlip, 1, true);
    Function_Add("path_rotate", F_PathRotate, 2, true);
    Function_Add("path_rescale", F_PathRescale, 3, true);
    Function_Add("path_shift", F_PathShift, 3, true);
}
