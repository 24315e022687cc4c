#pragma once
#include <cstdint>
#include <vector>

// The least form of the surface table: what the buffers ask of surfaces before the graphics
// layer makes any. No surface exists yet.
bool GR_Surface_Exists(int surface);
int GR_Surface_Get_Width(int surface);
int GR_Surface_Get_Height(int surface);
// The whole surface as 32-bit pixels (red in the low byte), row by row; false when it cannot
// be read back.
bool GR_Surface_ReadPixels(int surface, std::vector<uint32_t>* pixels, int* width, int* height);
