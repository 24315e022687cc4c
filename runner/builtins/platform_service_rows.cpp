// The platform-service module's read-only variables: which system, device and browser this is.
#include "runner/builtins/global_rows.h"
#include "runner/core/row_values.h"
#include "runner/core/value.h"
#include "runner/core/variable_table.h"
#include "runner/platform/service_hooks.h"

namespace {

// The system this runner reports itself as; scripts compare it with the os_ constants.
constexpr double kThisPlatform = 1.0;
// Also what os_browser answers on every read, since its getter asks no platform hook.
constexpr double kNotABrowser = -1.0;

bool GET_Vexo_GetPlatform(CInstance*, int, RValue* r) { return PutReal(r, kThisPlatform); }
// Calls the hook on each read instead of keeping a copy, so a changed value shows at the next
// read. PutReal's return value is passed on as the getter's own.
bool GET_Vexo_GetDevice(CInstance*, int, RValue* r) { return PutReal(r, GetDeviceM()); }
bool GET_Vexo_GetOSVersion(CInstance*, int, RValue* r) { return PutReal(r, GetVersionM()); }
bool GET_Vexo_GetOSBrowser(CInstance*, int, RValue* r) { return PutReal(r, kNotABrowser); }
bool GET_Vexo_GetBrowserWidth(CInstance*, int, RValue* r) { return PutReal(r, GetBrowserWidthM()); }
bool GET_Vexo_GetBrowserHeight(CInstance*, int, RValue* r) { return PutReal(r, GetBrowserHeightM()); }

}  // namespace

// Must keep the same rows in the same order as the function of this name in
// platform_rows_least.cpp. Only one of the two can be linked, as both define the same global
// symbol. The null in each row stands where a setter would go, which leaves the variables
// read-only.
void InitVexoBuiltInVariables()
{
    Variable_BuiltIn_Add("os_type", GET_Vexo_GetPlatform, nullptr, false);
    Variable_BuiltIn_Add("os_device", GET_Vexo_GetDevice, nullptr, false);
    Variable_BuiltIn_Add("os_version", GET_Vexo_GetOSVersion, nullptr, false);
    Variable_BuiltIn_Add("os_browser", GET_Vexo_GetOSBrowser, nullptr, false);
    Variable_BuiltIn_Add("browser_width", GET_Vexo_GetBrowserWidth, nullptr, false);
    Variable_BuiltIn_Add("browser_height", GET_Vexo_GetBrowserHeight, nullptr, false);
}
