#include "runner/draw/draw_chunks.h"

void Font_Init() {}
bool Font_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
