#pragma once
// The Steam built-ins scripts reach the client library through, in their fixed order. Each
// first asks whether the wrapper is running and otherwise answers its fixed "not running" value
// without reading its arguments (steam_activate_overlay reads its dialog first).

// Starts the wrapper (Steam_Init), then registers the built-ins.
void InitSteamFunctions();
