#include "runner/data/sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#ifdef SYS_openat2
#include <linux/openat2.h>
#endif

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runner/core/directories.h"
#include "runner/core/memory.h"

std::string g_pWorkingDirectory;
std::string g_pFilePrePend;
std::string g_pSavePrePend;
bool option_disablesandbox = false;
VXWhitelistFilename* g_pLoadWhitelist = nullptr;
VXWhitelistFilename* g_pSaveWhitelist = nullptr;

namespace {

const size_t kMaxPath = 2047;

std::string WithSlash(const std::string& s)
{
    if (s.empty() || s.back() == '/') return s;
    return s + "/";
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

std::string CurrentDir()
{
    char* dir = GetCurrentDir();
    std::string out = WithSlash(dir);
    VXFree(dir);
    return out;
}

// Names in the game's own files are stored lower-cased with "_" for spaces.
std::string BundleCase(const std::string& s)
{
    std::string out = s;
    for (char& c : out) {
        if (c == ' ') c = '_';
        else c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

int StoreText(char* destination, int size, const std::string& text)
{
    if (size <= 0) return 0;
    size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(destination, text.data(), n);
    destination[n] = '\0';
    return 0;
}

bool SameIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

}  // namespace

void AddToWhiteList(VXWhitelistFilename** list, const char* path, bool directory)
{
    if (!path) return;
    auto* node = new VXWhitelistFilename{*list, strdup(path), directory};
    *list = node;
}

bool IsFilenameInWhiteList(const VXWhitelistFilename* list, const char* path)
{
    if (!path) return false;
    for (const VXWhitelistFilename* n = list; n; n = n->next) {
        if (n->directory ? std::strncmp(path, n->text, std::strlen(n->text)) == 0 : SameIgnoringCase(path, n->text))
            return true;
    }
    return false;
}

bool IsDirectoryInWhitelist(const VXWhitelistFilename* list, const char* path)
{
    if (!path) return false;
    for (const VXWhitelistFilename* n = list; n; n = n->next)
        if (n->directory && std::strncmp(path, n->text, std::strlen(n->text)) == 0) return true;
    return false;
}

void Files_FreeWhiteLists()
{
    for (VXWhitelistFilename** list : {&g_pLoadWhitelist, &g_pSaveWhitelist}) {
        while (VXWhitelistFilename* n = *list) {
            *list = n->next;
            std::free(n->text);
            delete n;
        }
    }
}

void Files_SetFolders(const std::string& working, const std::string& filePrefix, const std::string& savePrefix)
{
    g_pWorkingDirectory = WithSlash(working);
    g_pFilePrePend = WithSlash(filePrefix);
    g_pSavePrePend = WithSlash(savePrefix);
}

std::string Files_UserSaveFolder(const std::string& gameName)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
    else base = "/tmp";
    // The game's name is one folder: separators and dot names in it would leave the base.
    std::string leaf;
    for (char c : gameName) leaf += (c == '/' || c == '\\') ? '_' : c;
    if (leaf.empty() || leaf == "." || leaf == "..") leaf = "game";
    return WithSlash(base) + leaf + "/";
}

namespace {

// Backslashes are separators before anything is resolved, so "..\" cannot hide a climb. The
// parts are resolved in place, a ".." taking back the part before it, without a list of parts.
std::string Standardise(const char* name, const std::string& folder)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path[0] != '/') {
        std::string base = folder;
        if (base.empty() || base[0] != '/') base = CurrentDir() + base;
        path = WithSlash(base) + path;
    }
    std::string out;
    out.reserve(path.size() + 1);
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const size_t n = j - i;
        if (n == 2 && path[i] == '.' && path[i + 1] == '.') {
            out.resize(out.empty() ? 0 : out.rfind('/'));
        } else if (n > 0 && !(n == 1 && path[i] == '.')) {
            out += '/';
            out.append(path, i, n);
        }
        i = j + 1;
    }
    if (out.empty()) out = "/";
    // A name that ends in a separator still names a folder.
    if (path.size() > 1 && path.back() == '/' && out != "/") out += "/";
    if (out.size() > kMaxPath) out.resize(kMaxPath);
    return out;
}

