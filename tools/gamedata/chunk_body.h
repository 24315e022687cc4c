#pragma once
// One chunk body under construction: little-endian bytes plus the places that will hold file
// offsets (to a string, to a spot in this chunk or in another) once the file is laid out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gamedata {

class ChunkBody {
public:
    explicit ChunkBody(uint32_t tag) : m_tag(tag) {}

    uint32_t Tag() const { return m_tag; }
    uint32_t Size() const { return uint32_t(m_bytes.size()); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t>& MutableBytes() { return m_bytes; }

    // Each append returns the body position it wrote at.
    uint32_t U32(uint32_t v);
    uint32_t I32(int32_t v) { return U32(uint32_t(v)); }
    uint32_t F32(float v);
    uint32_t U16(uint16_t v);
    uint32_t Raw(const void* data, size_t n);
    uint32_t Zeros(size_t n);
    void Align4();
    void PutU32(uint32_t pos, uint32_t v);
    uint32_t GetU32(uint32_t pos) const;

    // A word that will hold the file offset of the text (a pooled string field).
    uint32_t StringRef(std::string_view text);
    // A word that will hold the file offset of `pos` in this body.
    uint32_t LocalRef(uint32_t pos);
    // A word that will hold the file offset of `pos` in another body of the same file.
    uint32_t ChunkRef(const ChunkBody* other, uint32_t pos);
    // Turns an already written word into a reference.
    void SetLocalRef(uint32_t at, uint32_t pos);
    void SetStringRef(uint32_t at, std::string_view text);

    // A list {count, count offsets}: returns the position of the first offset word; fill each
    // with SetLocalRef (or leave 0 for an empty slot).
    uint32_t BeginList(uint32_t count);
    void SetListEntry(uint32_t firstOffsetPos, uint32_t index, uint32_t pos)
    {
        SetLocalRef(firstOffsetPos + 4 * index, pos);
    }

    struct Fixup {
        enum Kind { String, Local, Chunk } kind;
        uint32_t at;
        uint32_t pos;
        const ChunkBody* other;
        std::string text;
    };
    const std::vector<Fixup>& Fixups() const { return m_fixups; }

private:
    uint32_t m_tag;
    std::vector<uint8_t> m_bytes;
    std::vector<Fixup> m_fixups;
};

constexpr uint32_t Tag(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}
uint32_t TagFromText(std::string_view text);  // 0 unless exactly four characters
std::string TagText(uint32_t tag);

}  // namespace gamedata
