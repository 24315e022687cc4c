#pragma once
// Character-counted text operations over the UTF-8 rule of utf8.h. Blocks come from the memory
// manager and are freed by the caller with VXFree.

// Removes count characters from the 1-based index in place; out-of-range asks change nothing.
void Delete(char** text, int index, int count);
// Frees *out and makes it text with the first (or every) occurrence of sub replaced by rep.
// A null text leaves *out untouched; an empty sub gives a copy of text.
void StringReplace(char** out, const char* text, const char* sub, const char* rep, bool all);
// 0-based character index of the first occurrence; -1 when either is null or empty, or none.
int StringPos(const char* sub, const char* text);
// Frees *out and makes it count characters from the 0-based character index.
void String_Copy(char** out, const char* text, int index, int count);
// Frees *out and makes it *out followed by text.
void String_Add(char** out, const char* text);
// Only the characters below 0x80; null for a null or empty text.
char* UTF8ToASCII(const char* text);
