#include "runner/run/asset_readers.h"

bool CLangMan::Language_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool Tags_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
