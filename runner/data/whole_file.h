#pragma once
// Whole-file reads and writes through the sandbox. Blocks come from malloc, one byte longer than
// the file with that byte 0; the caller frees them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace LoadSave {
bool SaveFileExists(const char* name);
bool BundleFileExists(const char* name);
uint8_t* ReadSaveFile(const char* name, int* length);
uint8_t* ReadBundleFile(const char* name, int* length);
uint8_t* _ReadFile(const char* path, int* length);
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
