/*
 * Offers C-style file access on a file held whole in memory. fopen loads the bytes into the
 * stream's buffer, the read, write and seek functions share that buffer and one position, and
 * fclose sends a writable stream's bytes out in one go, so changes are lost unless the stream goes
 * through it. The position may lie past the end of the buffer: reads then find the end of the
 * file, and a write fills the gap.
 */
#include "runner/data/file_stream.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "runner/core/input_limits.h"
#include "runner/data/whole_file.h"

namespace LoadSave {

_VXFILE* fopen(const char* path, const char* mode)
{
    if (!path || !mode) return nullptr;
    // Appending loads the old bytes too, because the close writes the whole file and would
    // otherwise drop them.
    const bool read = std::strchr(mode, 'r') || std::strchr(mode, 'a');
    const bool writable = std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+');
    int length = 0;
    uint8_t* data = nullptr;
    // "rw" keeps the file's bytes: only a mode without "r" and "a" starts empty.
    if (read) {
        data = ReadBundleFile(path, &length);
        if (!data) data = ReadSaveFile(path, &length);
    }
    // Only a read-only mode fails on a missing file. Unlike in C, "r+" then gives an empty
    // writable stream.
    if (!data && !writable) return nullptr;
    auto* f = new _VXFILE;
    f->text = std::strchr(mode, 't') != nullptr;
    if (data) {
        f->buffer.assign(data, data + length);
        std::free(data);
        // A UTF-8 byte order mark is stepped over but stays in the buffer, so a write back keeps
        // it.
        if (f->text && length > 2 && f->buffer[0] == 0xEF && f->buffer[1] == 0xBB && f->buffer[2] == 0xBF)
            f->position = 3;
        if (std::strchr(mode, 'a')) f->position = static_cast<int64_t>(f->buffer.size());
    }
    if (writable) {
        f->path = path;
        f->writeBack = true;
    }
    return f;
}

bool fclose(_VXFILE* file)
{
    if (!file) return false;
    bool ok = true;
    // Saved through the save mapping: a stream opened on one of the game's own files goes to
    // the save area under the same name.
    if (file->writeBack && !file->path.empty())
        ok = WriteFile(file->path.c_str(), file->buffer.data(), static_cast<int>(file->buffer.size()));
    // Freed even when the write failed, so the pointer must not be used again whatever the call
    // returns.
    delete file;
    return ok;
}

int64_t ftell(const _VXFILE* file) { return file ? file->position : 0; }

int64_t fseek(_VXFILE* file, int64_t offset, int origin)
{
    if (!file) return 0;
    // In a 10-byte file, origin 2 with offset -4 leads to 6, and with offset -20 to 0. An origin
    // other than 0, 1 or 2 leaves the position alone.
    int64_t base = origin == 0   ? 0
                   : origin == 1 ? file->position
                   : origin == 2 ? static_cast<int64_t>(file->buffer.size())
                                 : -1;
    if (base < 0) return file->position;
    int64_t to = base + offset;
    file->position = to < 0 ? 0 : to;
    return file->position;
}

bool vxfeof(const _VXFILE* file) { return !file || file->position >= static_cast<int64_t>(file->buffer.size()); }

bool vxfeoln(const _VXFILE* file)
{
    if (vxfeof(file)) return true;
    uint8_t c = file->buffer[static_cast<size_t>(file->position)];
    return c == '\r' || c == '\n';
}

int fgetc(_VXFILE* file)
{
    if (!file) return -1;
    if (vxfeof(file)) {
        ++file->position;
        return -1;
    }
    // Bytes from 0x80 up come back negative, for example 0xE9 as -23.
    return static_cast<signed char>(file->buffer[static_cast<size_t>(file->position++)]);
}

// Returns the number of bytes passed over, leading blanks included: "  12.5 x" gives 12.5 and
// returns 6. Where no number follows, the value is 0 and only the blanks are passed.
int freadreal(_VXFILE* file, double* value)
{
    if (value) *value = 0;
    if (!file) return 0;
    int64_t start = file->position;
    const int64_t size = static_cast<int64_t>(file->buffer.size());
    while (file->position < size && std::isspace(file->buffer[static_cast<size_t>(file->position)])) ++file->position;
    if (file->position < size) {
        // strtod needs a terminated text: convert a copy of the rest.
        std::string rest(file->buffer.begin() + file->position, file->buffer.end());
        char* end = nullptr;
        double v = std::strtod(rest.c_str(), &end);
        file->position += end - rest.c_str();
        if (value) *value = v;
    }
    return static_cast<int>(file->position - start);
}

size_t fread(void* bytes, size_t size, size_t count, _VXFILE* file)
{
    if (!file || !bytes || size == 0 || vxfeof(file)) return 0;
    size_t left = file->buffer.size() - static_cast<size_t>(file->position);
    // Whole items only: with 10 bytes left, size 4 and count 5, two items are copied and 2 bytes
    // stay unread. Dividing also avoids an overflow of size * count.
    size_t n = count < left / size ? count : left / size;
    std::memcpy(bytes, file->buffer.data() + file->position, n * size);
    file->position += static_cast<int64_t>(n * size);
    return n;
}

size_t fwrite(const void* bytes, size_t size, size_t count, _VXFILE* file)
{
    if (!file || !bytes || size == 0) return 0;
    // A seek may go anywhere, but the file may not grow past the bound: the write is refused
    // whole, and the stream keeps what it held.
    if (count > static_cast<size_t>(LoadSave::MaxFileBytes()) / size) return 0;
    // Cannot overflow, because the check above has bounded count by a division.
    size_t n = size * count;
    if (file->position > LoadSave::MaxFileBytes() - static_cast<int64_t>(n)) return 0;
    size_t end = static_cast<size_t>(file->position) + n;
    // The growth fills any gap with zeros: 2 bytes written at position 6 of a 4-byte buffer make
    // it 8 long, with bytes 4 and 5 zero.
    if (end > file->buffer.size()) file->buffer.resize(end);
    std::memcpy(file->buffer.data() + file->position, bytes, n);
    file->position = static_cast<int64_t>(end);
    return count;
}

int64_t MaxFileBytes()
{
    // Whole files are written with a 32-bit length.
    return g_InputLimits.maxFileBytes < INT32_MAX ? g_InputLimits.maxFileBytes : INT32_MAX;
}

int fputs(_VXFILE* file, const char* text)
{
    if (!file || !text || !*text) return 0;
    std::string out;
    for (const char* p = text; *p; ++p) {
        // "a\nb\r\n" becomes "a\r\nb\r\n", 6 bytes. The test for the first character keeps p[-1]
        // from reading before the text.
        if (*p == '\n' && (p == text || p[-1] != '\r')) out += '\r';
        out += *p;
    }
    if (fwrite(out.data(), 1, out.size(), file) != out.size()) return -1;
    return static_cast<int>(out.size());
}

}  // namespace LoadSave
