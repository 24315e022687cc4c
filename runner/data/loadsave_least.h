#pragma once
// The least form of the file layer that the buffers load and save through: whole files at the
// names exactly as given. The file sandbox replaces it and maps the names into the save area
// and the game's own files.
#include <cstdint>

namespace LoadSave {

bool SaveFileExists(const char* name);
bool BundleFileExists(const char* name);
// A new block (memory manager) one byte longer than the file, the extra byte 0, or null.
uint8_t* ReadSaveFile(const char* name, int* length);
uint8_t* ReadBundleFile(const char* name, int* length);
// True when the file could be opened for writing.
bool WriteFile(const char* name, const void* data, int length, void* request = nullptr);

}  // namespace LoadSave
