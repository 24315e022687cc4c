#include "runner/run/game_file/platform_setup.h"

#include <cstdlib>
#include <cstring>

#include "runner/data/ini_file.h"
#include "runner/platform/main_window.h"
#include "runner/run/game_file/command_line.h"
#include "runner/physics/physics_world.h"

std::string g_AppDisplayName;
std::string g_AppCopyright;
int g_AppMajorVersion = 0, g_AppMinorVersion = 0, g_AppBuildVersion = 0;
bool g_AllowedOrientations[4] = {false, false, false, false};

namespace {

const char* kSection = "Mac";

// "True" and "False" as written, else the leading number.
bool ReadBool(IniFile* ini, const char* key, bool current)
{
    // The null default tells a missing key, which keeps the current value, from one that is
    // present.
    const char* v = ini->ReadString(kSection, key, nullptr);
    if (!v) return current;
    if (std::strcmp(v, "True") == 0) return true;
    if (std::strcmp(v, "False") == 0) return false;
    // "1" reads as true and "0" as false; a lower-case "true" has no leading number, so strtol
    // returns 0 and it reads as false.
    return std::strtol(v, nullptr, 10) != 0;
}

}  // namespace

void Platform_SetupM(IniFile* ini)
{
    if (!ini) return;
    if (const char* v = ini->ReadString(kSection, "DisplayName", nullptr)) g_AppDisplayName = v;
    if (const char* v = ini->ReadString(kSection, "Copyright", nullptr)) g_AppCopyright = v;
    g_AppMajorVersion = ini->ReadInt(kSection, "MajorVersion", g_AppMajorVersion);
    g_AppMinorVersion = ini->ReadInt(kSection, "MinorVersion", g_AppMinorVersion);
    g_AppBuildVersion = ini->ReadInt(kSection, "BuildVersion", g_AppBuildVersion);
}

void Platform_Setup(IniFile* ini)
{
    if (!ini) return;
    Platform_SetupM(ini);
    g_AllowedOrientations[0] = ReadBool(ini, "OrientLandscape", g_AllowedOrientations[0]);
    g_AllowedOrientations[1] = ReadBool(ini, "OrientPortrait", g_AllowedOrientations[1]);
    g_AllowedOrientations[2] = ReadBool(ini, "OrientLandscapeFlipped", g_AllowedOrientations[2]);
    g_AllowedOrientations[3] = ReadBool(ini, "OrientPortraitFlipped", g_AllowedOrientations[3]);
    // GetKey is asked first so that a missing key leaves g_DebugMode alone, while a value of 0
    // turns it off.
    if (ini->GetKey(kSection, "Debug")) {
        g_DebugMode = ini->ReadInt(kSection, "Debug", 0) != 0;
        // These extras are only switched on here; a Debug value of 0 does not reset them.
        if (g_DebugMode) {
            g_PerfDisplayFlags = 2;
            g_bPhysicsDebugDraw = true;
            CPhysicsWorld::SetDebugMode();
        }
    }
    if (ini->GetKey(kSection, "Trace")) g_bTrace = ini->ReadInt(kSection, "Trace", 0) != 0;
}

std::string Platform_AboutText()
{
    // The title comes from DisplayedGameName, not from the g_AppDisplayName read above.
    if (DisplayedGameName.empty()) return "Korvane";
    // Versions 1, 2 and 3 give "1.2.3".
    const std::string version = std::to_string(g_AppMajorVersion) + "." + std::to_string(g_AppMinorVersion) + "." +
                                std::to_string(g_AppBuildVersion);
    const std::string copyright = g_AppCopyright.empty() ? std::string("Made with Korvane") : g_AppCopyright;
    return DisplayedGameName + "\nVersion " + version + "\n" + copyright;
}
