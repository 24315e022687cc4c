/*
 * The resets do nothing, and the loaders report success without reading the chunk.
 */
#include "runner/instance/instance_chunks.h"

void Object_Init() {}
bool Object_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
void Path_Init() {}
bool Path_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
