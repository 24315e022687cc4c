#pragma once
// The runner's growable in-memory byte stream: typed little-endian fields behind one cursor,
// zlib sub-streams and a hexadecimal text form. Data-structure text forms and the stream-based
// asset loaders travel through it.
#include <cstdint>

class CStream {
public:
    explicit CStream(int n = 0);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    // Ownership. A borrowed stream never frees or grows the block by itself.
    void Clear();
    void Free();
    void LoadFromMemory(void* block, int64_t n);
    void SaveToFile(const char* path) const;
    // The whole file from byte skip on, from the save area or else the game's own files; a
    // missing file leaves the stream empty. The position is kept. Defined in runner/data, beside
    // the file layer it reads through.
    void LoadFromFile(const char* name, int skip = 0);

    // Cursor and raw bytes.
    uint8_t* GetMemory() const { return m_pData; }
    int GetSize() const { return (int)m_Size; }
    int GetPosition() const { return (int)m_Position; }
    void SetPosition(int64_t n) { m_Position = n; }
    int64_t Seek(int64_t offset, int origin);
    int64_t Remaining() const { return m_Position < m_Size ? m_Size - m_Position : 0; }
    bool IsBorrowed() const { return m_ReadOnly; }

    int64_t Read(void* dst, int64_t n);
    int64_t ReadBuffer(void* dst, int64_t n) { return Read(dst, n); }
    int64_t Write(const void* src, int64_t n);
    int64_t WriteBuffer(const void* src, int64_t n) { return Write(src, n); }
    int64_t _AllocExtraSpace(int64_t n);
    int64_t CopyFrom(CStream* source, int64_t n, bool borrow = false);

    // Typed reads. A field that is cut off by the end reads as 0 and consumes what remains.
    int32_t ReadInteger();
    int64_t ReadInteger64();
    double ReadReal();
    bool ReadBoolean();
    // The caller owns the text (free with VXFree); a length of 0 gives null.
    void ReadString(char** out);
    char* ReadString();
    CStream* ReadStream();
    CStream* ReadCompressedStream();
    int64_t SkipCompressedStream();

    // Typed writes.
    void WriteInteger(int32_t v);
    void WriteInteger64(int64_t v);
    void WriteReal(double v);
    void WriteBoolean(bool v);
    void WriteString(const char* text);
    void WriteCompressedStream(CStream* source);

    // Hexadecimal text: the caller owns the result of ConvertToString (free with VXFree).
    void ConvertToString(char** out) const;
    void ConvertFromString(const char* text);

    static char IntToHex(int n) { return "0123456789ABCDEF"[n & 0x0F]; }
    static int Hex2Int(int c) { return (c & 0x40) ? (c & 0x0F) + 9 : (c & 0x0F); }
    static bool isHexdigit(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

    // Kept for the loaders' sake; these forms carry nothing in this runner.
    void WriteStream(CStream*) {}
    void Encrypt(int, int, int) {}
    void Encrypt2(int, int, int) {}
    int CheckSum() const { return 0; }

private:
    bool Reserve(int64_t k);
    bool Take(void* dst, int64_t n);

    bool m_ReadOnly = false;
    int64_t m_Size = 0;
    int64_t m_Position = 0;
    uint8_t* m_pData = nullptr;
};

// zlib streams (with header and trailer) from the source's position into the destination.
int ZDecompressStream(CStream* source, CStream* destination);
int ZCompressStream(CStream* source, CStream* destination, int level);
