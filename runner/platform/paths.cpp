/*
 * Works out the folders the program reads from and saves to, and derives an identifier for the
 * machine. The executable's path names the save folder made by pathForDataFile, and
 * sysGetFilePrePend caches that folder together with the game's own behind g_InitFilePathBuffer.
 * GetUDID hashes the result of Paths_HardwareAddress with sha1. The cached strings have no lock.
 */
#include "runner/platform/paths.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "runner/core/checksum.h"

bool g_InitFilePathBuffer = false;

namespace {

std::string s_exe;
std::string s_filePrefix;
std::string s_savePrefix;

}  // namespace

// readlink writes no terminator, hence the explicit length. On failure the string stays empty and
// the next call tries again.
const char* GetExeName()
{
    if (s_exe.empty()) {
        char self[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) s_exe.assign(self, size_t(n));
    }
    return s_exe.c_str();
}

std::string Paths_ExeFolder()
{
    std::string exe = GetExeName();
    // With no slash, find_last_of gives npos and adding 1 wraps to 0, so the folder comes out
    // empty.
    return exe.substr(0, exe.find_last_of('/') + 1);
}

std::string pathForDataFile()
{
    namespace fs = std::filesystem;
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The XDG rule: a relative XDG_DATA_HOME is not to be used.
    if (xdg && xdg[0] == '/') base = xdg;
    else if (home && home[0]) base = fs::path(home) / ".local" / "share";
    else base = fs::temp_directory_path();
    std::string name = fs::path(GetExeName()).filename().string();
    if (name.empty()) name = "runner";
    fs::path dir = base / name;
    std::error_code ec;
    // The error is not passed on: the path is returned whether or not the folder could be made.
    fs::create_directories(dir, ec);
    return dir.string();
}

// Once filled, the name is ignored until the flag is cleared, and a refill may invalidate pointers
// returned earlier. A backslash counts only when there is no "/": "data\game.bin" gives "data/".
const char* sysGetFilePrePend(const std::string& gameName)
{
    if (g_InitFilePathBuffer) return s_filePrefix.c_str();
    size_t slash = gameName.find_last_of('/');
    if (slash == std::string::npos) slash = gameName.find_last_of('\\');
    if (slash != std::string::npos) s_filePrefix = gameName.substr(0, slash) + "/";
    else if (gameName.empty()) s_filePrefix = "/";
    else {
        // A name without a folder lies in the current folder.
        char here[PATH_MAX];
        s_filePrefix = getcwd(here, sizeof here) ? std::string(here) : std::string();
        if (s_filePrefix.empty() || s_filePrefix.back() != '/') s_filePrefix += "/";
    }
    s_savePrefix = pathForDataFile() + "/";
    g_InitFilePathBuffer = true;
    return s_filePrefix.c_str();
}

const char* sysGetSavePrePend(const std::string& gameName)
{
    // Called for its side effect of filling both prefixes.
    sysGetFilePrePend(gameName);
    return s_savePrefix.c_str();
}

// With working folder "/home/a", "x/../save.ini" becomes "/home/a/save.ini". The result is
// absolute only if the path or the base it is joined to is.
std::string GetFullPathName(const std::string& path, const std::string& workingDir, const std::string& filePrefix)
{
    namespace fs = std::filesystem;
    fs::path p(path);
    if (path.empty() || path[0] != '/') p = fs::path(workingDir.empty() ? filePrefix : workingDir) / p;
    std::string out = p.lexically_normal().string();
    // A folder keeps no trailing separator, as "a/b/.." gives "a/".
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string sha1(const std::string& text)
{
    SHA1Context ctx;
    SHA1Reset(&ctx);
    SHA1Input(&ctx, reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()));
    if (!SHA1Result(&ctx)) return {};
    char hex[41];
    // Each 32-bit word takes eight digits; the ninth byte is the terminator, which the next word
    // overwrites. The last one lands in hex[40].
    for (int i = 0; i < 5; ++i) std::snprintf(hex + i * 8, 9, "%08x", ctx.Message_Digest[i]);
    return std::string(hex, 40);
}

std::string Paths_HardwareAddress(const std::string& interfaceName)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string name = interfaceName;
    if (name.empty()) {
        // The order of the folder listing is not stable: the lowest name is.
        for (const auto& e : fs::directory_iterator("/sys/class/net", ec)) {
            std::string n = e.path().filename().string();
            if (n != "lo" && (name.empty() || n < name)) name = n;
        }
    }
    // A slash would lead the path built below out of /sys/class/net.
    if (name.empty() || name.find('/') != std::string::npos) return {};
    std::ifstream in("/sys/class/net/" + name + "/address");
    std::string address;
    // Six pairs of digits and five colons make 17 characters.
    if (!(in >> address) || address.size() != 17 || address == "00:00:00:00:00:00") return {};
    for (char& c : address) c = char(std::toupper(static_cast<unsigned char>(c)));
    return address;
}

// Without a hardware address only the salt is hashed.
std::string GetUDID(const std::string& salt) { return sha1(Paths_HardwareAddress() + salt); }
