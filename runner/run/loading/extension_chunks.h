#pragma once
// The loader's side of the EXTN chunk: every record and text its offsets name is checked against
// the file before the extension module reads the chunk, which trusts what it is given.
#include <cstdint>

bool EXTN_Load(uint8_t* body, uint32_t size, uint8_t* file);
