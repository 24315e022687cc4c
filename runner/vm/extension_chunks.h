#pragma once
// The EXTN chunk: a list of package records, each with its file records and their function
// records. Read in place; the offsets are counted from the start of the file and trusted, so the
// loader checks them first.
#include <cstdint>

// Fills the package table. Always true.
bool Extension_Load(uint8_t* body, uint32_t size, uint8_t* file);
