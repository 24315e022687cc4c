#pragma once
// Where the loader's diagnostic lines go until the runner's consoles are wired in: the release
// lines to standard output, the debug lines nowhere; a test can capture both.
#include <string>

void Run_ReleaseOutput(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Run_DebugOutput(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Appends every later line (release and debug) to `sink` instead; null restores the default.
void Run_CaptureConsole(std::string* sink);
