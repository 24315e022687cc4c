// The program table: compiling and linking GLSL, finding each program's uniforms, samplers and
// attributes, and keeping the sources so that programs survive a lost context.
#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/shader_manager.h"

// Builds GLSL programs from pairs of source texts and keeps them in a growing table whose slot
// numbers serve as handles. A pair goes through compiling, linking and the discovery of its
// uniforms and attributes, and joins the table only if the build succeeds. The record keeps its
// own copies of the texts and attribute names, so a lost context merely marks it with -1 and it
// can be rebuilt later in the same slot. The number of the bound program is cached in one global,
// which has to be zeroed whenever the context is replaced or a program is unbound without
// BindShader.
GLSLShader** g_Shaders = nullptr;
int g_ShaderCount = 0;
int g_currentNativeShaderID = 0;

namespace {

// Size of the buffer for uniform names. The queries pass one less, and GL counts the terminator,
// so 126 characters of a name fit.
constexpr int kNameBuffer = 128;

// Program objects are GL names above 0; 0 is "none" and -1 "deleted with the context".
bool Usable(const GLSLShader* s) { return s && s->program > 0; }

void FreeUniformLists(GLSLShader* s)
{
    for (int i = 0; i < s->samplerCount; ++i) VXStrFree(s->samplers[i].name);
    delete[] s->samplers;
    s->samplers = nullptr;
    s->samplerCount = 0;
    for (int i = 0; i < s->uniformCount; ++i) VXStrFree(s->uniforms[i].name);
    delete[] s->uniforms;
    s->uniforms = nullptr;
    s->uniformCount = 0;
}

// The name array goes too, so a caller still reading names from it has to copy them first, as
// InitialisePreParsedAttribs does.
void FreeAttribs(GLSLShader* s)
{
    for (int i = 0; i < s->attribCount; ++i) VXStrFree(s->attribNames ? s->attribNames[i] : nullptr);
    delete[] s->attribNames;
    s->attribNames = nullptr;
    delete[] s->attribLocations;
    delete[] s->attribUsages;
    delete[] s->attribUsageIndices;
    s->attribLocations = s->attribUsages = s->attribUsageIndices = nullptr;
    s->attribCount = 0;
}

// Goes by the sign of the stored numbers: 0 and -1 are passed over, so marked or half-built
// records can be handed in. The fields keep their values, and the caller must overwrite them or
// free the record.
void DeleteGLObjects(GLSLShader* s)
{
    if (!GL_Loaded() && !g_GL.DeleteProgram) return;
    if (s->program > 0) g_GL.DeleteProgram(GLuint(s->program));
    if (s->vertexShader > 0) g_GL.DeleteShader(GLuint(s->vertexShader));
    if (s->pixelShader > 0) g_GL.DeleteShader(GLuint(s->pixelShader));
}

void Destroy(GLSLShader* s)
{
    if (!s) return;
    // GL keeps a deleted program alive while it is current, and the cache would go on naming a
    // number that GL may hand out again, so the program is unbound first.
    if (g_currentNativeShaderID == s->program && s->program > 0 && g_GL.UseProgram) {
        g_GL.UseProgram(0);
        g_currentNativeShaderID = 0;
    }
    DeleteGLObjects(s);
    VXStrFree(s->vertexSource);
    VXStrFree(s->pixelSource);
    FreeUniformLists(s);
    FreeAttribs(s);
    delete s;
}

// The info log of a shader or program object; a reported length of 1 or less still gets room,
// as some drivers report 0 while writing a log.
std::string InfoLog(GLuint object, bool program)
{
    GLint length = 0;
    if (program) g_GL.GetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else g_GL.GetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) length = 1024;
    std::string log(size_t(length), '\0');
    GLsizei written = 0;
    if (program) g_GL.GetProgramInfoLog(object, length, &written, log.data());
    else g_GL.GetShaderInfoLog(object, length, &written, log.data());
    // The written count is used only if it lies between 1 and the buffer length; otherwise the
    // text ends at the first zero byte, which the zero-filled string is sure to have.
    log.resize(written > 0 && written <= length ? size_t(written) : std::strlen(log.c_str()));
    return log;
}

