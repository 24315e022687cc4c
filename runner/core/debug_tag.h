#pragma once
// Debug tags from the modules below the debugger link: short notes of what the game just did (a
// debug message, a texture flush) for an attached debugger's timeline. The debugger row installs
// where they go; until then nothing is formatted.

// Tag kinds, as the debugger groups them.
enum : int {
    kDebugTagMessage = 1,  // dialogs and debug messages
    kDebugTagGame = 2,  // restarts, saves, loads, room switches
    kDebugTagGraphics = 4,  // surfaces and textures
};

using DebugTagSinkFn = void (*)(int kind, const char* text);
extern DebugTagSinkFn g_pDebugTagSink;

// Formats the tag (at most 511 characters) and hands it to the sink.
void Debug_RaiseTag(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
