// Pictures a runner process saved, read back for comparison with the stored ones: the file's
// bytes, the decoded RGBA, and a search of the save folder for a named picture.
#pragma once

#include <cstdint>
#include <cstdlib>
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

// Top-down RGBA pixels against the stored picture at `stored`: the number of channels more than
// `tolerance` away from it, or -1 when there is no stored picture of that size. Pixels where
// `masked(x, y)` holds are not compared (text that shows times, for one). With VX_UPDATE_SCREENS=1
// the pixels are stored anew first; a mismatch leaves them in the temporary folder as "*.got.png".
template <typename Masked>
inline int CompareWithStored(const std::vector<uint8_t>& rgba, int w, int h, const std::filesystem::path& stored,
                             Masked masked, int tolerance = 8)
{
    const char* update = std::getenv("VX_UPDATE_SCREENS");
    std::vector<uint8_t> png;
    if (!EncodePNG32(rgba.data(), w, h, &png)) return -1;
    auto write = [&](const std::filesystem::path& path) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    };
    if (update && std::string(update) == "1") write(stored);
    const Picture want = Decode(ReadFile(stored));
    if (want.w != w || want.h != h || want.rgba.size() != rgba.size()) return -1;
    int off = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (masked(x, y)) continue;
            for (int c = 0; c < 4; ++c) {
                size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c);
                off += std::abs(int(rgba[i]) - int(want.rgba[i])) > tolerance;
            }
        }
    if (off) write(std::filesystem::temp_directory_path() / (stored.stem().string() + ".got.png"));
    return off;
}

}  // namespace saved_pictures
