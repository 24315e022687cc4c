/*
 * Builds a chunk's bytes by appending, and keeps a list of words whose values depend on the final
 * file layout. Such a word is written as zero and paired with a fixup naming its position and
 * target; whoever lays out the file reads the list and fills the words in.
 */
#include "tools/gamedata/chunk_body.h"

#include <cstring>

namespace gamedata {

uint32_t ChunkBody::U32(uint32_t v)
{
    uint32_t at = Size();
    // Shifting sets the byte order, whatever the host's own is.
    for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(v >> (8 * i)));
    return at;
}

uint32_t ChunkBody::F32(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return U32(u);
}

uint32_t ChunkBody::U16(uint16_t v)
{
    uint32_t at = Size();
    m_bytes.push_back(uint8_t(v));
    m_bytes.push_back(uint8_t(v >> 8));
    return at;
}

uint32_t ChunkBody::Raw(const void* data, size_t n)
{
    uint32_t at = Size();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + n);
    return at;
}

uint32_t ChunkBody::Zeros(size_t n)
{
    uint32_t at = Size();
    m_bytes.resize(m_bytes.size() + n, 0);
    return at;
}

void ChunkBody::Align4()
{
    while (m_bytes.size() % 4) m_bytes.push_back(0);
}

void ChunkBody::PutU32(uint32_t pos, uint32_t v)
{
    // Overwrites existing bytes and does not grow the body; at() throws past the end.
    for (int i = 0; i < 4; ++i) m_bytes.at(pos + i) = uint8_t(v >> (8 * i));
}

uint32_t ChunkBody::GetU32(uint32_t pos) const
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(m_bytes.at(pos + i)) << (8 * i);
    return v;
}

uint32_t ChunkBody::StringRef(std::string_view text)
{
    uint32_t at = U32(0);
    SetStringRef(at, text);
    return at;
}

uint32_t ChunkBody::LocalRef(uint32_t pos)
{
    uint32_t at = U32(0);
    SetLocalRef(at, pos);
    return at;
}

uint32_t ChunkBody::ChunkRef(const ChunkBody* other, uint32_t pos)
{
    uint32_t at = U32(0);
    // Keeps the pointer, so the other body must stay in place until the fixups are resolved.
    m_fixups.push_back(Fixup{Fixup::Chunk, at, pos, other, {}});
    return at;
}

void ChunkBody::SetLocalRef(uint32_t at, uint32_t pos)
{
    m_fixups.push_back(Fixup{Fixup::Local, at, pos, nullptr, {}});
}

void ChunkBody::SetStringRef(uint32_t at, std::string_view text)
{
    // Stores its own copy, so the caller's text may go away.
    m_fixups.push_back(Fixup{Fixup::String, at, 0, nullptr, std::string(text)});
}

uint32_t ChunkBody::BeginList(uint32_t count)
{
    // In an empty body a count of 3 returns 4, and the next append lands at 16.
    U32(count);
    uint32_t first = Size();
    Zeros(size_t(count) * 4);
    return first;
}

uint32_t TagFromText(std::string_view text)
{
    if (text.size() != 4) return 0;
    // The first character is the lowest byte: "BGND" gives 0x444e4742, which U32 writes back in
    // reading order.
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

std::string TagText(uint32_t tag)
{
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[i] = char((tag >> (8 * i)) & 0xff);
    return s;
}

}  // namespace gamedata