// Sorts a name into the usage number stored with the attribute: 1 for position, 2 for colours, 3
// for the normal and 4 for the rest.
int UsageOfAttribute(const char* name)
{
    if (std::strcmp(name, "in_Position") == 0) return 1;
    if (std::strcmp(name, "in_Normal") == 0) return 3;
    for (const char* stem : {"in_Colour", "in_Color"}) {
        size_t n = std::strlen(stem);
        if (std::strncmp(name, stem, n) != 0) continue;
        const char* rest = name + n;
        if (!*rest) return 2;
        char* end = nullptr;
        long k = std::strtol(rest, &end, 10);
        // strtol also accepts blanks and signs, hence the digit test on the first character.
        // in_Colour3 gives k = 3 and is a colour; in_Colour17 is above 16, in_Colour03 has a
        // leading zero and in_Colour1x has a tail, so these three end as 4.
        if (*end == '\0' && rest[0] >= '0' && rest[0] <= '9' && k >= 0 && k <= 16 &&
            (rest[0] != '0' || rest[1] == '\0'))
            return 2;
    }
    return 4;
}

}  // namespace

// The text held in *errorOut is released before it is replaced, so it must be null or come from
// VXStrDup. With a null errorOut the text still reaches the console, which is all Shader_Reload
// asks for.
void SetupErrorString(char** errorOut, const char* text)
{
    dbg_csol->Output("Copying error %s\n", text);
    if (!errorOut) return;
    VXStrFree(*errorOut);
    *errorOut = VXStrDup(text);
}

// Components in one column, with 4 for vec4, mat4 and types not listed. Times GetRowsFromType it
// gives the size of one array element: 3 * 1 = 3 for a vec3, 3 * 3 = 9 for a mat3.
int GetColumnsFromType(int type)
{
    switch (type) {
    case GL_INT:
    case GL_FLOAT:
    case GL_BOOL:
        return 1;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
    case GL_FLOAT_MAT2:
        return 2;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
    case GL_FLOAT_MAT3:
        return 3;
    default:
        return 4;
    }
}

// The array uploads take a result of 2 or more as the sign of a matrix; scalars and vectors give
// 1.
int GetRowsFromType(int type)
{
    switch (type) {
    case GL_FLOAT_MAT2:
        return 2;
    case GL_FLOAT_MAT3:
        return 3;
    case GL_FLOAT_MAT4:
        return 4;
    default:
        return 1;
    }
}

// The GL call is skipped when the cache already names the program, so code that calls glUseProgram
// directly must also update g_currentNativeShaderID, or a later bind is wrongly dropped.
void BindShader(int program)
{
    if (program == g_currentNativeShaderID) return;
    g_GL.UseProgram(GLuint(program));
    g_currentNativeShaderID = program;
}

// Returns the compiled object, or 0 on failure. A failed object is deleted here, so the caller has
// nothing of this stage to clean up.
int LoadShader(int stage, const char* source, char** errorOut)
{
    GLuint object = g_GL.CreateShader(GLenum(stage));
    if (!object) {
        SetupErrorString(errorOut, "Could not create GL shader object\n");
        return 0;
    }
    // The null length array tells GL that the text ends at its zero byte.
    g_GL.ShaderSource(object, 1, &source, nullptr);
    g_GL.CompileShader(object);
    GLint ok = GL_FALSE;
    g_GL.GetShaderiv(object, GL_COMPILE_STATUS, &ok);
    if (ok) return int(object);
    std::string log = InfoLog(object, false);
    dbg_csol->Output("Error compiling shader:\n%s\n", log.c_str());
    dbg_csol->Output("\n%s\n", source);
    SetupErrorString(errorOut, log.c_str());
    g_GL.DeleteShader(object);
    return 0;
}

namespace {

// Whether the batch writes the uniform at `location` itself (fog, alpha test, lights, matrices).
bool WrittenByEngine(const GLSLShader* s, int location)
{
    // Uniforms the program lacks are stored as -1, so without this test a missing location would
    // match one of them.
    if (location < 0) return false;
    const int own[] = {s->u_Matrices,         s->u_BaseTexture,        s->u_LightingEnabled, s->u_VSFogEnabled,
                       s->u_FogStart,         s->u_RcpFogRange,        s->u_PSFogEnabled,    s->u_FogColour,
                       s->u_AlphaTestEnabled, s->u_AlphaRefValue,      s->u_LightAmbient,    s->u_LightDirDir,
                       s->u_LightDirColour,   s->u_LightPointPosRange, s->u_LightPointColour};
    for (int l : own)
        if (l == location) return true;
    return false;
}

}  // namespace