// The folder the game's own files are read from: the file prefix, else the game file's folder,
// else (a game file named without a folder) the current directory.
std::string BundleFolder()
{
    std::string folder = !g_pFilePrePend.empty() ? g_pFilePrePend : g_pWorkingDirectory;
    // A bundle folder of "/" would admit the whole disk.
    if (folder.empty()) return CurrentDir() == "/" ? "" : CurrentDir();
    if (folder[0] != '/') folder = Standardise(folder.c_str(), CurrentDir());
    return WithSlash(folder);
}

bool LoadAdmitted(const std::string& full)
{
    return option_disablesandbox || IsFilenameInWhiteList(g_pLoadWhitelist, full.c_str());
}

// The real place of a path that may not exist yet: its deepest existing folder resolved (links
// followed), the rest appended as written. Empty when a part of it is a link that leads nowhere,
// since writing through it would create whatever the link names.
std::string RealPlace(const std::string& path)
{
    std::string head = path, tail;
    while (head.size() > 1 && head.back() == '/') head.pop_back();
    for (;;) {
        char real[PATH_MAX];
        if (realpath(head.c_str(), real)) return WithSlash(real) + tail;
        struct stat st;
        if (lstat(head.c_str(), &st) == 0) return "";  // exists, yet cannot be resolved
        size_t cut = head.find_last_of('/');
        if (cut == std::string::npos || head == "/") return "";
        tail = head.substr(cut + 1) + (tail.empty() ? "" : "/" + tail);
        head = cut == 0 ? "/" : head.substr(0, cut);
    }
}

// An absolute name with no ".", ".." or empty part (a trailing "/" allowed): walked without
// meeting a link, such a name is its own real place.
bool PlainAbsolute(const std::string& path)
{
    if (path.empty() || path[0] != '/') return false;
    for (size_t i = 1; i < path.size();) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const size_t n = j - i;
        if (n == 0 || (n == 1 && path[i] == '.') || (n == 2 && path[i] == '.' && path[i + 1] == '.')) return false;
        i = j + 1;
    }
    return true;
}

// Whether the path with a trailing "/" begins with the folder with one, as StartsWith(WithSlash(path),
// WithSlash(folder)) says, without building either string: each name's missing "/" read past its end.
bool UnderFolderAsWritten(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.empty()) return false;
    const size_t folderLength = folder.size() + (folder.back() == '/' ? 0 : 1);
    const size_t pathLength = path.size() + (path.back() == '/' ? 0 : 1);
    if (pathLength < folderLength) return false;
    auto at = [](const std::string& s, size_t i) { return i < s.size() ? s[i] : '/'; };
    for (size_t i = 0; i < folderLength; ++i)
        if (at(path, i) != at(folder, i)) return false;
    return true;
}

enum class Walk { kNoLink, kMissing, kUnknown };

// Lets the kernel walk a whole name in one call that refuses to go through any link: kNoLink
// when every part exists and none is a link, kMissing when a part is missing and none before it
// is a link, kUnknown for anything else (a link on the way, a part that is not a folder, no
// such call), which the full resolution then decides.
Walk WalkWithoutLinks(const std::string& path)
{
#ifdef SYS_openat2
    static std::atomic<bool> unavailable{false};
    if (unavailable.load(std::memory_order_relaxed)) return Walk::kUnknown;
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd >= 0) {
        close(static_cast<int>(fd));
        return Walk::kNoLink;
    }
    if (errno == ENOENT) return Walk::kMissing;
    // An older kernel, or a sandbox of the system's that filters the call.
    if (errno == ENOSYS || errno == EPERM || errno == EINVAL || errno == E2BIG)
        unavailable.store(true, std::memory_order_relaxed);
#endif
    return Walk::kUnknown;
}

}  // namespace

bool Files_ResolvesInside(const std::string& path, const std::string& folder)
{
    return Files_ResolvesInside(path, folder, nullptr);
}

