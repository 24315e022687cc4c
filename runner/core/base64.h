#pragma once
// Base64 with the standard alphabet and "=" padding.
#include <cstddef>

// target needs 4 * ceil(length / 3) + 1 bytes; the text is NUL-terminated.
void base64_encode(const void* source, size_t length, char* target);
// Decodes up to the end, the first "=" or the first character outside the alphabet, writing at
// most capacity bytes; with terminate the last byte of the capacity stays free for a NUL that
// follows the data. Answers the bytes written.
size_t base64_decode(const char* text, size_t capacity, unsigned char* target, bool terminate);
size_t base64_decoded_length(const char* text);
