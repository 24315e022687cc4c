#pragma once
// The loader's diagnostic lines: release lines to the release console, debug lines to the debug
// console; a test can capture both instead.
#include <string>

void Run_ReleaseOutput(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Run_DebugOutput(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends every later line (release and debug) to `sink` instead; null restores the consoles.
void Run_CaptureConsole(std::string* sink);
