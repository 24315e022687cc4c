/*
 * Lets scripts place, show, hide and delete touch areas that stand for keyboard keys, and converts
 * the pointer position into the coordinates of a view. Scripts hold a handle one above the
 * record's table index, and the delete, show and hide calls turn it back into a record through one
 * shared range check. InitVirtualKeyFunctions must run before scripts can call any of the key
 * functions.
 */
#include "runner/builtins/virtual_key_builtins.h"

#include "runner/builtins/misc_internal.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/layer/window_views.h"
#include "runner/platform/input.h"
#include "runner/platform/virtual_keys.h"

namespace {

// The record a script handle names; raises for a handle outside the table.
SVirtualKeyDef* Handle(RValue* args)
{
    // Handles start at 1, so handle 1 is record 0 and 0 is rejected along with negative numbers.
    int handle = VXGetInt32(args, 0);
    if (!g_pVirtualKeys || handle < 1 || handle > g_NumSoftwareKeys) {
        VXError("Illegal virtual key handle");
        return nullptr;
    }
    return &g_pVirtualKeys[handle - 1];
}

MISC_BUILTIN(F_IO_AddVirtualKey)
{
    FREE_RValue(&result);
    // Stays the answer when no record can be allocated.
    result = MakeReal(-1);
    SVirtualKeyDef* k = AllocateVirtualKey();
    if (!k) return;
    k->x = VXGetInt32(args, 0);
    k->y = VXGetInt32(args, 1);
    k->w = VXGetInt32(args, 2);
    k->h = VXGetInt32(args, 3);
    int key = VXGetInt32(args, 4);
    // A code the key arrays cannot hold presses nothing.
    k->key = key >= 0 && key < IO_KEY_COUNT ? key : 0;
    // The far edges are stored beside the size: x 10 and w 50 give right 60. Code that changes one
    // must update the other.
    k->right = k->x + k->w;
    k->bottom = k->y + k->h;
    k->u = k->v = k->button = 0;
    // Assigning the whole field leaves the shown bit clear, so a new key stays hidden until it is
    // shown by its handle.
    k->flags = kVirtualKeyInUse;
    result = MakeReal(k->id + 1);
}

MISC_BUILTIN(F_IO_DeleteVirtualKey)
{
    if (SVirtualKeyDef* k = Handle(args)) FreeVirtualKey(k);
}

MISC_BUILTIN(F_IO_ShowVirtualKey)
{
    if (SVirtualKeyDef* k = Handle(args)) k->flags |= kVirtualKeyShown;
}

MISC_BUILTIN(F_IO_HideVirtualKey)
{
    if (SVirtualKeyDef* k = Handle(args)) k->flags &= int16_t(~kVirtualKeyShown);
}

void ViewMouse(int view, int* rx, int* ry)
{
    *rx = g_MousePosX[0];
    *ry = g_MousePosY[0];
    GR_Window_View_Convert(view, g_MousePosX[0], g_MousePosY[0], rx, ry);
}

}  // namespace

float GR_Window_View_Mouse_Get_X(int view)
{
    int x, y;
    ViewMouse(view, &x, &y);
    return float(x);
}

float GR_Window_View_Mouse_Get_Y(int view)
{
    int x, y;
    ViewMouse(view, &x, &y);
    return float(y);
}

void InitVirtualKeyFunctions()
{
    // Each function is registered under two names that share one implementation; the number is its
    // argument count.
    Function_Add("Vexo_AddVirtualKey", F_IO_AddVirtualKey, 5, false);
    Function_Add("Vexo_DeleteVirtualKey", F_IO_DeleteVirtualKey, 1, false);
    Function_Add("Vexo_ShowVirtualKey", F_IO_ShowVirtualKey, 1, false);
    Function_Add("Vexo_HideVirtualKey", F_IO_HideVirtualKey, 1, false);
    Function_Add("virtual_key_add", F_IO_AddVirtualKey, 5, false);
    Function_Add("virtual_key_delete", F_IO_DeleteVirtualKey, 1, false);
    Function_Add("virtual_key_show", F_IO_ShowVirtualKey, 1, false);
    Function_Add("virtual_key_hide", F_IO_HideVirtualKey, 1, false);
}
