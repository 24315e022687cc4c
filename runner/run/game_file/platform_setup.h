#pragma once
// The platform keys of options.ini (section "Mac"): application name and versions, allowed
// orientations, and the debug and trace switches.
#include <string>

class IniFile;

extern std::string g_AppDisplayName;
extern std::string g_AppCopyright;
extern int g_AppMajorVersion, g_AppMinorVersion, g_AppBuildVersion;
// Landscape, portrait, landscape flipped, portrait flipped.
extern bool g_AllowedOrientations[4];

void Platform_SetupM(IniFile* ini);
void Platform_Setup(IniFile* ini);

// The about box's text: the game's name, its version and copyright line; the runner's own name
// when the game has none.
std::string Platform_AboutText();
