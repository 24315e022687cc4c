#pragma once
// The input limits a game may set in its options.ini (section "Limits"): the largest file the
// file built-ins write, and the total and ratio a zip extraction may unpack to. Read once at
// start-up; a key that is missing or not a positive whole number leaves its default.
class IniFile;

void InputLimits_Setup(IniFile* ini);
