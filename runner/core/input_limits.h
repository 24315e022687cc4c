// Bounds on what a script's arguments or a file may make the runner build or walk. Scripts and
// files are outside input: without these, one call can ask for terabytes or recurse until the
// stack runs out. Each bound is a setting with a default; the start-up may change it from the
// game's options, and tests set it directly.
#pragma once

#include <cstdint>

struct SInputLimits {
    // The longest string a built-in builds from a count (repeats, padding, formatting).
    int64_t maxStringBytes = int64_t(1) << 30;
    // The largest file the file built-ins write or seek to.
    int64_t maxFileBytes = int64_t(2) << 30;
    // The total a zip extraction may write, and its ratio to the archive's own size.
    int64_t maxUnzipBytes = int64_t(1) << 30;
    int64_t maxUnzipRatio = 100;
    // How deep a JSON writer or reader nests arrays and structs before it refuses.
    int maxJsonDepth = 512;
    // The most mixer sources a script may ask the audio system to rebuild its voices over.
    int maxAudioChannels = 4096;
    // The largest HTTP response body a transfer keeps; a longer one fails the transfer.
    int64_t maxHttpResponseBytes = int64_t(64) << 20;
};

extern SInputLimits g_InputLimits;
