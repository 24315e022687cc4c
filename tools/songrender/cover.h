// A pack's cover: a 96 x 96 grey picture (stored as RGBA) drawn from its style and seed, which the album page
// tints with the palette.
#pragma once

#include <string>

namespace songrender {

constexpr int kCoverSize = 96;

bool WriteCover(const std::string& path, const std::string& style, int seed, std::string* error);

}  // namespace songrender