// Walks the active uniforms twice: the first pass counts them and finds the base texture, the
// second fills arrays of exactly that size. 2D samplers form one list and other types the second,
// with cube samplers in neither. Earlier lists are freed, so pointers into them do not survive a
// rebuild.
void InitialiseUniforms(GLSLShader* s)
{
    // glUniform1i writes to the current program, so this one must be bound before the samplers get
    // their stages.
    BindShader(s->program);
    GLint active = 0;
    g_GL.GetProgramiv(GLuint(s->program), GL_ACTIVE_UNIFORMS, &active);
    char name[kNameBuffer];
    int samplers = 0, others = 0, baseIndex = -1;
    for (GLint i = 0; i < active; ++i) {
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        name[0] = '\0';
        g_GL.GetActiveUniform(GLuint(s->program), GLuint(i), kNameBuffer - 1, &len, &size, &type, name);
        if (type == GL_SAMPLER_2D) {
            ++samplers;
            if (std::strcmp(name, "kv_BaseTexture") == 0) baseIndex = i;
        } else if (type != GL_SAMPLER_CUBE) {
            ++others;
        }
    }
    FreeUniformLists(s);
    s->samplers = new ShaderSamplerInfo[size_t(samplers)];
    s->samplerCount = samplers;
    s->uniforms = new ShaderUniformInfo[size_t(others)];
    s->uniformCount = others;
    // Stage 0 is kept for kv_BaseTexture wherever it is reported. With the samplers A,
    // kv_BaseTexture, B the base index is 1, and the stages become A = 1, kv_BaseTexture = 0, B =
    // 2. Without a base texture, numbering starts at 0.
    int nextStage = baseIndex >= 0 ? 1 : 0, u = 0;
    for (GLint i = 0; i < active; ++i) {
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        name[0] = '\0';
        g_GL.GetActiveUniform(GLuint(s->program), GLuint(i), kNameBuffer - 1, &len, &size, &type, name);
        if (type == GL_SAMPLER_2D) {
            int stage = i == baseIndex ? 0 : nextStage++;
            if (stage >= samplers) continue;  // a driver reporting more than it counted
            ShaderSamplerInfo& info = s->samplers[stage];
            info.name = VXStrDup(name);
            info.location = g_GL.GetUniformLocation(GLuint(s->program), name);
            info.stage = stage;
            if (info.location >= 0) g_GL.Uniform1i(info.location, stage);
        } else if (type != GL_SAMPLER_CUBE && u < others) {
            ShaderUniformInfo& info = s->uniforms[u++];
            info.name = VXStrDup(name);
            info.location = g_GL.GetUniformLocation(GLuint(s->program), name);
            info.type = int(type);
            info.columns = GetColumnsFromType(int(type));
            info.rows = GetRowsFromType(int(type));
            info.components = info.columns * info.rows;
            info.arraySize = size;
            // Marks uniforms that are also written outside the script uploads; Holds never skips
            // an upload to one of these.
            info.engine = std::strncmp(name, "kv_", 3) == 0 || WrittenByEngine(s, info.location);
        }
    }
    // No program is bound afterwards, so whoever needs one must bind it again, as RebuildMarked
    // does.
    BindShader(0);
}

void InitialisePreParsedAttribs(GLSLShader* s, int count, const char* const* names)
{
    // Own copies of the names, so that a rebuild after a lost context can look them up again.
    char** copies = new char*[size_t(count)];
    for (int i = 0; i < count; ++i) copies[i] = names[i] ? VXStrDup(names[i]) : nullptr;
    // The old list may go only after the copies are made, because on a reload the names passed in
    // are that very list. The parameter is then turned to the copies for the loop below.
    FreeAttribs(s);
    s->attribNames = copies;
    names = copies;
    s->attribCount = count;
    s->attribLocations = new int[size_t(count)];
    s->attribUsages = new int[size_t(count)];
    s->attribUsageIndices = new int[size_t(count)];
    int seen[5] = {};
    for (int i = 0; i < count; ++i) {
        // A record may leave an attribute name out; it then matches no vertex element.
        if (!names[i]) {
            s->attribLocations[i] = -1;
            s->attribUsages[i] = 0;
            s->attribUsageIndices[i] = 0;
            continue;
        }
        int usage = UsageOfAttribute(names[i]);
        s->attribLocations[i] = g_GL.GetAttribLocation(GLuint(s->program), names[i]);
        s->attribUsages[i] = usage;
        // Numbers the attributes within one usage: in_Position, in_Colour, in_Colour1,
        // in_TextureCoord have usages 1, 2, 2, 4 and get indices 0, 0, 1, 0.
        s->attribUsageIndices[i] = seen[usage]++;
    }
}

