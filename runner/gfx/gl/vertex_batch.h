#pragma once
// The one dynamic vertex batch. Drawing code asks for room for n vertices of a primitive type,
// texture and layout and writes them in place; requests that agree and come with no state or
// shader change between them share one glDrawArrays. When no user shader is active the batch
// draws with one of 28 built-in programs chosen by layout, fog, alpha test and lights.
#include <cstdint>

struct GLSLShader;

enum ePrimType : int {
    ePrim_PointList = 1,
    ePrim_LineList = 2,
    ePrim_LineStrip = 3,
    ePrim_TriangleList = 4,
    ePrim_TriangleStrip = 5,
    ePrim_TriangleFan = 6,
};

// The built-in layouts: the format argument is the vertex size in bytes.
constexpr int kLayoutColour = 16;  // position, colour
constexpr int kLayoutTexture = 24;  // position, colour, texture coordinate
constexpr int kLayoutNormal = 36;  // position, normal, colour, texture coordinate

struct SVertex {  // layout 16
    float x, y, z;
    uint32_t colour;
};
struct SVertexTex {  // layout 24
    float x, y, z;
    uint32_t colour;
    float u, v;
};
struct SVertexNormal_Float {  // layout 36
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};

// Batch state.
extern uint8_t* SrcVerts;
extern int g_sizeSrcVerts;
extern int g_maxSrcVerts;
extern int g_LastPrimType;
extern void* g_pLastTexture;
extern int g_LastVertexFormat;
extern int g_LastVertexSize;
extern int g_CurrentVertexCount;
extern int g_LastBatchStart;
extern int g_MaxVertCount;
extern int g_TrianglesDrawn;
extern int g_numVertexBatches;

// Built-in program ids (-1: not built yet), by fog/alpha-test variant (and light group).
extern int g_SVS[4], g_SV[4], g_SVN[4], g_SVN_Lit[16];
// The id of a built-in program of one of those four sets, compiled on its first use; -1 when its
// sources do not build or `set` and `variant` name none.
int VertexBatch_Program(int* set, int variant);
// The textured programs' lean forms, by fog/alpha-test variant | kLeanWhite | kLeanCut; built
// on first use.
extern int g_SVLean[16];
// The textured program's forms that take a copy waiting in the view's target in with the draw
// (fused_copy.h), by the white form and the blend; built on first use.
extern int g_SVFused[8];

// Lean forms of a textured batch drawn by a built-in program, each drawing exactly the pixels
// the full form draws: every vertex white (the colour is not multiplied in); blending that
// cannot change a pixel left off; alpha-0 texels discarded instead of blended.
enum : int { kLeanWhite = 4, kLeanCut = 8, kLeanNoBlend = 16 };
struct Texture;
// The lean form for `count` vertices drawn with `texture` (as bound, null when unsure) under the
// render states GL holds.
int VertexBatch_LeanForm(const SVertexTex* vertices, int count, const Texture* texture);

class VertexBuffer {
public:
    VertexBuffer() = default;
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    bool Init(int format, int vertexCount, int flags);
    void UpdateFromBuffer(const void* data, int bytes);
    bool IsValid() const;
    void Lock() {}
    void Unlock() {}

    int m_format = 0;
    int m_vertexSize = 0;
    int m_vertexCount = 0;
    uint64_t m_word = 0;
    int m_flags = 0;  // 2: dynamic
    uint32_t* m_buffer = nullptr;  // holder of the GL buffer name
};

namespace Graphics {
void* AllocVerts(ePrimType prim, void* texture, int format, int count);
void FreeVerts(int count);
void Flush();
void DrawArrayFromVB(ePrimType prim, int count, int unused, int format, void* texture, VertexBuffer* vb);
// Draws at once, bypassing the batch; false when no program serves the layout.
bool DrawArrayEx(ePrimType prim, int count, void* vertices, int format);
inline int GetMaxDynamicVertexCount() { return 16384; }
inline int GetMaxDynamicVertexSpace() { return 0x90000; }
inline bool IsSupportedNativePrimtype(ePrimType) { return true; }
void ResetVBuffers();
// Kept so that every back end offers the same interface; this one needs none of them.
inline int GetFVF(int) { return 0; }
inline int AddVertexBuffer(int) { return 0; }
inline int VBLinkLast() { return 0; }
inline int VBUnLast() { return 0; }
inline int FVFSize(int) { return 0; }
inline int FindVBSpace(int) { return 0; }
}  // namespace Graphics

GLSLShader* StartShaderBlock(int format);
void EndShaderBlock();
// Switches off the attribute arrays the batches left on, before GL is used past them (the
// scene's end, a quad of the shell's own).
void VertexBatch_ArraysOff();
// A new context (or none) has every array off: the batch's note of them is dropped, no GL called.
void VertexBatch_ForgetArrays();
// Readies the built-in programs, which are compiled on first use rather than here.
void InitVertexBuilderResources();
void DeleteVertexBuilderResources();
inline void FreeVertexBuilderResources() {}
inline void FreeAllVertexData() {}
char* GenerateShaderVariation(int flags, const char* preamble, const char* common, const char* body, bool lit);
// Frees the batch storage (shut-down and tests); the next allocation grows it again.
void VertexBatch_FreeStorage();
