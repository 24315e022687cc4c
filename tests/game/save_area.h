// The game's save area as the harness lays it out, for tests that lay files there and read them
// back byte for byte: the relative names the game's scripts use reach <save folder>/game/.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace save_area {

using Bytes = std::optional<std::string>;  // nullopt: no file

inline std::string Root(const std::string& saveFolder) { return saveFolder + "/game/"; }

// Writes the bytes, or removes the file for none.
inline void Lay(const std::string& root, const std::string& name, const Bytes& bytes)
{
    namespace fs = std::filesystem;
    const std::string path = root + name;
    std::error_code ec;
    fs::remove(path, ec);
    if (!bytes) return;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << *bytes;
}

inline Bytes Read(const std::string& root, const std::string& name)
{
    std::ifstream in(root + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string Show(const Bytes& b) { return b ? "\"" + *b + "\"" : "<none>"; }

}  // namespace save_area
