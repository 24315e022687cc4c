#pragma once
// One typed element as the bytes a buffer stores, and back: shared by the typed access, peek,
// poke and fill.
#include <cstdint>

#include "runner/core/value.h"

struct BufferElement {
    uint8_t bytes[8] = {};
    const uint8_t* text = nullptr;  // text types: the value's text (string nursery or string)
    int64_t length = 0;

    const uint8_t* begin() const { return text ? text : bytes; }
};

// Encodes the value as the type (1 to 13); false for another type number.
bool Buffer_Encode(int type, RValue* value, BufferElement* out);
// The value of the SizeOf(type) bytes (a number type) as the reads return it.
RValue Buffer_Decode(int type, const uint8_t* bytes);
// The text from p up to its first 0 byte, at most n bytes, as a new string value.
RValue Buffer_TextValue(const uint8_t* p, int64_t n, int64_t* textLength);
