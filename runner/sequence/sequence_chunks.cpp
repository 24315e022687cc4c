#include "runner/sequence/sequence_chunks.h"

void TimeLine_Init() {}
bool TimeLine_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool Sequence_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
bool AnimCurve_Load(uint8_t*, uint32_t, uint8_t*) { return true; }
