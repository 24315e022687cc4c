/*
 * Trims each frame to its visible box, sorts the boxes by size and fills pages row by row from the
 * top left. The position (x, y) and the row's height are shared between the loop and newPage,
 * which resets them. Entries are stored by the frame's original index, so the sorting does not
 * show in the result.
 */
#include "tools/gamedata/frame_packer.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace gamedata {

namespace {

struct Box {
    int left = 0, top = 0, width = 1, height = 1;  // a frame with nothing visible keeps one clear texel
};

// Finds the smallest box around the texels with non-zero alpha. The bounds start inside out, so r
// stays -1 when there are none.
Box Visible(const FrameImage& f)
{
    int l = f.width, t = f.height, r = -1, b = -1;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.rgba[(size_t(y) * size_t(f.width) + size_t(x)) * 4 + 3])
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    if (r < 0) return Box{};
    return Box{l, t, r - l + 1, b - t + 1};
}

}  // namespace

bool PackFrames(const std::vector<FrameImage>& frames, int pageWidth, int pageHeight, PackedFrames* out,
                std::string* error)
{
    constexpr int kGap = 2;
    std::vector<Box> boxes;
    for (const FrameImage& f : frames) boxes.push_back(Visible(f));
    out->entries.assign(frames.size(), TexturePageEntry{});
    out->pages.clear();
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Tall frames first, then wide ones; the index keeps the order the same from run to run.
    std::stable_sort(order.begin(), order.end(), [&boxes](size_t a, size_t b) {
        if (boxes[a].height != boxes[b].height) return boxes[a].height > boxes[b].height;
        return boxes[a].width > boxes[b].width;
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
        const Box& box = boxes[i];
        // The gap is kept at the page's borders too: on a page 64 wide a box of 60 fits and one of
        // 61 does not. The trimmed size decides, though the message gives the full one. On
        // failure, out keeps what was packed so far.
        if (f.width <= 0 || f.height <= 0 || box.width + 2 * kGap > pageWidth || box.height + 2 * kGap > pageHeight) {
            *error = "a sprite frame of " + std::to_string(f.width) + " x " + std::to_string(f.height) +
                     " does not fit a texture page of " + std::to_string(pageWidth) + " x " +
                     std::to_string(pageHeight);
            return false;
        }
        if (out->pages.empty()) newPage();
        // On a page 64 wide, a box of 30 at x = 2 moves x to 34; a second of 30 would need 66, so
        // it starts a new row.
        if (x + box.width + kGap > pageWidth) x = kGap, y += rowHeight + kGap, rowHeight = 0;
        // Heights never rise along the order, so this can only happen at the start of a row, and
        // the check above ensures that the box fits a fresh page.
        if (y + box.height + kGap > pageHeight) newPage();
        FrameImage& page = out->pages.back();
        for (int r = 0; r < box.height; ++r)
            std::copy_n(f.rgba.begin() + (std::ptrdiff_t(box.top + r) * f.width + box.left) * 4, size_t(box.width) * 4,
                        page.rgba.begin() + (std::ptrdiff_t(y + r) * pageWidth + x) * 4);
        const uint16_t w = uint16_t(box.width), h = uint16_t(box.height);
        // A 32 x 32 frame whose visible part is 10 x 12 at (4, 6) gives x, y, 10, 12, 4, 6, 10,
        // 12, 32, 32 and the page's index.
        out->entries[i] = TexturePageEntry{uint16_t(x),
                                           uint16_t(y),
                                           w,
                                           h,
                                           uint16_t(box.left),
                                           uint16_t(box.top),
                                           w,
                                           h,
                                           uint16_t(f.width),
                                           uint16_t(f.height),
                                           uint16_t(out->pages.size() - 1)};
        x += box.width + kGap;
        rowHeight = std::max(rowHeight, box.height);
    }
    return true;
}

}  // namespace gamedata