// Overwrites the GL fields, so they must hold no live object on entry. After a failure, whatever
// was created stays in the record, and the caller deletes it through Destroy or DeleteGLObjects.
bool Shader_Build(GLSLShader* s, char** errorOut, int attributeCount, const char* const* attributeNames)
{
    s->vertexShader = LoadShader(GL_VERTEX_SHADER, s->vertexSource, errorOut);
    if (!s->vertexShader) return false;
    s->pixelShader = LoadShader(GL_FRAGMENT_SHADER, s->pixelSource, errorOut);
    if (!s->pixelShader) return false;
    GLuint program = g_GL.CreateProgram();
    if (!program) {
        SetupErrorString(errorOut, "Could not create GL program object\n");
        return false;
    }
    s->program = int(program);
    g_GL.AttachShader(program, GLuint(s->vertexShader));
    g_GL.AttachShader(program, GLuint(s->pixelShader));
    // Attribute 0 is special on compatibility contexts: it must be the position.
    g_GL.BindAttribLocation(program, 0, "in_Position");
    // Attribute bindings take effect at the next link, so the call above cannot move below this
    // one.
    g_GL.LinkProgram(program);
    GLint ok = GL_FALSE;
    g_GL.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = InfoLog(program, true);
        dbg_csol->Output("Error linking program:\n%s\n", log.c_str());
        SetupErrorString(errorOut, log.c_str());
        return false;
    }
    s->posAttrib = g_GL.GetAttribLocation(program, "in_Position");
    s->normalAttrib = g_GL.GetAttribLocation(program, "in_Normal");
    s->texcoordAttrib = g_GL.GetAttribLocation(program, "in_TextureCoord");
    s->colourAttrib = g_GL.GetAttribLocation(program, "in_Colour");
    static const char* const names[15] = {"kv_Matrices",
                                          "kv_BaseTexture",
                                          "kv_LightingEnabled",
                                          "kv_VS_FogEnabled",
                                          "kv_FogStart",
                                          "kv_RcpFogRange",
                                          "kv_PS_FogEnabled",
                                          "kv_FogColour",
                                          "kv_AlphaTestEnabled",
                                          "kv_AlphaRefValue",
                                          "u_LightEnv.ambientcol",
                                          "u_LightEnv.m_dirLights_dir",
                                          "u_LightEnv.m_dirLights_diffusecol",
                                          "u_LightEnv.m_pointLights_posrange",
                                          "u_LightEnv.m_pointLights_diffusecol"};
    // Paired with the names by position: an entry added to one array needs its partner at the same
    // place in the other.
    int* slots[15] = {&s->u_Matrices,         &s->u_BaseTexture,        &s->u_LightingEnabled, &s->u_VSFogEnabled,
                      &s->u_FogStart,         &s->u_RcpFogRange,        &s->u_PSFogEnabled,    &s->u_FogColour,
                      &s->u_AlphaTestEnabled, &s->u_AlphaRefValue,      &s->u_LightAmbient,    &s->u_LightDirDir,
                      &s->u_LightDirColour,   &s->u_LightPointPosRange, &s->u_LightPointColour};
    // This has to come before InitialiseUniforms, which compares each listed uniform with these
    // locations. A name that is not active in the linked program gives -1.
    for (int i = 0; i < 15; ++i) *slots[i] = g_GL.GetUniformLocation(program, names[i]);
    InitialiseUniforms(s);
    if (attributeCount > 0 && attributeNames) InitialisePreParsedAttribs(s, attributeCount, attributeNames);
    s->matrixSetStamp = -1;
    return true;
}

// Missing or empty texts give null without an error text, which lets BuildIfContext tell that case
// from a failed compile or link.
GLSLShader* Shader_Setup(const char* vertexSource, const char* pixelSource, char** errorOut, int attributeCount,
                         const char* const* attributeNames)
{
    if (!vertexSource || !*vertexSource || !pixelSource || !*pixelSource) return nullptr;
    GLSLShader* s = new GLSLShader;
    s->vertexSource = VXStrDup(vertexSource);
    s->pixelSource = VXStrDup(pixelSource);
    if (!Shader_Build(s, errorOut, attributeCount, attributeNames)) {
        Destroy(s);
        return nullptr;
    }
    return s;
}

