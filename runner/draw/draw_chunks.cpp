/*
 * Accepts any background chunk without reading it and keeps nothing.
 */
#include "runner/draw/draw_chunks.h"

void Background_Init() {}
bool Background_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
