// The user shader table: one record per entry of the game data's SHDR chunk, addressed by scripts
// through its index. Texts stay in place in the game data.
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/game_data_checks.h"
#include "runner/core/memory.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/shader_manager.h"

// Reads shader records out of the game data, checks their offsets and texts, and tables each as a
// Shader that points back into that data, which must therefore outlive the table. A record is
// compiled at once if the graphics state is known, and otherwise waits for
// Shader_CompileUserShaders; compileTried keeps it from being built twice by that route. A
// successful build stores the program slot in the record and caches the places of the built-in
// uniforms. A shader that fails to compile stays in the table with an error text, while malformed
// data ends the load.
Shader** g_ShaderArray = nullptr;
int g_ShaderTotal = 0;

namespace {

// Copied bytewise because p need not be aligned for a 32-bit read; the value is taken in the
// machine's own byte order.
uint32_t Word(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The words of one record, checked against the file when the loader has installed its checks.
bool RecordWords(const uint8_t* base, uint32_t offset, uint32_t words, const char* what)
{
    return !g_pGameDataChecks || g_pGameDataChecks->record(offset, size_t(words) * 4, what);
}

// Offset 0 stands for an absent text and passes; Text turns it into null.
bool TextOk(uint32_t offset, const char* what)
{
    return !offset || !g_pGameDataChecks || g_pGameDataChecks->string(offset, what);
}

const char* Text(const uint8_t* base, uint32_t offset)
{
    return offset ? reinterpret_cast<const char*>(base + offset) : nullptr;
}

// The result is false in each case, so a caller can report and return in one statement.
bool Fail(const char* fmt, uint32_t a, uint32_t b = 0)
{
    if (g_pGameDataChecks) g_pGameDataChecks->fail(fmt, a, b);
    return false;
}

// Compiles one record where a context exists; without one the record waits, tabled and sound.
void BuildIfContext(Shader* s)
{
    // compileTried stays false on this way out, which is what lets Shader_CompileUserShaders pick
    // the record up later.
    if (g_UsingGL2 < 0) return;
    s->compileTried = true;
    if (Shader_Load(s)) return;
    // No text was set, as when a source is missing or empty or GL 2 is not available. A fixed one
    // is stored so that a failed shader has an error to show.
    if (!s->error) {
        dbg_csol->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                         s->name ? s->name : "");
        s->error = VXStrDup("Invalid shader");
    } else {
        dbg_csol->Output("Shader \"%s\" could not be built; the built-in shaders draw in its place\n",
                         s->name ? s->name : "");
    }
}

}  // namespace

// Frees the records and their name arrays but not the texts, which belong to the game data.
// Pointers to the active and the wanted shader are cleared so that neither is left dangling. The
// array itself is kept for AddShader to resize.
void Shader_FreeUserShaders()
{
    for (int i = 0; i < g_ShaderTotal; ++i) {
        Shader* s = g_ShaderArray[i];
        if (!s) continue;
        if (g_ActiveUserShader == s) g_ActiveUserShader = nullptr;
        if (g_NextActiveUserShader == s) g_NextActiveUserShader = nullptr;
        VXFree(s->attributeNames);
        VXStrFree(s->error);
        delete s;
        g_ShaderArray[i] = nullptr;
    }
    g_ShaderTotal = 0;
}

// The name array is copied, so the caller may free its own, but the strings and data blocks are
// only pointed at. Of the six extra pointers, the first four come with lengths and the last two go
// to extraData2.
Shader* AddShader(const char* name, uint32_t type, const char* const sources[8], const void* const extra[6],
                  const uint32_t lengths[4], int attributeCount, const char* const* attributeNames)
{
    g_ShaderArray = static_cast<Shader**>(VXRealloc(g_ShaderArray, sizeof(Shader*) * size_t(g_ShaderTotal + 1)));
    Shader* s = new Shader;
    s->name = name;
    s->type = type;
    for (int i = 0; i < 8; ++i) s->sources[i] = sources[i];
    for (int i = 0; i < 4; ++i) {
        s->extraData[i] = extra[i];
        s->extraLength[i] = lengths[i];
    }
    s->extraData2[0] = extra[4];
    s->extraData2[1] = extra[5];
    s->attributeCount = attributeCount;
    s->attributeNames =
        static_cast<const char**>(VXAlloc(sizeof(const char*) * size_t(attributeCount > 0 ? attributeCount : 1)));
    for (int i = 0; i < attributeCount; ++i) s->attributeNames[i] = attributeNames[i];
    s->index = g_ShaderTotal;
    g_ShaderArray[g_ShaderTotal++] = s;
    return s;
}