// Returns the new slot, or -1 if the build failed. Growing the table may move the array of
// pointers but not the records, so a GLSLShader pointer stays good where a pointer into g_Shaders
// would not.
int Shader_Add(const char* vertexSource, const char* pixelSource, char** errorOut, int attributeCount,
               const char* const* attributeNames)
{
    GLSLShader* s = Shader_Setup(vertexSource, pixelSource, errorOut, attributeCount, attributeNames);
    if (!s) return -1;
    g_Shaders = static_cast<GLSLShader**>(VXRealloc(g_Shaders, sizeof(GLSLShader*) * size_t(g_ShaderCount + 1)));
    g_Shaders[g_ShaderCount] = s;
    return g_ShaderCount++;
}

GLSLShader* Shader_Get(int slot) { return slot >= 0 && slot < g_ShaderCount ? g_Shaders[slot] : nullptr; }

// Rebuilds in place from the kept texts, so slot numbers held by user shaders go on meaning the
// same program.
bool Shader_Reload(int slot)
{
    GLSLShader* s = Shader_Get(slot);
    if (!s) return false;
    if (g_currentNativeShaderID == s->program && s->program > 0) BindShader(0);
    DeleteGLObjects(s);
    // Cleared so that, if the build stops halfway, the cleanup below meets only new objects and
    // not numbers that were already deleted.
    s->vertexShader = s->pixelShader = s->program = 0;
    if (Shader_Build(s, nullptr, s->attribCount, s->attribNames)) return true;
    // A program that no longer builds stays marked, so nothing binds it as if it were valid.
    DeleteGLObjects(s);
    s->vertexShader = s->pixelShader = s->program = -1;
    return false;
}

namespace {

// A record that fails again is set back to -1 by Shader_Reload, so the next call tries it once
// more.
void RebuildMarked()
{
    for (int i = 0; i < g_ShaderCount; ++i)
        if (g_Shaders[i] && g_Shaders[i]->program == -1) Shader_Reload(i);
    if (g_ActiveUserShaderM >= 0) {
        GLSLShader* s = Shader_Get(g_ActiveUserShaderM);
        // Each rebuild ends with program 0 bound, so the active program is bound again here. If it
        // did not survive, no slot is active.
        if (Usable(s)) BindShader(s->program);
        else g_ActiveUserShaderM = -1;
    }
}

}  // namespace

void InitShaderManagerResources()
{
    if (g_UsingGL2 != 1) return;
    // The cached number belongs to the old context. If it were kept, a new program that happened
    // to get the same number would be taken as bound already.
    g_currentNativeShaderID = 0;
    RebuildMarked();
    if (g_NextActiveUserShaderM != g_ActiveUserShaderM) {
        // A slot change still pending is dropped in favour of the active slot, which may just have
        // become -1.
        g_NextActiveUserShaderM = g_ActiveUserShaderM;
        g_ShaderDirtyM = false;
    }
    // User shaders loaded before there was a context have not been compiled yet and get their turn
    // here.
    Shader_CompileUserShaders();
}

void Shader_Reload_All()
{
    if (g_UsingGL2 != 1) return;
    g_currentNativeShaderID = 0;
    RebuildMarked();
}

// Drops the GL objects but keeps texts, attribute names and slots. The active slot number is left
// alone too, so that RebuildMarked knows which program to bind again.
void FreeShaderManagerResources()
{
    if (g_GL.UseProgram) g_GL.UseProgram(0);
    g_currentNativeShaderID = 0;
    for (int i = 0; i < g_ShaderCount; ++i) {
        GLSLShader* s = g_Shaders[i];
        if (!s) continue;
        DeleteGLObjects(s);
        s->vertexShader = s->pixelShader = s->program = -1;
    }
}

void Shader_Flush_All() { FreeShaderManagerResources(); }

// Frees the records themselves, unlike FreeShaderManagerResources: slot numbers given out before
// lead nowhere afterwards, and new ones start at 0 again.
void DeleteShaderManagerResources()
{
    for (int i = 0; i < g_ShaderCount; ++i) {
        GLSLShader* s = g_Shaders[i];
        if (s && s->program == -1) {
            // Its GL objects went with the context; only the memory is left.
            s->program = s->vertexShader = s->pixelShader = 0;
        }
        Destroy(s);
    }
    VXFree(g_Shaders);
    g_Shaders = nullptr;
    g_ShaderCount = 0;
    g_currentNativeShaderID = 0;
    g_ActiveUserShaderM = g_NextActiveUserShaderM = -1;
    g_ShaderDirtyM = false;
}
