#pragma once
// The debugger link's byte forms: little-endian typed writes into a reply that grows and is
// reused from one packet to the next, counts reserved and patched, and a reader over a request
// that never reads past its end.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class DbgWriter {
public:
    void Rewind() { m_size = 0; }
    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_bytes.data(); }
    uint8_t* At(size_t pos) { return m_bytes.data() + pos; }

    void Bytes(const void* p, size_t n)
    {
        if (m_size + n > m_bytes.size()) m_bytes.resize(std::max(m_bytes.size() * 2, m_size + n));
        if (n) std::memcpy(m_bytes.data() + m_size, p, n);
        m_size += n;
    }
    template <typename T>
    void Put(T v)
    {
        Bytes(&v, sizeof v);
    }
    void U8(uint8_t v) { Put(v); }
    void U16(uint16_t v) { Put(v); }
    void U32(uint32_t v) { Put(v); }
    void S32(int32_t v) { Put(v); }
    void F32(float v) { Put(v); }
    void F64(double v) { Put(v); }
    void U64(uint64_t v) { Put(v); }
    // u32 length + 1, the text, a zero byte; a missing text is "<null>".
    void String(const char* text)
    {
        if (!text) text = "<null>";
        const size_t n = std::strlen(text);
        U32(uint32_t(n + 1));
        Bytes(text, n + 1);
    }
    // A count written as 0 now, patched once the items after it are in.
    size_t Reserve()
    {
        const size_t at = m_size;
        U32(0);
        return at;
    }
    void Patch(size_t at, uint32_t v) { std::memcpy(m_bytes.data() + at, &v, 4); }

private:
    std::vector<uint8_t> m_bytes = std::vector<uint8_t>(131072);
    size_t m_size = 0;
};

class DbgReader {
public:
    DbgReader(const uint8_t* data, size_t size) : m_p(data), m_size(size) {}
    // Whether a read ran past the end: what it gave is 0 and no count may be built on it.
    bool Ended() const { return m_ended; }
    size_t Position() const { return m_pos; }
    size_t Left() const { return m_size - m_pos; }
    const uint8_t* Here() const { return m_p + m_pos; }

    template <typename T>
    T Get()
    {
        T v{};
        if (m_ended || Left() < sizeof v) {
            m_ended = true;
            m_pos = m_size;
            return v;
        }
        std::memcpy(&v, m_p + m_pos, sizeof v);
        m_pos += sizeof v;
        return v;
    }
    uint32_t U32() { return Get<uint32_t>(); }
    int32_t S32() { return Get<int32_t>(); }
    uint64_t U64() { return Get<uint64_t>(); }
    double F64() { return Get<double>(); }
    // The n bytes here, or null (ended) when fewer are left.
    const uint8_t* Take(size_t n)
    {
        if (m_ended || Left() < n) {
            m_ended = true;
            m_pos = m_size;
            return nullptr;
        }
        const uint8_t* at = m_p + m_pos;
        m_pos += n;
        return at;
    }
    // u32 L then L bytes, the sender's zero among them; the text stops at the first zero.
    std::string String()
    {
        const uint32_t n = U32();
        const uint8_t* p = Take(n);
        if (!p) return std::string();
        const void* zero = std::memchr(p, 0, n);
        return std::string(reinterpret_cast<const char*>(p), zero ? size_t(static_cast<const uint8_t*>(zero) - p) : n);
    }
    // A count read from the request: never more items than bytes left, each item at least `least`
    // bytes, so a forged count cannot make a handler loop for long.
    uint32_t Count(size_t least)
    {
        const uint32_t n = U32();
        if (m_ended) return 0;
        const size_t most = least ? Left() / least : Left();
        return n > most ? uint32_t(most) : n;
    }

private:
    const uint8_t* m_p;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ended = false;
};
