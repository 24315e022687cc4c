#include "runner/layer/layer_chunks.h"

bool EffectDefs_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