bool Files_ResolvesInside(const std::string& path, const std::string& folder, FilePresence* presence)
{
    if (presence) *presence = FilePresence::kUnknown;
    if (path.empty() || folder.empty()) return false;
    // The common case costs one walk instead of a lookup per part: a plain name under a plain
    // folder, with no link anywhere on its way, is where it says, and so is the folder (a prefix
    // of it); its missing parts are appended as written, as below. Each call walks afresh: a
    // link made since an earlier call is met here.
    if (UnderFolderAsWritten(path, folder) && PlainAbsolute(path) && PlainAbsolute(folder)) {
        const Walk walk = WalkWithoutLinks(path);
        if (walk != Walk::kUnknown) {
            // The walk opened the whole name, or met a missing part before any link: the file's
            // presence is known without asking again.
            if (presence) *presence = walk == Walk::kNoLink ? FilePresence::kPresent : FilePresence::kAbsent;
            return true;
        }
    }
    const std::string root = RealPlace(folder);
    const std::string place = RealPlace(path);
    return !root.empty() && !place.empty() && StartsWith(WithSlash(place), WithSlash(root));
}

std::string GetFullPathName(const char* name)
{
    return Standardise(name, !g_pWorkingDirectory.empty() ? g_pWorkingDirectory : g_pFilePrePend);
}

std::string Files_ReadableAsWritten(const char* name)
{
    if (!name || !*name) return "";
    std::string full = Standardise(name, CurrentDir());
    if (LoadAdmitted(full)) return full;
    const std::string folder = BundleFolder();
    if (StartsWith(full, folder) && Files_ResolvesInside(full, folder)) return full;
    return "";
}

namespace LoadSave {

std::string SaveFileName(const char* name) { return SaveFileName(name, nullptr); }
std::string BundleFileName(const char* name) { return BundleFileName(name, nullptr); }

std::string SaveFileName(const char* name, FilePresence* presence)
{
    if (presence) *presence = FilePresence::kUnknown;
    if (!name) return "";
    std::string full = GetFullPathName(name);
    std::string result;
    if (StartsWith(full, g_pWorkingDirectory)) {
        result = g_pSavePrePend + full.substr(g_pWorkingDirectory.size());
    } else if (!StartsWith(full, g_pSavePrePend)) {
        if (option_disablesandbox || IsFilenameInWhiteList(g_pSaveWhitelist, full.c_str())) return full;
    } else {
        result = full;
    }
    // The name is inside the save folder as written; a link inside it must not lead out.
    if (!option_disablesandbox && !g_pSavePrePend.empty() && !Files_ResolvesInside(result, g_pSavePrePend, presence))
        return "";
    return result;
}

std::string BundleFileName(const char* name, FilePresence* presence)
{
    if (presence) *presence = FilePresence::kUnknown;
    if (!name) return "";
    std::string full = GetFullPathName(name);
    // Only the game's own folder is readable: a name that resolves anywhere else, even under the
    // current directory, is refused unless a whitelist or the sandbox switch admits it.
    std::string folder = BundleFolder();
    std::string result;
    if (StartsWith(full, g_pWorkingDirectory)) result = folder + BundleCase(full.substr(g_pWorkingDirectory.size()));
    else if (StartsWith(full, folder)) result = folder + BundleCase(full.substr(folder.size()));
    else return LoadAdmitted(full) ? full : "";
    // A link among the game's files may point within them, never out of them.
    if (!option_disablesandbox && !Files_ResolvesInside(result, folder, presence)) return "";
    return result;
}

int _GetSaveFileName(char* destination, int size, const char* name)
{
    StoreText(destination, size, SaveFileName(name));
    return name ? 0 : -1;
}

int _GetBundleFileName(char* destination, int size, const char* name)
{
    StoreText(destination, size, BundleFileName(name));
    return name ? 0 : -1;
}

}  // namespace LoadSave

std::string Files_ShownName(const char* name)
{
    if (!name) return "";
    const std::string mapped = LoadSave::SaveFileName(name);
    if (!mapped.empty()) return mapped;
    const std::string full = GetFullPathName(name);
    if (!g_pWorkingDirectory.empty() && StartsWith(full, g_pWorkingDirectory))
        return g_pSavePrePend + full.substr(g_pWorkingDirectory.size());
    return name;
}
