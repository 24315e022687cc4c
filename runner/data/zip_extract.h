#pragma once
// Unpacking a zip archive into a folder of the save area, keeping each file's Unix permission
// bits. Archives are outside input: an entry that names an absolute path or climbs out with ".."
// (either separator) is never written, and an entry whose bytes fail their checksum is not
// written either.

// Writes every file entry of the archive below destFolder and answers the number of entries, or
// 0 when the archive cannot be opened. The archive's total output is capped (g_InputLimits: the
// total, and the ratio to the archive's own size): at the entry that would pass the cap the
// extraction stops, and the answer is the number of entries before it. With nameSlots above 0, the output paths of the first
// nameSlots entries go into names (entry i at i * slotLength, at most slotLength - 2 characters
// and a terminating zero).
int Command_Unzip(const char* archivePath, const char* destFolder, int nameSlots, int slotLength, char* names);

// The largest entry unpacked; a bigger one is refused rather than allocated.
constexpr unsigned kUnzipMaxEntryBytes = 256u << 20;
