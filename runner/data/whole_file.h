#pragma once
// Whole-file reads and writes through the sandbox. Blocks come from malloc, one byte longer than
// the file with that byte 0; the caller frees them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace LoadSave {
bool SaveFileExists(const char* name);
bool BundleFileExists(const char* name);
// The mapped name of a file that is there, as _GetSaveFileName and _GetBundleFileName store it
// (at most size - 1 bytes and a terminator), from one mapping; false, storing nothing, when the
// file is not there.
bool ExistingSaveFileName(char* destination, int size, const char* name);
bool ExistingBundleFileName(char* destination, int size, const char* name);
uint8_t* ReadSaveFile(const char* name, int* length);
uint8_t* ReadBundleFile(const char* name, int* length);
uint8_t* _ReadFile(const char* path, int* length);
// At most `most` bytes of a regular file from `offset`, clamped to its last byte as a buffer copy's
// source is: what a bounded read asks for costs no more than that, whatever the file's size.
// Null for a missing or empty file, or one that is not a regular file (a folder, a pipe).
uint8_t* ReadSaveFilePart(const char* name, int64_t offset, int64_t most, int* length);
uint8_t* ReadBundleFilePart(const char* name, int64_t offset, int64_t most, int* length);
uint8_t* _ReadFilePart(const char* path, int64_t offset, int64_t most, int* length);
bool WriteFile(const char* name, const void* data, int length, int request = 0);
// Writes the whole file beside the path and renames it over the path, so the old file stays
// whole until the new one is complete.
bool _WriteFile(const char* path, const void* data, int length);
bool RemoveSaveFile(const char* name);

// The two halves of _WriteFile: the temporary file it writes beside the path (its name in
// temp), and the rename that commits it, after which the folder is synced.
int _OpenTemp(const std::string& path, std::string* temp);
bool _WriteTemp(const std::string& path, const void* data, int length, std::string* temp);
bool _CommitTemp(const std::string& temp, const std::string& path);
}  // namespace LoadSave

void EnsureDirectoryIsCreated(const char* path);
bool ForceDirectories(const std::string& folder);
