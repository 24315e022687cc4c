#pragma once
// The byte-buffer interface the value format is written through. The buffers of the data
// structures and files module derive from it; core only needs typed reads and writes, the text
// forms, and how many bytes are left to read (so counts from outside can be bounded).
#include <cstdint>

#include "runner/core/value.h"

// Item types of typed reads and writes (little-endian, no padding).
enum eBuffer_Format : int {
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

class IBuffer {
public:
    // Scratch value the callers fill before a write and read after a read.
    RValue m_Temp{};

    virtual ~IBuffer() = default;
    // Writes the value converted to the type at the position and advances; 0 on success.
    virtual int Write(int type, RValue* value) = 0;
    // Reads one item of the type into the value (strings become string values); 0 on success.
    virtual int Read(int type, RValue* value) = 0;
    // Bytes between the read position and the end of the data.
    virtual int64_t BytesLeft() const = 0;

    // A text and its zero byte, as a string item (null writes the empty text).
    void Write(const char* text);
    // A new copy (memory manager) of the string item at the position, or null when what was
    // read is not a string with text.
    char* ReadString();
};
