/*
 * Builds an archive in memory and hands it back as one string of bytes. ZipArchive goes through
 * the entries once, adding header, name and data to one string and the matching record to another,
 * then joins the two and closes with the end record. Names are copied as given, without any check.
 * There is no state between calls.
 */
#pragma once
// A small zip writer for tests: stored or deflated entries with Unix modes, so a test can build
// exactly the archive it needs, hostile names included.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// Tests fill this by position, so the order of the fields must not change.
struct ZipTestEntry {
    std::string name;
    std::string data;
    unsigned mode = 0;  // Unix permission bits; 0 leaves the attributes empty
    bool deflate = true;
    // Counts only with a nonzero mode, since the file type is written together with it.
    bool symlink = false;  // a symbolic link to the path in data (with mode, made on Unix)
};

// Low byte first, as zip wants on any host: 0x0102 becomes 02 01. Higher bits are dropped.
inline void ZipPut16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
inline void ZipPut32(std::string& out, uint32_t v)
{
    ZipPut16(out, v & 0xFFFF);
    ZipPut16(out, v >> 16);
}

inline std::string ZipDeflate(const std::string& data)
{
    z_stream z{};
    // Negative window bits give raw deflate data without the zlib header and checksum, the form
    // zip entries hold.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so that one deflate call with Z_FINISH is enough. The string is cut
    // to the real length afterwards.
    std::string out(deflateBound(&z, uLong(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string ZipArchive(const std::vector<ZipTestEntry>& entries)
{
    std::string body, directory;
    for (const ZipTestEntry& e : entries) {
        // Empty data is stored even when deflate is asked for, so its packed size is 0.
        bool deflate = e.deflate && !e.data.empty();
        std::string packed = deflate ? ZipDeflate(e.data) : e.data;
        uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
        // Taken before the header is added, so the directory record points at its start.
        uint32_t offset = uint32_t(body.size());
        ZipPut32(body, 0x04034b50);
        ZipPut16(body, 20);
        ZipPut16(body, 0);
        ZipPut16(body, deflate ? 8 : 0);
        ZipPut32(body, 0);
        ZipPut32(body, crc);
        ZipPut32(body, uint32_t(packed.size()));
        ZipPut32(body, uint32_t(e.data.size()));
        ZipPut16(body, unsigned(e.name.size()));
        ZipPut16(body, 0);
        body += e.name;
        body += packed;

        ZipPut32(directory, 0x02014b50);
        ZipPut16(directory, e.mode ? (3u << 8) | 20 : 20);  // made on Unix when it carries a mode
        ZipPut16(directory, 20);
        ZipPut16(directory, 0);
        ZipPut16(directory, deflate ? 8 : 0);
        ZipPut32(directory, 0);
        ZipPut32(directory, crc);
        ZipPut32(directory, uint32_t(packed.size()));
        ZipPut32(directory, uint32_t(e.data.size()));
        ZipPut16(directory, unsigned(e.name.size()));
        ZipPut16(directory, 0);
        ZipPut16(directory, 0);
        ZipPut16(directory, 0);
        ZipPut16(directory, 0);
        // The upper 16 bits carry the Unix file type and mode: a plain file with 0755 becomes
        // 0100755, giving 0x81ED0000.
        ZipPut32(directory, e.mode ? ((e.symlink ? 0120000u : 0100000u) | e.mode) << 16 : 0);
        ZipPut32(directory, offset);
        directory += e.name;
    }
    std::string out = body + directory;
    ZipPut32(out, 0x06054b50);
    ZipPut16(out, 0);
    ZipPut16(out, 0);
    ZipPut16(out, unsigned(entries.size()));
    ZipPut16(out, unsigned(entries.size()));
    ZipPut32(out, uint32_t(directory.size()));
    // The directory follows the entries directly, so its offset is their total size.
    ZipPut32(out, uint32_t(body.size()));
    ZipPut16(out, 0);
    return out;
}
