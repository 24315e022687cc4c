// Registration of the global rows (after the instance rows) and of the platform rows.
#pragma once

// The 118 global rows, argument_relative to font_texture_page_size, in their fixed order.
void InitGlobalVariableRows();
// The six read-only platform rows: os_type, os_device, os_version, os_browser, browser_width,
// browser_height.
void InitVexoBuiltInVariables();
