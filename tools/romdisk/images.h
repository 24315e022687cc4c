#pragma once
// The runner's built-in images, drawn at build time: the particle shapes, the overlay's debug
// font and the mouse cursor. Each returns one blob of the ROM disk.
#include <cstdint>
#include <string>
#include <vector>

constexpr int kParticleShapeCount = 14;
constexpr int kParticleShapeSize = 64;
constexpr int kOverlayFontWidth = 256;
constexpr int kOverlayFontHeight = 128;
constexpr int kOverlayFontFirst = 32;
constexpr int kOverlayFontLast = 136;

// "RAW " image: tag, u32 width, u32 height, u32 0, then width * height RGBA bytes.
std::vector<uint8_t> RawImage(int width, int height, const std::vector<uint8_t>& rgba);

// White pixels whose alpha draws shape `shape` (0 pixel ... 13 snow), 64 x 64 RGBA.
std::vector<uint8_t> ParticleShapePixels(int shape);

struct OverlayFont {
    std::vector<uint8_t> rgba;  // kOverlayFontWidth x kOverlayFontHeight
    std::vector<uint8_t> glyphs;  // per character first..last: column, row, width, height
};
// Renders the monospaced face at `fontPath`; false with a message when FreeType refuses it.
bool RenderOverlayFont(const std::string& fontPath, OverlayFont* out, std::string* error);

// The arrow cursor as a PNG file image.
bool CursorPNG(std::vector<uint8_t>* out, std::string* error);

// C++ source defining g_RomDiskTable, g_RomDiskTableSize and GeneralFontTable.
std::string TableSource(const std::vector<std::vector<uint8_t>>& blobs, const std::vector<uint8_t>& fontGlyphs);
