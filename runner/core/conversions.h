#pragma once
// Reading numbers, booleans, pointers and texts out of script values, and the text of a value.
#include <cstdint>

#include "runner/core/value.h"

// ---- argument readers: element n of a built-in's arguments; a wrong kind is reported naming
// the built-in and the argument, and the reader then answers its error result.
double VXGetReal(RValue* args, int n);
float VXGetFloat(RValue* args, int n);
int32_t VXGetInt32(RValue* args, int n);
uint32_t VXGetUint32(RValue* args, int n);
int64_t VXGetInt64(RValue* args, int n);
bool VXGetBool(RValue* args, int n);
void* VXGetPtr(RValue* args, int n);
int64_t VXGetPtrOrInt(RValue* args, int n);
// A non-string argument's text lives in the string nursery until the next reset.
const char* VXGetString(RValue* args, int n);

// ---- numeric views used by the operators and the runtime.
// Numbers are by far the most common kind read, so that path stays in the caller.
double REAL_RValue_Ex_Slow(const RValue* v);
// The other kinds, cold and by value: the caller's value keeps its address to itself, so a value
// it built in registers stays there.
[[gnu::cold, gnu::noinline]] inline double REAL_RValue_Ex_Held(RValue v) { return REAL_RValue_Ex_Slow(&v); }
inline double REAL_RValue_Ex(const RValue* v) { return KIND_RValue(v) == VALUE_REAL ? v->val : REAL_RValue_Ex_Held(*v); }
int32_t INT32_RValue(const RValue* v);
int64_t INT64_RValue(const RValue* v);
bool BOOL_RValue(const RValue* v);
int64_t PTR_RValue(const RValue* v);
uint32_t HASH_RValue(const RValue* v);

const char* KindName(const RValue* v);
const char* KindName(uint32_t kind);

// Appends the text of v at *cursor in a growable buffer (from the memory manager) that starts at
// *buffer with *capacity bytes; the buffer may move.
void STRING_RValue(char** cursor, char** buffer, int* capacity, const RValue* v);

// The set of arrays and structs being printed, shared with the struct text and the JSON writer.
extern int g_stringCountStackPointer;
extern int g_incQuotesSTRING_RValue;
extern void** g_stringVisitedList;
extern int g_stringVisitedSize;
extern int g_stringVisitedCurrent;
void STRING_AddVisited(const void* obj);
void STRING_RemoveVisited(const void* obj);
bool STRING_HasBeenVisited(const void* obj);

// ---- parsers: success means at least one character was read; trailing text is ignored.
bool tryParseDouble(const char* s, double& out);
bool tryParseInt32(const char* s, int& out);
bool tryParseInt64(const char* s, long long& out);
bool tryParseBool(const char* s, bool& out);
double ConvertStringToDouble(const char* s, bool report, bool* failed);
int64_t ConvertStringToInt64(const char* s, bool report, bool* failed);
bool ConvertStringToBool(const char* s, bool report, bool* failed);

char* vxitoa(int value, char* text, int radix);

// ---- double to integer, with every out-of-range input (NaN included) mapped explicitly to
// the integer minimum instead of being left undefined.
inline int64_t VXTruncToInt64(double d)
{
    return (d >= -9223372036854775808.0 && d < 9223372036854775808.0) ? static_cast<int64_t>(d) : INT64_MIN;
}
inline int32_t VXTruncToInt32(double d)
{
    return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int32_t>(d) : INT32_MIN;
}
inline int32_t VXLow32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// An owned text buffer filled with STRING_RValue; freed on every way out of its scope.
class VXTextBuffer {
public:
    explicit VXTextBuffer(int capacity = 256);
    ~VXTextBuffer();
    VXTextBuffer(const VXTextBuffer&) = delete;
    VXTextBuffer& operator=(const VXTextBuffer&) = delete;

    void append(const RValue* v) { STRING_RValue(&m_cursor, &m_buffer, &m_capacity, v); }
    const char* c_str() const { return m_buffer ? m_buffer : ""; }
    int length() const { return m_buffer ? static_cast<int>(m_cursor - m_buffer) : 0; }
    int capacity() const { return m_capacity; }

private:
    char* m_buffer;
    char* m_cursor;
    int m_capacity;
};
