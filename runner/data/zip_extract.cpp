#include "runner/data/zip_extract.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"

namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr int kEndRecordSize = 22;
constexpr int kDirectoryEntrySize = 46;
constexpr int kLocalHeaderSize = 30;
constexpr int kMethodStored = 0;
constexpr int kMethodDeflated = 8;
constexpr int kMaxPath = 1023;

struct Archive {
    std::vector<uint8_t> bytes;

    bool Has(size_t at, size_t n) const { return at <= bytes.size() && n <= bytes.size() - at; }
    uint16_t U16(size_t at) const { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }
};

struct Entry {
    std::string name;
    int method = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t externalAttributes = 0;
    uint32_t localOffset = 0;
};

bool ReadArchive(const char* path, Archive* archive)
{
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        archive->bytes.insert(archive->bytes.end(), block, block + n);
    std::fclose(f);
    return true;
}

// The central directory: its entries, or false when the archive has none that can be read.
bool ReadDirectory(const Archive& a, std::vector<Entry>* entries)
{
    if (a.bytes.size() < size_t(kEndRecordSize)) return false;
    // The end record sits in the last 64 KiB plus its own size (a comment may follow it).
    size_t end = a.bytes.size() - kEndRecordSize;
    size_t stop = end > 0xFFFF ? end - 0xFFFF : 0;
    size_t at = end + 1;
    for (size_t i = end + 1; i-- > stop;)
        if (a.U32(i) == kEndOfDirectory) {
            at = i;
            break;
        }
    if (at > end) return false;
    unsigned count = a.U16(at + 10);
    size_t pos = a.U32(at + 16);
    for (unsigned i = 0; i < count; ++i) {
        if (!a.Has(pos, kDirectoryEntrySize) || a.U32(pos) != kDirectoryEntry) return false;
        Entry e;
        e.method = a.U16(pos + 10);
        e.crc = a.U32(pos + 16);
        e.compressedSize = a.U32(pos + 20);
        e.size = a.U32(pos + 24);
        size_t nameLength = a.U16(pos + 28), extra = a.U16(pos + 30), comment = a.U16(pos + 32);
        e.externalAttributes = a.U32(pos + 38);
        e.localOffset = a.U32(pos + 42);
        if (!a.Has(pos + kDirectoryEntrySize, nameLength)) return false;
        e.name.assign(reinterpret_cast<const char*>(&a.bytes[pos + kDirectoryEntrySize]), nameLength);
        entries->push_back(std::move(e));
        pos += kDirectoryEntrySize + nameLength + extra + comment;
    }
    return true;
}

// A name that would land outside the destination: absolute, or with a ".." component under
// either separator (the file layer turns "\" into "/" later).
bool LeavesFolder(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t sep = name.find_first_of("/\\", start);
        if (sep == std::string::npos) sep = name.size();
        if (name.compare(start, sep - start, "..") == 0 && sep - start == 2) return true;
        start = sep + 1;
    }
    return false;
}

// The entry's bytes, as many as arrived; false when its data cannot be found or is damaged.
bool ReadEntry(const Archive& a, const Entry& e, std::vector<uint8_t>* out)
{
    size_t at = e.localOffset;
    if (!a.Has(at, kLocalHeaderSize) || a.U32(at) != kLocalHeader) return false;
    size_t data = at + kLocalHeaderSize + a.U16(at + 26) + a.U16(at + 28);
    if (!a.Has(data, e.compressedSize)) return false;
    const uint8_t* src = &a.bytes[data];
    out->assign(e.size, 0);
    size_t got = 0;
    if (e.method == kMethodStored) {
        got = e.compressedSize < e.size ? e.compressedSize : e.size;
        std::memcpy(out->data(), src, got);
    } else if (e.method == kMethodDeflated) {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
        z.next_in = const_cast<Bytef*>(src);
        z.avail_in = e.compressedSize;
        z.next_out = out->data();
        z.avail_out = e.size;
        int rc = Z_OK;
        while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_FINISH);
        got = e.size - z.avail_out;
        inflateEnd(&z);
        // Bytes that do not inflate are damaged, not short: nothing of them is kept.
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR) return false;
    } else {
        return false;
    }
    if (got < e.size) {
        std::printf("read underflow detected\n");
        out->resize(got);
    }
    return true;
}

void StoreName(char* names, int slotLength, int i, const std::string& path)
{
    char* slot = names + size_t(i) * size_t(slotLength);
    size_t n = path.size() < size_t(slotLength - 2) ? path.size() : size_t(slotLength - 2);
    std::memcpy(slot, path.data(), n);
    slot[n] = 0;
}

}  // namespace

int Command_Unzip(const char* archivePath, const char* destFolder, int nameSlots, int slotLength, char* names)
{
    Archive archive;
    std::vector<Entry> entries;
    if (archivePath == nullptr || !ReadArchive(archivePath, &archive) || !ReadDirectory(archive, &entries)) {
        dbg_csol->Output("Unable to open %s for decompression\n", archivePath ? archivePath : "");
        return 0;
    }
    const std::string dest = destFolder ? destFolder : "";
    if (names == nullptr || slotLength < 2) nameSlots = 0;
    const int n = int(entries.size());
    for (int i = 0; i < n; ++i) {
        const Entry& e = entries[size_t(i)];
        std::string path = dest + "/" + e.name;
        if (path.size() > size_t(kMaxPath)) path.resize(kMaxPath);
        if (i < nameSlots) StoreName(names, slotLength, i, path);
        // Folders and empty files carry no bytes and are not created.
        if (e.size == 0 || LeavesFolder(e.name)) continue;
        if (e.size > kUnzipMaxEntryBytes) {
            dbg_csol->Output("UNZIP: entry %s is too large to unpack\n", e.name.c_str());
            continue;
        }
        std::vector<uint8_t> data;
        if (!ReadEntry(archive, e, &data)) {
            dbg_csol->Output("UNZIP: entry %s cannot be read\n", e.name.c_str());
            continue;
        }
        if (data.size() == e.size && crc32(0L, data.data(), uInt(data.size())) != e.crc) {
            // Damaged bytes are worse than none: the file is left as it was.
            dbg_csol->Output("UNZIP: entry %s is damaged\n", e.name.c_str());
            continue;
        }
        if (!LoadSave::WriteFile(path.c_str(), data.data(), int(data.size()))) {
            dbg_csol->Output("UNZIP: Failed to write compressed file entry :o\n");
            continue;
        }
        unsigned mode = (e.externalAttributes >> 16) & 0777;
        if (mode != 0) {
            std::string written = LoadSave::SaveFileName(path.c_str());
            if (!written.empty()) chmod(written.c_str(), mode);
        }
    }
    return n;
}
