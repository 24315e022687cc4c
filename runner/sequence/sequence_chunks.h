#pragma once
// Timeline, sequence and animation-curve readers, in the least form the loader needs. The
// sequence module replaces them.
#include <cstdint>

void TimeLine_Init();
bool TimeLine_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool Sequence_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool AnimCurve_Load(uint8_t* body, uint32_t size, uint8_t* file);
