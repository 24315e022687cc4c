#pragma once
// An open file of the file layer: the whole file in memory, written back whole on close, so a
// stream never touches the disk between open and close.
#include <cstdint>
#include <string>
#include <vector>

struct _VXFILE {
    std::vector<uint8_t> buffer;  // the used bytes of the file
    int64_t position = 0;
    bool text = false;
    std::string path;  // where the bytes go on close; empty for a read-only stream
    bool writeBack = false;
};

namespace LoadSave {
_VXFILE* fopen(const char* path, const char* mode);
// Writes a writable stream back and frees it; false when the write failed.
bool fclose(_VXFILE* file);
int64_t ftell(const _VXFILE* file);
int64_t fseek(_VXFILE* file, int64_t offset, int origin);
bool vxfeof(const _VXFILE* file);
bool vxfeoln(const _VXFILE* file);
int fgetc(_VXFILE* file);
int freadreal(_VXFILE* file, double* value);
size_t fread(void* bytes, size_t size, size_t count, _VXFILE* file);
// Writes at the position, growing the file; 0 when the file would grow past MaxFileBytes().
size_t fwrite(const void* bytes, size_t size, size_t count, _VXFILE* file);
// Writes the text with every "\n" not after a "\r" as "\r\n"; returns the bytes written, or -1
// when the file would grow past its bound (nothing is written then).
int fputs(_VXFILE* file, const char* text);
// The largest file a stream may hold: the input limits' bound, at most what fits 32 bits.
int64_t MaxFileBytes();
}  // namespace LoadSave
