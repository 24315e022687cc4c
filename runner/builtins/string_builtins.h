#pragma once
// The string built-ins. Their names sit inside the maths routine's run of registrations, between
// string_format and point_distance, so that routine calls InitStringFunctions at that point.
#include <cstdint>

void InitStringFunctions();
// The compiled-code entry of string_byte_at.
int32_t VXKVL_StringByteAt(const char* text, int index);
