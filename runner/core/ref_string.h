#pragma once
// The shared, immutable text of string values. Counts change atomically, because the
// collector's free thread drops the strings of the objects it frees while the main thread runs.
#include <atomic>
#include <cstdint>

template <typename T>
struct _RefThing;

template <>
struct _RefThing<const char*> {
    const char* m_text;  // own copy of the text, or null
    std::atomic<int32_t> m_count;  // values and other owners that refer to this holder
    int32_t m_length;  // bytes of text without the terminator; 0 without text

    explicit _RefThing(const char* text);
    ~_RefThing();
    _RefThing(const _RefThing&) = delete;
    _RefThing& operator=(const _RefThing&) = delete;

    void inc() { m_count.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one frees the text and deletes the holder.
    void dec();
    const char* get() const { return m_text; }
    int32_t size() const { return m_length; }
    int32_t count() const { return m_count.load(std::memory_order_relaxed); }

private:
    void releaseText();
};

typedef _RefThing<const char*> RefString;
