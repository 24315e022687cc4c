#pragma once
// User vertex formats: the layouts of a script's own vertex data, element by element, and their
// registry by handle. A handle has bit 0x1000000 set, so that every vertex-format argument can
// tell a user format from the built-in layouts 16, 24 and 36.
#include <cstdint>

constexpr int kVertexFormatFlag = 0x1000000;
constexpr int kVertexFormatBuckets = 128;

enum vxVertexType : int {
    eVT_Float1 = 1,
    eVT_Float2 = 2,
    eVT_Float3 = 3,
    eVT_Float4 = 4,
    eVT_Colour = 5,
    eVT_UByte4 = 6,
};

enum vxVertexUsage : int {
    eVU_Position = 1,
    eVU_Colour = 2,
    eVU_Normal = 3,
    eVU_TexCoord = 4,
};

struct VertexElement {
    int offset;
    int type;
    int usage;  // 1 position, 2 colour, 3 normal, 4 texture coordinate, 7-14 custom
    unsigned bit;
};
struct NativeVertexElement {
    int glType;
    int components;
    bool normalised;
    int usageIndex;  // earlier elements of the same usage
};

struct VertexFormat {
    int handle = 0;
    int count = 0;
    VertexElement* elements = nullptr;
    NativeVertexElement* native = nullptr;
    unsigned bits = 0;
    int byteSize = 0;  // the stride
    unsigned usageMask = 0;

    VertexFormat() = default;
    ~VertexFormat();
    VertexFormat(const VertexFormat&) = delete;
    VertexFormat& operator=(const VertexFormat&) = delete;

    void Add(int type, int usage, unsigned bit);
    // Reverses the bytes of every 4-byte word of every element of a run of vertices; with wrap
    // the positions go round a buffer of `bufferSize` bytes.
    void EndianSwapBuffer(unsigned char* data, int vertexCount, int offset, int bufferSize, bool wrap) const;

    static int GetTypeSize(int type);
    static int GetNumElementsInType(int type);
    static int GetElementSizeInType(int type);
};

VertexFormat* GetVertexFormat(int handle);
bool VertexFormatExists(int handle);
void CreateNativeVertexFormat(VertexFormat* f);
void FreeVertexFormat(VertexFormat* f);
// Registers the format (which the registry then owns) under the next handle.
VertexFormat* AddVertexFormat(VertexFormat* f);
// Draws a pending batch first, since it may use the format; then unregisters and destroys it.
void DeleteVertexFormat(VertexFormat* f);
int VertexFormat_Count();
// The one-entry lookup cache, for tests: the format last looked up, or null.
const VertexFormat* VertexFormat_Cached();
// At shut-down: every format freed, the cache cleared. Handles keep counting up.
void FINALIZE_VertexFormats();
