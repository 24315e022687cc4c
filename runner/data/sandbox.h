#pragma once
// The file sandbox: every file name a script gives is mapped into the save folder (for writing)
// or into the game's own folder (for reading); a name that would land anywhere else maps to the
// empty text, which behaves as a file that does not exist.
#include <string>

// Folders, each kept with a trailing "/" (empty when unset).
extern std::string g_pWorkingDirectory;
extern std::string g_pFilePrePend;
extern std::string g_pSavePrePend;
// Set from the game options: refused paths are then used unchanged.
extern bool option_disablesandbox;

struct VXWhitelistFilename {
    VXWhitelistFilename* next;
    char* text;
    bool directory;
};
extern VXWhitelistFilename* g_pLoadWhitelist;
extern VXWhitelistFilename* g_pSaveWhitelist;

void AddToWhiteList(VXWhitelistFilename** list, const char* path, bool directory);
bool IsFilenameInWhiteList(const VXWhitelistFilename* list, const char* path);
bool IsDirectoryInWhitelist(const VXWhitelistFilename* list, const char* path);
void Files_FreeWhiteLists();

// Sets the three folders; each gets a trailing "/" when not empty.
void Files_SetFolders(const std::string& working, const std::string& filePrefix, const std::string& savePrefix);
// The per-user save folder of a game: $XDG_DATA_HOME/<game>/, else ~/.local/share/<game>/.
std::string Files_UserSaveFolder(const std::string& gameName);

// "\" becomes "/", a relative name is put under the working directory (or the file prefix), and
// ".", ".." and repeated separators are resolved; ".." never climbs above "/".
std::string GetFullPathName(const char* name);
// A name resolved as its caller wrote it (relative to the current directory), case kept, when
// that lies inside the game's folder or a whitelist (or the sandbox switch) admits it; else "".
std::string Files_ReadableAsWritten(const char* name);

// A script's file name as a message shows it: the save folder's file it stands for (where it
// would be when the sandbox refuses it, a link on its way leading out or nowhere), not the
// program's folder the game names it under.
std::string Files_ShownName(const char* name);

// Whether a mapped path really lies inside a folder: the deepest existing part of each is
// resolved with its links, so a link inside the folder that leads out of it is seen.
bool Files_ResolvesInside(const std::string& path, const std::string& folder);
// What the walk that admitted a path learnt of it on the way: whether it is there, when the walk
// could tell (kUnknown when the name was decided without walking it whole).
enum class FilePresence { kUnknown, kPresent, kAbsent };
bool Files_ResolvesInside(const std::string& path, const std::string& folder, FilePresence* presence);

// Temporary files of whole-file writes: "." + the file's name + this + six random characters,
// beside the file. A write killed before its rename leaves one behind; listings never show them
// and the next start removes them from the save folder.
constexpr const char* kTempMark = ".vxtmp";
bool Files_IsTemporaryName(const std::string& leaf);
void Files_RemoveStaleTemporaries();

namespace LoadSave {
// Both write at most size - 1 bytes and a terminator; 0, or -1 for a missing name.
int _GetSaveFileName(char* destination, int size, const char* name);
int _GetBundleFileName(char* destination, int size, const char* name);
std::string SaveFileName(const char* name);
std::string BundleFileName(const char* name);
// The same, with what the sandbox's own check of the mapped name learnt of the file's presence.
std::string SaveFileName(const char* name, FilePresence* presence);
std::string BundleFileName(const char* name, FilePresence* presence);
}  // namespace LoadSave
