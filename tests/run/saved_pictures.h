// Pictures a runner process saved, read back for comparison with the stored ones: the file's
// bytes, the decoded RGBA, and a search of the save folder for a named picture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/gfx/image_readers.h"

namespace saved_pictures {

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// An empty picture for bytes that are no PNG.
inline Picture Decode(const std::vector<uint8_t>& bytes)
{
    Picture p;
    if (bytes.empty()) return p;
    uint8_t* px = ReadPNGFile(const_cast<uint8_t*>(bytes.data()), int(bytes.size()), &p.w, &p.h, false);
    if (px) p.rgba.assign(px, px + size_t(p.w) * size_t(p.h) * 4);
    FreePNGFile();
    return p;
}

// The first file of that name below the folder, or an empty path.
inline std::filesystem::path Find(const std::filesystem::path& folder, const std::string& name)
{
    for (const std::filesystem::directory_entry& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.path().filename() == name) return e.path();
    return {};
}

}  // namespace saved_pictures
