// LEAST FORMS of the platform rows; the platform-service module replaces this file with its
// own InitVexoBuiltInVariables and getters, keeping the row order.
#include "runner/builtins/global_rows.h"
#include "runner/core/row_values.h"
#include "runner/core/value.h"
#include "runner/core/variable_table.h"

namespace {

bool GET_Vexo_GetPlatform(CInstance*, int, RValue* r) { return PutReal(r, -1.0); }  // os_unknown
bool GET_Vexo_GetDevice(CInstance*, int, RValue* r) { return PutReal(r, -1.0); }
bool GET_Vexo_GetOSVersion(CInstance*, int, RValue* r) { return PutReal(r, 0.0); }
bool GET_Vexo_GetOSBrowser(CInstance*, int, RValue* r) { return PutReal(r, -1.0); }  // not a browser
bool GET_Vexo_GetBrowserWidth(CInstance*, int, RValue* r) { return PutReal(r, 0.0); }
bool GET_Vexo_GetBrowserHeight(CInstance*, int, RValue* r) { return PutReal(r, 0.0); }

}  // namespace

void InitVexoBuiltInVariables()
{
    Variable_BuiltIn_Add("os_type", GET_Vexo_GetPlatform, nullptr, false);
    Variable_BuiltIn_Add("os_device", GET_Vexo_GetDevice, nullptr, false);
    Variable_BuiltIn_Add("os_version", GET_Vexo_GetOSVersion, nullptr, false);
    Variable_BuiltIn_Add("os_browser", GET_Vexo_GetOSBrowser, nullptr, false);
    Variable_BuiltIn_Add("browser_width", GET_Vexo_GetBrowserWidth, nullptr, false);
    Variable_BuiltIn_Add("browser_height", GET_Vexo_GetBrowserHeight, nullptr, false);
}
