/*
 * Moves bytes through a circular buffer whose read and write positions wrap at m_size. Equal
 * positions mean empty, which is why one byte stays free.
 */
#include "runner/core/ring_buffer.h"

#include <algorithm>
#include <cstring>

#include "runner/core/memory.h"

VXRingBuffer::VXRingBuffer(int size)
    : m_data(static_cast<uint8_t*>(VXAlloc(size > 0 ? size : 1))), m_size(size > 0 ? size : 1)
{
    m_lock.Init("VXRingBuffer");
}

VXRingBuffer::~VXRingBuffer() { VXFree(m_data); }

int VXRingBuffer::LengthUsed()
{
    MutexGuard g(m_lock);
    return static_cast<int>((m_size + m_write - m_read) % m_size);
}

int VXRingBuffer::LengthFree()
{
    MutexGuard g(m_lock);
    // With size 8, read 6 and write 2, 4 bytes are used and 3 free.
    return static_cast<int>((m_size + m_read - m_write - 1) % m_size);
}

int VXRingBuffer::Write(const uint8_t* source, int n)
{
    // Measured before the lock is taken; with one writer, the space can only grow in between.
    int free = LengthFree();
    MutexGuard g(m_lock);
    int m = std::min(free, n);
    if (m <= 0) return 0;
    // Up to the buffer's end first, the rest from its start.
    int first = std::min(m, m_size - static_cast<int>(m_write));
    std::memcpy(m_data + m_write, source, first);
    std::memcpy(m_data, source + first, m - first);
    m_write = (m_write + m) % m_size;
    return m;
}

int VXRingBuffer::Read(uint8_t* target, int n)
{
    int used = LengthUsed();
    MutexGuard g(m_lock);
    int m = std::min(used, n);
    if (m <= 0) return 0;
    int first = std::min(m, m_size - static_cast<int>(m_read));
    std::memcpy(target, m_data + m_read, first);
    std::memcpy(target + first, m_data, m - first);
    m_read = (m_read + m) % m_size;
    return m;
}
