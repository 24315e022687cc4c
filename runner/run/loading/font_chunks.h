#pragma once
// The loader's side of the font chunk: the list, each record, its names and glyph offsets are
// checked against the file before the font list reads them.
#include <cstdint>

bool FONT_Load(uint8_t* body, uint32_t size, uint8_t* file);
