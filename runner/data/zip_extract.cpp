#include "runner/data/zip_extract.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/input_limits.h"
#include "runner/data/sandbox.h"
#include "runner/data/whole_file.h"
#include "runner/data/zip_library.h"

namespace {

constexpr int kMaxEntryPath = 1023;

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

// The entry's bytes, as many as arrived; false when the entry cannot be opened or its bytes are
// damaged (the library checks each entry's checksum as it reads it to the end).
bool ReadEntry(const ZipLibrary& zip, zip_t* archive, zip_uint64_t index, zip_uint64_t size, std::vector<uint8_t>* out)
{
    zip_file_t* file = zip.fopen_index(archive, index, 0);
    if (!file) return false;
    out->assign(size, 0);
    zip_uint64_t got = 0;
    bool damaged = false;
    while (got < size) {
        zip_int64_t n = zip.fread(file, out->data() + got, size - got);
        if (n < 0) {
            damaged = true;
            break;
        }
        if (n == 0) break;
        if (zip_uint64_t(n) < size - got) std::printf("read underflow detected\n");
        got += zip_uint64_t(n);
    }
    zip.fclose(file);
    out->resize(got);
    return !damaged;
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
    int error = 0;
    const ZipLibrary* zip = Zip_Library();
    zip_t* archive = archivePath && zip ? zip->open(archivePath, 0, &error) : nullptr;
    if (!archive) {
        dbg_csol->Output("Unable to open %s for decompression\n", archivePath ? archivePath : "");
        return 0;
    }
    const std::string dest = destFolder ? destFolder : "";
    if (names == nullptr || slotLength < 2) nameSlots = 0;
    // What the whole archive may unpack to: a few bytes of archive can claim gigabytes.
    struct stat archiveStat;
    const int64_t archiveBytes = stat(archivePath, &archiveStat) == 0 ? int64_t(archiveStat.st_size) : 0;
    const int64_t ratioCap = archiveBytes > INT64_MAX / std::max<int64_t>(g_InputLimits.maxUnzipRatio, 1)
                                 ? INT64_MAX
                                 : archiveBytes * std::max<int64_t>(g_InputLimits.maxUnzipRatio, 1);
    const int64_t cap = std::min(g_InputLimits.maxUnzipBytes, ratioCap);
    int64_t total = 0;
    const zip_int64_t count = zip->get_num_entries(archive, 0);
    const int n = count > 0 ? int(count) : 0;
    for (int i = 0; i < n; ++i) {
        const char* entryName = zip->get_name(archive, zip_uint64_t(i), ZIP_FL_UNCHANGED);
        const std::string name = entryName ? entryName : "";
        std::string path = dest + "/" + name;
        if (path.size() > size_t(kMaxEntryPath)) path.resize(kMaxEntryPath);
        if (i < nameSlots) StoreName(names, slotLength, i, path);
        zip_stat_t st;
        zip->stat_init(&st);
        if (zip->stat_index(archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) continue;
        // Folders and empty files carry no bytes and are not created.
        if (st.size == 0 || LeavesFolder(name)) continue;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        const bool attributed =
            zip->file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) == 0;
        // A link's bytes are the path it names: written out they would be a file of that text,
        // with the link's open mode, and no link is made in the save area either.
        if (attributed && system == ZIP_OPSYS_UNIX && S_ISLNK((attributes >> 16) & S_IFMT)) {
            dbg_csol->Output("UNZIP: entry %s is a symbolic link and is skipped\n", name.c_str());
            continue;
        }
        if (st.size > kUnzipMaxEntryBytes) {
            dbg_csol->Output("UNZIP: entry %s is too large to unpack\n", name.c_str());
            continue;
        }
        if (int64_t(st.size) > cap - total) {
            // Nothing past the cap is read or written; what came before it stays.
            dbg_csol->Output("UNZIP: %s unpacks to more than %lld bytes; extraction stopped at entry %s\n", archivePath,
                             static_cast<long long>(cap), name.c_str());
            zip->discard(archive);
            return i;
        }
        total += int64_t(st.size);
        std::vector<uint8_t> data;
        if (!ReadEntry(*zip, archive, zip_uint64_t(i), st.size, &data)) {
            // Damaged bytes are worse than none: the file is left as it was.
            dbg_csol->Output("UNZIP: entry %s cannot be read\n", name.c_str());
            continue;
        }
        if (!LoadSave::WriteFile(path.c_str(), data.data(), int(data.size()))) {
            dbg_csol->Output("UNZIP: Failed to write compressed file entry :o\n");
            continue;
        }
        if (attributed) {
            unsigned mode = (attributes >> 16) & 0777;
            if (mode != 0) {
                std::string written = LoadSave::SaveFileName(path.c_str());
                if (!written.empty()) chmod(written.c_str(), mode);
            }
        }
    }
    zip->discard(archive);
    return n;
}
