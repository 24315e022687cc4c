#pragma once
// A byte ring buffer handed between one writing thread and one reading thread. One byte always
// stays free, so a buffer of size n holds at most n - 1 bytes.
#include <cstdint>

#include "runner/core/mutex.h"

class VXRingBuffer {
public:
    explicit VXRingBuffer(int size);
    ~VXRingBuffer();
    VXRingBuffer(const VXRingBuffer&) = delete;
    VXRingBuffer& operator=(const VXRingBuffer&) = delete;

    int LengthUsed();
    int LengthFree();
    int Write(const uint8_t* source, int n);  // answers the bytes written
    int Read(uint8_t* target, int n);  // answers the bytes read

private:
    Mutex m_lock;
    uint8_t* m_data;
    int m_size;
    uint32_t m_read = 0;
    uint32_t m_write = 0;
};
