#pragma once
// The Steam built-ins scripts reach the client library through. Each first asks whether the
// wrapper is running and otherwise answers its fixed "not running" value without reading its
// arguments. The others of the family take their places in this order as their operations come.

// Starts the wrapper (Steam_Init), then registers the built-ins.
void InitSteamFunctions();
