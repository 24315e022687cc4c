#pragma once
// The platform-service built-in table: system facts, the GUI layer, mouse devices, the
// application surface, web addresses, digests, online achievements and cloud saves, and other
// platforms' names, which answer -1 here.

// Registers the real rows in their order, the other platforms' names around the input-playback
// rows, then the script-object built-ins.
void InitVexoFunctions();
// The os_type this platform reports: 1.
double Vexo_GetPlatform_DoWork();
// Debug mode on or off: the data-structure built-ins take their checked forms with it.
void SetDebugMode(bool on);

// A mouse device's raw window position (0 outside devices 0 to 9), and a raw position in GUI
// space; shared with the gestures.
int GetRawMouseX(int device);
int GetRawMouseY(int device);
void ConvertRawToGUI(int x, int y, float* guiX, float* guiY);
