#pragma once
// The platform-service rows over the runner's display state, registered by the table.
#include "runner/builtins/platform_builtins_internal.h"

PLATFORM_BUILTIN(F_Vexo_SetGUISize);
PLATFORM_BUILTIN(F_Vexo_GetGUIWidth);
PLATFORM_BUILTIN(F_Vexo_GetGUIHeight);
PLATFORM_BUILTIN(F_Vexo_SetGUIMaximise);
PLATFORM_BUILTIN(F_Vexo_MouseX);
PLATFORM_BUILTIN(F_Vexo_MouseY);
PLATFORM_BUILTIN(F_Vexo_MouseXRaw);
PLATFORM_BUILTIN(F_Vexo_MouseYRaw);
PLATFORM_BUILTIN(F_MouseXToGUI);
PLATFORM_BUILTIN(F_MouseYToGUI);
PLATFORM_BUILTIN(F_Vexo_OsGetInfo);
PLATFORM_BUILTIN(F_ApplicationGetPos);
PLATFORM_BUILTIN(F_AppSurfaceEnable);
PLATFORM_BUILTIN(F_AppSurfaceIsEnabled);
PLATFORM_BUILTIN(F_KVLApplicationSurfaceDrawEnable);
