#include "runner/vm/extension_chunks.h"

bool Extension_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
