#pragma once
// The standard String, RegExp and Date objects. String positions count UTF-16 code units over
// the UTF-8 text; the searching methods (replace, split, match, search) and RegExp work on
// the UTF-8 bytes, so their offsets are byte offsets.
#include <cstdint>
#include <vector>

#include "runner/core/value.h"

class CInstance;
class VXObjectBase;

#define JS_TEXT_ARGS RValue &result, CInstance *self, CInstance *other, int argc, RValue *args

// The UTF-16 view of a UTF-8 text: one unit per code point up to U+FFFF, a surrogate pair
// above. Decoding stops at the text's terminator.
class C_UTF16String final : public IRValueOwned {
public:
    explicit C_UTF16String(const char* text);
    int length() const { return int(m_units.size()); }
    const uint16_t* units() const { return m_units.data(); }
    // The UTF-8 text of units [start, start + count) as a new string value in result.
    void ToUTF8(RValue* result, int start, int count) const;

private:
    std::vector<uint16_t> m_units;
};

// Writes the UTF-16 form of cp; answers the number of units (1 or 2).
int CodepointToUTF16(uint32_t cp, uint16_t* first, uint16_t* second);
// Appends the UTF-8 form of a run of UTF-16 units: pairs join, lone surrogates are encoded on
// their own, a high surrogate before a non-surrogate is dropped, a unit 0 ends the text.
void UTF16ToUTF8(const uint16_t* units, int count, std::vector<char>& out);
// The code unit at pos of a UTF-8 text, or 0 outside it.
uint16_t UTF8_get_U16_at_pos(const char* text, int pos);

// 0 for the kinds ToObject accepts without failing (real, string, object, int32, int64).
int JS_CheckObjectCoercible(const RValue* value);

void JS_StringSetup();
void JS_String_GetOwnProperty(VXObjectBase* obj, RValue* out, const char* name);
void F_JSStringCall(JS_TEXT_ARGS);
void JS_String_fromCharCode(JS_TEXT_ARGS);
void JS_String_prototype_toString(JS_TEXT_ARGS);
void JS_String_prototype_charAt(JS_TEXT_ARGS);
void JS_String_prototype_charCodeAt(JS_TEXT_ARGS);
void JS_String_prototype_concat(JS_TEXT_ARGS);
void JS_String_prototype_indexOf(JS_TEXT_ARGS);
void JS_String_prototype_lastIndexOf(JS_TEXT_ARGS);
void JS_String_prototype_localeCompare(JS_TEXT_ARGS);
void JS_String_prototype_slice(JS_TEXT_ARGS);
void JS_String_prototype_substring(JS_TEXT_ARGS);
void JS_String_prototype_toLowerCase(JS_TEXT_ARGS);
void JS_String_prototype_toUpperCase(JS_TEXT_ARGS);
void JS_String_prototype_trim(JS_TEXT_ARGS);
void JS_String_prototype_replace(JS_TEXT_ARGS);
void JS_String_prototype_split(JS_TEXT_ARGS);
void JS_String_prototype_match(JS_TEXT_ARGS);
void JS_String_prototype_search(JS_TEXT_ARGS);

void JS_RegExpObjectSetup();
void JS_RegExp(JS_TEXT_ARGS);
void F_JSRegExpCall(JS_TEXT_ARGS);
void JS_RegExp_prototype_exec(JS_TEXT_ARGS);
void JS_RegExp_prototype_test(JS_TEXT_ARGS);
void JS_RegExp_prototype_toString(JS_TEXT_ARGS);
// Frees a RegExp object's compiled pattern or its study data.
void JS_RegExpRelease(void* compiled);
// Whether obj is a RegExp object with a compiled pattern.
bool JS_IsRegExp(const VXObjectBase* obj);
// One search of a RegExp object from byte offset start. On a match stores its end in
// "lastIndex", writes the number of filled pairs to *pairs and answers the end offset; with no
// match stores 0 in "lastIndex" and answers -1. A search that runs past the match limit throws.
int DoRegExpExec(VXObjectBase* regexp, const char* text, int length, int* vector, int vectorSize, int* pairs,
                 int start);
// The same search without touching "lastIndex": the number of filled pairs, or -1.
int JS_RegExpSearch(VXObjectBase* regexp, const char* text, int length, int start, int* vector, int vectorSize);
// The number of capture groups of the pattern.
int JS_RegExpCaptureCount(VXObjectBase* regexp);

// The budget of one search: any single match ends within about 100 ms. PCRE's match limit holds
// for one start position only, so it is set to what a start can do in a small part of that time
// (50,000 steps take 5 to 30 ms of the worst patterns here, depending on the machine's load), and
// the time over all the start positions a search tries is held to kRegExpTimeBudgetMs, checked at
// each start. Past either, or past the most its nesting depth may be (less when the stack is
// small), the search ends with a RangeError.
constexpr unsigned long kRegExpMatchLimit = 50000;
constexpr int kRegExpTimeBudgetMs = 30;
constexpr unsigned long kRegExpRecursionLimit = 20000;

void JS_DateObjectSetup();
void JS_Date_constructor(JS_TEXT_ARGS);
void JS_DateCall(JS_TEXT_ARGS);
void JS_Date_now(JS_TEXT_ARGS);
void JS_Date_UTC(JS_TEXT_ARGS);
void JS_Date_parse(JS_TEXT_ARGS);
void JS_Date_toISOString(JS_TEXT_ARGS);
void JS_Date_create(RValue& result, double time);
// The time value of an ISO date-time text; 0 for text that does not begin with a year.
double JS_DateParseText(const char* text);
// The ISO text of a time value.
void JS_DateISOText(double t, char* out, int size);
double MakeTime(double h, double m, double s, double ms);
double MakeDay(double year, double month, double date);
double MakeDate(double day, double time);
double TimeClip(double t);
double YearFromTime(double t);
double MonthFromTime(double t);
double DateFromTime(double t);
double WeekDay(double t);
double HourFromTime(double t);
double MinFromTime(double t);
double SecFromTime(double t);
double msFromTime(double t);
double LocalTime(double t);
double UTC(double t);
