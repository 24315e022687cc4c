#include "runner/instance/instance_chunks.h"

// Paths arrive with their own module; until then the PATH chunk is accepted unread.
void Path_Init() {}
bool Path_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
