#pragma once
// Small text and platform utilities shared across the runner.
#include <cstdint>

// Digits of value in base (2 to 36, lower-case); the empty text for any other base.
char* _itoa(int value, char* buffer, int base);
// ASCII letters only; bytes above 127 stay as they are.
char* strlwr(char* text);
char* strupr(char* text);
// New blocks from the memory manager that the caller frees.
uint16_t* ASCIIToUnicode(const char* text);
char* UnicodeToASCII(const uint16_t* text);
bool IsBigEndian();
