#include "runner/run/asset_readers.h"

bool Tags_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
