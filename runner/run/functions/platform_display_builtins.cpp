// The platform-service rows over the runner's display state: the GUI layer's size and scale,
// mouse devices in room, raw and GUI space, the application surface, and the system facts map.
#include <cmath>
#include <string>

#include "runner/builtins/graphics_arrays.h"
#include "runner/builtins/platform_builtins_internal.h"
#include "runner/core/conversions.h"
#include "runner/data/ds_native.h"
#include "runner/gfx/app_surface.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/matrix.h"
#include "runner/layer/draw_room_state.h"
#include "runner/layer/window_views.h"
#include "runner/platform/input.h"
#include "runner/platform/service_hooks.h"
#include "runner/run/functions/platform_display_builtins.h"
#include "runner/run/functions/platform_service_table.h"
#include "runner/run/rooms/room_draw.h"

namespace {

bool ValidDevice(int device) { return device >= 0 && device < IO_MOUSE_DEVICES; }

// The texts of the map are cut where a fixed buffer of the system would have cut them.
std::string Cut(std::string s)
{
    if (s.size() > 2047) s.resize(2047);
    return s;
}

void ResetGuiPlacement()
{
    g_GUI_Xoffset = g_GUI_Yoffset = GUI_OFFSET_UNSET;
    g_GUI_X_Scale = g_GUI_Y_Scale = 1.0f;
}

}  // namespace

int GetRawMouseX(int device) { return ValidDevice(device) ? g_MousePosX[device] : 0; }
int GetRawMouseY(int device) { return ValidDevice(device) ? g_MousePosY[device] : 0; }

void ConvertRawToGUI(int x, int y, float* guiX, float* guiY)
{
    const vxMatrix& m = g_ScreenToGUITransform;
    float fx = float(x), fy = float(y);
    *guiX = m[0] * fx + m[4] * fy + m[12];
    *guiY = m[1] * fx + m[5] * fy + m[13];
}

PLATFORM_BUILTIN(F_Vexo_SetGUISize)
{
    g_GUI_Width = VXGetInt32(args, 0);
    g_GUI_Height = VXGetInt32(args, 1);
    g_GUI_Maximise = false;
    ResetGuiPlacement();
    if (g_InGUI_Zone) Calc_GUI_Scale();
    Platform_SetReal(result, 0);
}

PLATFORM_BUILTIN(F_Vexo_SetGUIMaximise)
{
    g_GUI_Maximise = true;
    ResetGuiPlacement();
    g_GUI_Width = g_GUI_Height = -1;
    if (argc >= 1) g_GUI_X_Scale = VXGetFloat(args, 0);
    if (argc >= 2) g_GUI_Y_Scale = VXGetFloat(args, 1);
    if (argc >= 3) g_GUI_Xoffset = VXGetFloat(args, 2);
    if (argc >= 4) g_GUI_Yoffset = VXGetFloat(args, 3);
    if (g_InGUI_Zone) Calc_GUI_Scale();
}

PLATFORM_BUILTIN(F_Vexo_GetGUIWidth) { Platform_SetReal(result, g_GUI_Width >= 0 ? g_GUI_Width : g_ApplicationWidth); }
PLATFORM_BUILTIN(F_Vexo_GetGUIHeight)
{
    Platform_SetReal(result, g_GUI_Height >= 0 ? g_GUI_Height : g_ApplicationHeight);
}

PLATFORM_BUILTIN(F_Vexo_MouseX)
{
    Platform_SetReal(result, std::trunc(GR_Window_Views_Mouse_Get_X(VXGetInt32(args, 0))));
}
PLATFORM_BUILTIN(F_Vexo_MouseY)
{
    Platform_SetReal(result, std::trunc(GR_Window_Views_Mouse_Get_Y(VXGetInt32(args, 0))));
}
PLATFORM_BUILTIN(F_Vexo_MouseXRaw) { Platform_SetReal(result, GetRawMouseX(VXGetInt32(args, 0))); }
PLATFORM_BUILTIN(F_Vexo_MouseYRaw) { Platform_SetReal(result, GetRawMouseY(VXGetInt32(args, 0))); }

// A device outside the table leaves the result as the caller set it.
static void MouseToGUI(RValue& result, RValue* args, bool vertical)
{
    int d = VXGetInt32(args, 0);
    if (!ValidDevice(d)) return;
    float x, y;
    ConvertRawToGUI(g_MousePosX[d], g_MousePosY[d], &x, &y);
    Platform_SetReal(result, std::floor(vertical ? y : x));
}

PLATFORM_BUILTIN(F_MouseXToGUI) { MouseToGUI(result, args, false); }
PLATFORM_BUILTIN(F_MouseYToGUI) { MouseToGUI(result, args, true); }

PLATFORM_BUILTIN(F_Vexo_OsGetInfo)
{
    GLDriverTexts gl = GL_DriverTexts();
    std::string vendor = Cut(gl.vendor), renderer = Cut(gl.renderer), version = Cut(gl.version);
    int map = CreateDsMap(3, "gl_vendor_string", 0.0, vendor.c_str(), "gl_renderer_string", 0.0, renderer.c_str(),
                          "gl_version_string", 0.0, version.c_str());
    std::string udid = Cut(VXUDID());
    if (udid != "NOT YET SUPPORTED") F_DsMapAdd_Internal(map, "udid", udid.c_str());
    F_DsMapAdd_Internal(map, "is64bit", 1.0);
    Platform_SetReal(result, map);
}

PLATFORM_BUILTIN(F_ApplicationGetPos)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    Get_FullScreenOffset(&left, &top, &right, &bottom);
    FREE_RValue(&result);
    CreateArray(&result, 4, double(left), double(top), double(right), double(bottom));
}

PLATFORM_BUILTIN(F_AppSurfaceEnable)
{
    if (g_AppSurfaceEnabled) {
        g_OldApplicationWidth = g_ApplicationWidth;
        g_OldApplicationHeight = g_ApplicationHeight;
    }
    g_AppSurfaceEnabled = VXGetReal(args, 0) > 0.5;
}

PLATFORM_BUILTIN(F_AppSurfaceIsEnabled) { Platform_SetReal(result, g_AppSurfaceEnabled ? 1 : 0); }
PLATFORM_BUILTIN(F_KVLApplicationSurfaceDrawEnable) { g_Application_Surface_Autodraw = VXGetReal(args, 0) > 0.5; }
