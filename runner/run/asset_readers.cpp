#include "runner/run/asset_readers.h"

void Option_Init() {}
bool Option_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool CLangMan::Language_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool Tags_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
void Room_Init() {}
bool Room_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
