#pragma once
// The runner's one code-point rule for its NUL-terminated UTF-8 texts. Continuation bytes are
// not validated, but no walk ever steps over the terminator: a lead byte that promises more
// bytes than remain before the NUL ends its character at the NUL.
#include <cstdint>

// Bytes that code point c needs.
int utf8_char_size(uint32_t c);
// Bytes the character at p takes, cut short at the terminator; 0 at the terminator.
int utf8_char_bytes(const char* p);
int utf8_strlen(const char* s);
uint32_t utf8_get_char(const char* p);
// The code point at the cursor; the cursor moves past it (never past the terminator).
uint32_t utf8_extract_char(const char** cursor);
uint32_t utf8_extract_char(char** cursor);
// Writes the encoding of c at the cursor and moves it on; the caller provides the room.
void utf8_add_char(char** buffer, uint32_t c);
char* utf8_strcpy(char* dst, const char* src);
int utf8_strcmp(const char* a, const char* b);
int utf8_stricmp(const char* a, const char* b);
int utf8_strncmp(const char* a, const char* b, int n);
const char* utf8_strstr(const char* s, const char* t);
// The last character of s equal to c1 or c2 (ASCII targets), or null.
const char* utf8_strrchr(const char* s, int c1, int c2);
// Where the character with 0-based index n starts, or the terminator when s is shorter.
const char* utf8_skip(const char* s, int n);
