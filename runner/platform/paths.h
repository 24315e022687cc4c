#pragma once
// Where the game's files and the save files live, absolute paths, and the device's identity.
#include <string>

// The file and save prefixes are filled; whoever changes the game file clears it.
extern bool g_InitFilePathBuffer;

// The executable's path, read once.
const char* GetExeName();
// The executable's folder, ending with "/".
std::string Paths_ExeFolder();
// The save folder of this program under the XDG data folder ($XDG_DATA_HOME, else
// ~/.local/share), named after the executable; made with its parents when missing.
std::string pathForDataFile();
// The game file's folder with "/" (just "/" for a name without one).
const char* sysGetFilePrePend(const std::string& gameName);
const char* sysGetSavePrePend(const std::string& gameName);
// An absolute path with "." and ".." resolved by the letters alone (the file may not exist yet):
// a relative path is taken from the working folder, else from the file prefix.
std::string GetFullPathName(const std::string& path, const std::string& workingDir, const std::string& filePrefix);
// Forty lower-case hex digits of the SHA-1 of the text's bytes.
std::string sha1(const std::string& text);
// The hardware address of a network interface as "AA:BB:CC:DD:EE:FF", empty when it has none;
// with no name, the first interface that is not the loopback.
std::string Paths_HardwareAddress(const std::string& interfaceName = "");
// The device identifier: the SHA-1 of the hardware address (and the salt, when given).
std::string GetUDID(const std::string& salt = "");