// Replaces the whole table. On malformed data it returns false and leaves the records read so far
// in place; a compile failure does not count as one.
bool Shader_Load(uint8_t* body, uint32_t size, uint8_t* base)
{
    Shader_FreeUserShaders();
    if (size < 4) return true;
    uint32_t n = Word(body);
    // The product is taken in 64 bits: in 32 bits a count of 0x40000000 times 4 would wrap to 0
    // and pass. The 4 bytes taken off are the count itself.
    if (uint64_t(n) * 4 > size - 4)
        return Fail("bad game data: SHDR chunk lists %u shaders but holds %u bytes", n, size);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t at = Word(body + 4 + 4 * i);
        if (!at) continue;
        // The fixed part is 11 words: name at 0, type at 4, eight source offsets from 8 to 39 and
        // the attribute count at 40. It must be checked before any of them is read.
        if (!RecordWords(base, at, 11, "shader record")) return false;
        const uint8_t* r = base + at;
        uint32_t type = Word(r + 4);
        uint32_t attributes = Word(r + 40);
        // The extended part follows the attribute names; ask for all of it at once.
        bool extended = type & 0x80000000u;
        // The limit also keeps the word and byte sums below from wrapping.
        if (attributes > 0xFFFF)
            return Fail("bad game data: shader record at offset %u lists %u attributes", at, attributes);
        if (!RecordWords(base, at, 11 + attributes + (extended ? 1 : 0), "shader attributes")) return false;
        const char* sources[8];
        for (int k = 0; k < 8; ++k) {
            uint32_t off = Word(r + 8 + 4 * k);
            if (!TextOk(off, "shader source")) return false;
            sources[k] = Text(base, off);
        }
        uint32_t nameAt = Word(r);
        if (!TextOk(nameAt, "shader name")) return false;
        // Allocated after the checks that return directly; from here on a failure has to pass
        // through the ok test below, which frees the array.
        const char** names =
            static_cast<const char**>(VXAlloc(sizeof(const char*) * size_t(attributes ? attributes : 1)));
        bool ok = true;
        for (uint32_t k = 0; k < attributes && ok; ++k) {
            uint32_t off = Word(r + 44 + 4 * k);
            ok = TextOk(off, "shader attribute name");
            names[k] = Text(base, off);
        }
        const void* extra[6] = {};
        uint32_t lengths[4] = {};
        if (ok && extended) {
            // The top bit only tells that an extended part follows, so it is stripped from the
            // stored type.
            type &= 0x7FFFFFFFu;
            const uint8_t* v = r + 44 + 4 * attributes;
            int32_t version = int32_t(Word(v));
            if (version > 0) {
                // Four offset and length pairs make 8 words; versions other than 1 add two more
                // pairs, making 12. With 3 attributes the names fill bytes 44 to 55, the version
                // is at 56 and this data starts at 60.
                uint32_t more = version != 1 ? 12 : 8;
                ok = RecordWords(base, at + 48 + 4 * attributes, more, "shader target data");
                for (int k = 0; ok && k < 4; ++k) {
                    uint32_t off = Word(v + 4 + 8 * k);
                    extra[k] = off ? base + off : nullptr;
                    lengths[k] = Word(v + 8 + 8 * k);
                }
                for (int k = 0; ok && version != 1 && k < 2; ++k) {
                    uint32_t off = Word(v + 36 + 8 * k);
                    extra[4 + k] = off ? base + off : nullptr;
                }
            }
        }
        if (!ok) {
            VXFree(names);
            return false;
        }
        Shader* s = AddShader(Text(base, nameAt), type, sources, extra, lengths, int(attributes), names);
        VXFree(names);
        BuildIfContext(s);
    }
    return true;
}

bool Shader_Load(Shader* s)
{
    if (g_UsingGL2 == 0) {
        dbg_csol->Output("NOGL2!!! Shader_Load\n");
        return false;
    }
    if (g_UsingGL2 != 1) return false;
    s->compileTried = true;
    // Of the eight texts, this renderer compiles number 2 as the vertex stage and number 3 as the
    // pixel stage.
    int slot = Shader_Add(s->sources[2], s->sources[3], &s->error, s->attributeCount, s->attributeNames);
    // Stored before the lookups below, because they find the program through this field.
    s->program = slot;
    if (slot < 0) return false;
    s->baseTextureStage = Shader_Get_Sampler_Index(s, "kv_BaseTexture");
    int* slots[6] = {&s->u_Matrices,     &s->u_LightsDirection, &s->u_LightsPosRange,
                     &s->u_LightsColour, &s->u_AmbientColour,   &s->u_LightingEnabled};
    const char* names[6] = {"kv_Matrices",      "kv_Lights_Direction", "kv_Lights_PosRange",
                            "kv_Lights_Colour", "kv_AmbientColour",    "kv_LightingEnabled"};
    // These are places in the program's uniform list, not GL locations; LocationOf translates them
    // when uploading, and -1 means the shader does not use that uniform.
    for (int i = 0; i < 6; ++i) *slots[i] = Shader_Get_Uniform_Handle(s, names[i]);
    return true;
}

void Shader_CompileUserShaders()
{
    if (g_UsingGL2 < 0) return;
    for (int i = 0; i < g_ShaderTotal; ++i)
        if (g_ShaderArray[i] && !g_ShaderArray[i]->compileTried) BuildIfContext(g_ShaderArray[i]);
}

Shader* GetShader(int index) { return index >= 0 && index < g_ShaderTotal ? g_ShaderArray[index] : nullptr; }

bool ShaderExists(int index) { return GetShader(index) != nullptr; }

// Names are matched exactly, and the first of several equal ones wins.
int Shader_Find(const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < g_ShaderTotal; ++i)
        if (g_ShaderArray[i] && g_ShaderArray[i]->name && std::strcmp(g_ShaderArray[i]->name, name) == 0) return i;
    return -1;
}

// An unknown index or a missing name gives a fixed text, never null, so the result can be printed
// directly.
const char* Shader_Name(int index)
{
    Shader* s = GetShader(index);
    return s && s->name ? s->name : "<undefined>";
}
