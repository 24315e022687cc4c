#pragma once
// The typed byte interface the value format (serialise.h) is written through. The script's
// buffers sit in a module above core, so they derive from this; tests give their own.
#include <cstdint>

#include "runner/core/value.h"

// Item types of typed reads and writes (little-endian, no padding), the numbers scripts use.
enum eBuffer_Type : int {
    eBuffer_U8 = 1,
    eBuffer_S8 = 2,
    eBuffer_U16 = 3,
    eBuffer_S16 = 4,
    eBuffer_U32 = 5,
    eBuffer_S32 = 6,
    eBuffer_F16 = 7,
    eBuffer_F32 = 8,
    eBuffer_F64 = 9,
    eBuffer_Bool = 10,
    eBuffer_String = 11,
    eBuffer_U64 = 12,
    eBuffer_Text = 13,
};

class IValueBytes {
public:
    // Scratch value the callers fill before a write and read after a read; the owner frees it.
    RValue scratch = MakeUndefined();

    virtual ~IValueBytes() = default;
    // Writes the value converted to the type at the position and advances; 0 on success.
    virtual int Write(int type, RValue* value) = 0;
    // Reads one item of the type into the value (strings become string values); 0 on success.
    virtual int Read(int type, RValue* value) = 0;
    // Bytes between the read position and the end of the data (counts from outside are bounded by it).
    virtual int64_t BytesLeft() const = 0;
};
