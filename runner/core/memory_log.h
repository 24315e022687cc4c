#pragma once
// The memory log: records of a 4-character tag, a signed 32-bit little-endian length and the
// bytes. This runner never opens one, so without a writer every call records nothing but the
// name indices.
#include <cstdint>

class CLogWriter {
public:
    CLogWriter(const char* path, int bufferSize);
    ~CLogWriter();
    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;

    // Buffered append; a record larger than the whole buffer goes to the file at once.
    void Write(const void* data, int n);
    void Flush();

    char* m_pBuffer;
    int m_bufferSize;
    int m_fill;
    char* m_pPath;
};

extern CLogWriter* g_memWriter;
extern int g_curStringIndex;

void memLogEvent(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logName(const char* name);
int iffLogGetName(const char* name);
// Answers false with the index of a known name, or registers it with the next index (true).
bool iffLogAddName(const char* name, int* index);
