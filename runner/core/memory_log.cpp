/*
 * Turns events and names into tagged records and appends them to a file through a buffered writer.
 * memLogEvent and logName hand their text to writeRecord, which sends the head and the bytes to
 * g_memWriter as two writes. Names are numbered from g_curStringIndex in the order they are first
 * seen, with or without a writer. Buffered bytes reach the file on Flush, which the destructor
 * also calls.
 */
#include "runner/core/memory_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/core/hash_map.h"
#include "runner/core/memory.h"

CLogWriter* g_memWriter = nullptr;
int g_curStringIndex = 0;

namespace {
// Lives for the whole process, with the copies of the names it keys on.
CHashMap<const char*, int, 3>* g_memStringsMap = nullptr;

CHashMap<const char*, int, 3>& names()
{
    if (!g_memStringsMap) g_memStringsMap = new CHashMap<const char*, int, 3>;
    return *g_memStringsMap;
}

void writeRecord(const char tag[4], const char* text)
{
    if (!g_memWriter) return;
    int32_t len = static_cast<int32_t>(std::strlen(text));
    unsigned char head[8];
    std::memcpy(head, tag, 4);
    // Lowest byte first whatever the machine's byte order: a length of 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(len) >> (8 * i));
    g_memWriter->Write(head, 8);
    g_memWriter->Write(text, len);
}
}  // namespace

CLogWriter::CLogWriter(const char* path, int bufferSize)
    : m_pBuffer(nullptr), m_bufferSize(bufferSize), m_fill(0), m_pPath(VXStrDup(path))
{
    if (m_bufferSize > 0) m_pBuffer = static_cast<char*>(VXAlloc(static_cast<size_t>(m_bufferSize)));
    // A size of 0 sends Write down its unbuffered path, so a missing buffer is not copied into.
    if (!m_pBuffer) m_bufferSize = 0;
}

CLogWriter::~CLogWriter()
{
    Flush();
    VXFree(m_pBuffer);
    VXStrFree(m_pPath);
}

namespace {
void appendToFile(const char* path, const void* data, int n)
{
    if (!path || n <= 0) return;
    if (FILE* f = std::fopen(path, "ab")) {
        std::fwrite(data, 1, static_cast<size_t>(n), f);
        std::fclose(f);
    }
}
}  // namespace

void CLogWriter::Flush()
{
    appendToFile(m_pPath, m_pBuffer, m_fill);
    m_fill = 0;
}

void CLogWriter::Write(const void* data, int n)
{
    if (n <= 0) return;
    if (m_bufferSize <= 0) {
        appendToFile(m_pPath, data, n);
        return;
    }
    // Older bytes go out first, which keeps the file in call order. With a 16-byte buffer holding
    // 10, a write of 8 flushes and starts again at offset 0, while a write of 20 flushes and then
    // bypasses the buffer.
    if (m_bufferSize - m_fill < n) Flush();
    if (n > m_bufferSize) {
        appendToFile(m_pPath, data, n);
        return;
    }
    std::memcpy(m_pBuffer + m_fill, data, static_cast<size_t>(n));
    m_fill += n;
}

void memLogEvent(const char* fmt, ...)
{
    if (!g_memWriter) return;
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    // Longer text is cut to 511 characters plus the closing zero.
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    writeRecord("EVNT", text);
}

int iffLogGetName(const char* name)
{
    const int* index = names().Find(name);
    return index ? *index : -1;
}

bool iffLogAddName(const char* name, int* index)
{
    if (const int* known = names().Find(name)) {
        *index = *known;
        return false;
    }
    *index = g_curStringIndex++;
    // The map keeps the key pointer: it holds its own copy of the name.
    names().Insert(VXStrDup(name), *index);
    return true;
}

void logName(const char* name)
{
    int index;
    if (iffLogAddName(name, &index)) writeRecord("NAME", name);
}
