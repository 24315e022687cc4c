#pragma once
// The loader's rows for the sequence and animation-curve chunks: the sequence module reads them
// with every offset checked against the file, and a failure becomes the load's error.
#include <cstdint>

bool SEQN_Load(uint8_t* body, uint32_t size, uint8_t* file);
bool ACRV_Load(uint8_t* body, uint32_t size, uint8_t* file);
