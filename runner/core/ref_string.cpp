/*
 * Copies a text into a counted holder that starts with one reference, and frees both when dec
 * drops the last.
 */
#include "runner/core/ref_string.h"

#include <cstring>

#include "runner/core/memory.h"

_RefThing<const char*>::_RefThing(const char* text) : m_text(nullptr), m_count(1), m_length(0)
{
    if (text) {
        size_t n = std::strlen(text);
        char* copy = static_cast<char*>(MemoryManager::Alloc(n + 1, "string copy", __LINE__, false));
        if (copy) {
            std::memcpy(copy, text, n + 1);
            m_text = copy;
            m_length = static_cast<int32_t>(n);
        }
    }
}

_RefThing<const char*>::~_RefThing() { releaseText(); }

void _RefThing<const char*>::releaseText()
{
    if (m_text) {
        MemoryManager::Free(m_text);
        // Cleared because the destructor calls this again after dec.
        m_text = nullptr;
    }
    m_length = 0;
}

void _RefThing<const char*>::dec()
{
    // fetch_sub returns the count before the subtraction, so 1 means the last reference.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        releaseText();
        delete this;
    }
}
