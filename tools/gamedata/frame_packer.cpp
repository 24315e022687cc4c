#include "tools/gamedata/frame_packer.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace gamedata {

bool PackFrames(const std::vector<FrameImage>& frames, int pageWidth, int pageHeight, PackedFrames* out,
                std::string* error)
{
    constexpr int kGap = 2;
    out->entries.assign(frames.size(), TexturePageEntry{});
    out->pages.clear();
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Tall frames first, then wide ones; the index keeps the order the same from run to run.
    std::stable_sort(order.begin(), order.end(), [&frames](size_t a, size_t b) {
        if (frames[a].height != frames[b].height) return frames[a].height > frames[b].height;
        return frames[a].width > frames[b].width;
    });
    int x = kGap, y = kGap, rowHeight = 0;
    auto newPage = [&] {
        FrameImage page;
        page.width = pageWidth, page.height = pageHeight;
        page.rgba.assign(size_t(pageWidth) * size_t(pageHeight) * 4, 0);
        out->pages.push_back(std::move(page));
        x = kGap, y = kGap, rowHeight = 0;
    };
    for (size_t i : order) {
        const FrameImage& f = frames[i];
        if (f.width <= 0 || f.height <= 0 || f.width + 2 * kGap > pageWidth || f.height + 2 * kGap > pageHeight) {
            *error = "a sprite frame of " + std::to_string(f.width) + " x " + std::to_string(f.height) +
                     " does not fit a texture page of " + std::to_string(pageWidth) + " x " +
                     std::to_string(pageHeight);
            return false;
        }
        if (out->pages.empty()) newPage();
        if (x + f.width + kGap > pageWidth) x = kGap, y += rowHeight + kGap, rowHeight = 0;
        if (y + f.height + kGap > pageHeight) newPage();
        FrameImage& page = out->pages.back();
        for (int r = 0; r < f.height; ++r)
            std::copy_n(f.rgba.begin() + std::ptrdiff_t(r) * f.width * 4, size_t(f.width) * 4,
                        page.rgba.begin() + (std::ptrdiff_t(y + r) * pageWidth + x) * 4);
        const uint16_t w = uint16_t(f.width), h = uint16_t(f.height);
        out->entries[i] =
            TexturePageEntry{uint16_t(x), uint16_t(y), w, h, 0, 0, w, h, w, h, uint16_t(out->pages.size() - 1)};
        x += f.width + kGap;
        rowHeight = std::max(rowHeight, f.height);
    }
    return true;
}

}  // namespace gamedata
