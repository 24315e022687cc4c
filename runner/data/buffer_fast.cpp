// The byte-only buffer: no alignment, no growth, reads give reals.
#include "runner/core/conversions.h"
#include "runner/data/buffer.h"

Buffer_Fast::~Buffer_Fast() = default;

int Buffer_Fast::Write(int type, RValue* value)
{
    if (type != eBuffer_U8) return -4;
    if (position >= size) return -2;
    data[position++] = static_cast<uint8_t>(VXGetInt32(value, 0));
    if (position > usedSize) usedSize = position;
    return 0;
}

int Buffer_Fast::Read(int type, RValue* value)
{
    FREE_RValue(value);
    *value = MakeReal(0);
    if (type != eBuffer_U8) return -4;
    if (position >= size) return -2;
    *value = MakeReal(data[position++]);
    return 0;
}

void Buffer_Fast::Peek(int offset, int type, RValue* value)
{
    FREE_RValue(value);
    *value = MakeReal(0);
    if (type == eBuffer_U8 && offset >= 0 && offset < size) *value = MakeReal(data[offset]);
}

void Buffer_Fast::Poke(int offset, int type, RValue* value)
{
    if (type != eBuffer_U8 || offset < 0 || offset >= size) return;
    data[offset] = static_cast<uint8_t>(VXGetInt32(value, 0));
    if (offset + 1 > usedSize) usedSize = offset + 1;
}
