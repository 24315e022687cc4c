#pragma once
// Image files held in memory turned into 8-bit RGBA pixel blocks (four bytes per pixel, red
// first, rows top to bottom, no padding), the box-filter halving that the global texture scale
// asks for, and the PNG writer.
#include <cstdint>
#include <vector>

// The global texture scale: a power of two, 1 at start.
extern int g_TextureScale;

// PNG. One decoder state is held between a successful read and FreePNGFile; while one is held,
// a further read returns the held image without decoding. Failures give null and sizes of -1.
uint8_t* ReadPNGFile(const void* data, int length, int* width, int* height, bool scalable);
// The same into the caller's buffer, which holds height * width * 4 bytes.
uint8_t* ReadPNGFilePreallocated(const void* data, int length, int* width, int* height, uint8_t* buffer, bool scalable);
bool ReadPNGFileHeader(const void* data, int length, int* width, int* height);
void FreePNGFile();

// JPEG and the first image of a GIF; the block (memory manager) is the caller's; null when the
// data cannot be decoded, with the process going on.
uint8_t* ReadJPEGFile(const void* data, int length, int* width, int* height, bool ignored);
uint8_t* ReadGIFFile(const void* data, int length, int* width, int* height, bool ignored);

// 2x2 box filter of 32-bit pixels; destination may be the source.
void HalfTextureRGBA(int dstWidth, int dstHeight, uint8_t* dst, int srcWidth, int srcHeight, const uint8_t* src);

// RGBA pixels as an 8-bit RGBA PNG file in memory; false (out emptied) on a libpng failure.
bool EncodePNG32(const uint8_t* pixels, int width, int height, std::vector<uint8_t>* out);
// Writes the PNG under the save area through g_WriteSaveFile; false when it cannot be written.
bool WritePNG32(const char* name, const uint8_t* pixels, int width, int height);
// Set by the start-up wiring to the file layer's writer of save-area files; unset, nothing is
// written and WritePNG32 reports false.
extern bool (*g_WriteSaveFile)(const char* name, const void* data, int length);
