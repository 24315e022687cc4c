#pragma once
// The runner's byte buffer: a block with a capacity, an alignment, a format that decides what
// happens at the end of the block, one read/write position and a used size. Scripts reach
// buffers through handles (buffer_handles.h); saved states and every other binary snapshot
// write and read through the same typed operations.
//
// Every bound is worked out in 64 bits: positions and sizes are 32-bit, and their sums near
// 2^31 must not wrap round to an offset inside (or before) the block.
#include <cstdint>

#include "runner/core/value.h"
#include "runner/core/value_bytes.h"

enum eBuffer_Format : int {
    eBuffer_Format_Fixed = 0,
    eBuffer_Format_Grow = 1,
    eBuffer_Format_Wrap = 2,
    eBuffer_Format_Fast = 3,
    eBuffer_Format_VBuffer = 4,
};

enum eBuffer_Seek : int {
    eBuffer_Seek_Start = 0,
    eBuffer_Seek_Relative = 1,
    eBuffer_Seek_End = 2,
};

// The largest capacity a buffer may have: the block (capacity + alignment) must still fit the
// signed 32-bit sizes the scripts see. Growing past it is refused with an error.
constexpr int64_t kBufferMaxSize = INT32_MAX - 1024;

class IBuffer : public IValueBytes {
public:
    void* block = nullptr;
    uint32_t blockSize = 0;
    uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t alignment = 1;
    int32_t format = eBuffer_Format_Grow;
    int32_t position = 0;
    int32_t usedSize = 0;
    int32_t wrapOffset = 0;
    bool ownsMemory = true;
    int32_t inUseCount = 0;

    IBuffer() = default;
    IBuffer(int size, int format, int alignment);
    IBuffer(void* memory, int size, int format, int alignment, bool owns);
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    virtual ~IBuffer();
    // Typed write at the (aligned) position: 0, -1 for an unknown type, -2 for no room.
    int Write(int type, RValue* value) override;
    // Raw bytes at the position, no alignment: 0, -2 for no room, -4 for a type other than u8.
    virtual int WriteArray(int type, const uint8_t* bytes, int count);
    // Typed read at the (aligned) position into the value: 0 or -1 (the value is the real -3
    // when the read ran outside the buffer).
    int Read(int type, RValue* value) override;
    virtual int Seek(int origin, int offset);
    // Access at an offset without moving or aligning the position; failures do nothing.
    virtual void Peek(int offset, int type, RValue* value);
    virtual void Poke(int offset, int type, RValue* value);
    virtual bool Save(const char* file, int offset, int size);
    virtual bool Load(const char* file, int sourceOffset, int size, int destinationOffset);
    virtual void Base64encode(RValue* value, int offset, int size);
    virtual bool Base64decode(const char* text, int destinationOffset, int size);
    virtual void MD5(RValue* value, int offset, int size);
    virtual void SHA1(RValue* value, int offset, int size);
    virtual void CRC32(RValue* value, int offset, int size);
    // False (after the error) when the new size is negative or above kBufferMaxSize.
    virtual bool Resize(int newSize);
    virtual void Copy(int sourceOffset, int size, IBuffer* destination, int destinationOffset);
    virtual void Fill(int offset, int size, int type, RValue* value, int stride, bool zeroPadding);
    virtual void GetSurface(int surface);
    virtual void SetSurface(int surface, int offset);
    // New memory (memory manager) that the caller owns, or null.
    virtual uint8_t* Compress(int offset, int size, int* outLength);
    virtual uint8_t* Decompress(int* outLength);
    // Bytes from the position to the end of the block (the value format bounds its counts).
    int64_t BytesLeft() const override;

    // A text and its terminator as a typed buffer_string write; null writes the text "\x04".
    int Write(const char* text);
    // A copy (memory manager) of the buffer_string at the position, or null when the read failed.
    char* ReadString();
    // Stream-style raw access; answer the bytes moved.
    int Write(const void* bytes, int elementSize, int count);
    int Read(void* bytes, int elementSize, int count);

    static int SizeOf(int type);
    static int GetPOW2Alignment(int alignment);
    static int CopyMemoryToBuffer(IBuffer* destination, const uint8_t* source, int sourceLength, int sourceOffset,
                                  int size, int destinationOffset, bool grow, bool wrapDestination, bool wrapSource);
    static int CopyMemoryToMemory(uint8_t* destination, int destinationLength, const uint8_t* source, int sourceLength,
                                  int sourceOffset, int size, int destinationOffset, bool wrapDestination,
                                  bool wrapSource);

protected:
    void AlignPosition();
    void RaiseUsed(int64_t end);
    // Stores one byte at the position of a wrap buffer and steps on, round the end.
    void WrapPut(uint8_t byte);
    uint8_t WrapGet();
};

class Buffer_Standard : public IBuffer {
public:
    using IBuffer::IBuffer;
    ~Buffer_Standard() override;
};

class Buffer_Fast : public IBuffer {
public:
    using IBuffer::IBuffer;
    using IBuffer::Read;
    using IBuffer::Write;
    ~Buffer_Fast() override;
    int Write(int type, RValue* value) override;
    int Read(int type, RValue* value) override;
    void Peek(int offset, int type, RValue* value) override;
    void Poke(int offset, int type, RValue* value) override;
};

// IEEE 754 binary16: rounded to nearest (ties away from zero) for normal results, truncated
// for subnormal ones; the read back is exact.
uint16_t half_from_float(float f);
float half_to_float(uint16_t h);

// The output limit of Decompress: a few hostile bytes can describe gigabytes of output.
extern int64_t g_BufferDecompressLimit;
