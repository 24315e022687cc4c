#pragma once
// GPU programs: the user shader table read from the game data's SHDR chunk, the program table of
// compiled GL programs (built-in variants and user shaders alike), the engine's shader header,
// the pending and active shader and uniform uploads. With no shader-capable context every
// operation is inert and lookups report absent.
#include <cstdint>

struct ShaderUniformInfo {
    char* name = nullptr;
    int location = -1;
    int type = 0x8B52;  // float vec4
    int columns = 4;
    int rows = 1;
    int components = 4;
    int arraySize = 1;
    // What the last upload through the uniform's handle wrote: its floats and the form of the
    // call (0 while nothing is known), so that the same upload again need not reach GL. Kept for
    // uploads of up to kHeldFloats floats, never for a uniform the engine writes itself (its
    // matrices, fog, lights, alpha test).
    static constexpr int kHeldFloats = 32;
    bool engine = false;
    int heldForm = 0, heldCount = 0;
    float held[kHeldFloats];
};

struct ShaderSamplerInfo {
    char* name = nullptr;
    int location = -1;
    int stage = 0;
};

struct GLSLShader {
    int vertexShader = 0, pixelShader = 0, program = 0;  // -1: deleted with a lost context
    char* vertexSource = nullptr;
    char* pixelSource = nullptr;
    ShaderSamplerInfo* samplers = nullptr;
    int samplerCount = 0;
    int posAttrib = -1, normalAttrib = -1, texcoordAttrib = -1, colourAttrib = -1;
    int attribCount = 0;
    char** attribNames = nullptr;
    int* attribLocations = nullptr;
    int* attribUsages = nullptr;
    int* attribUsageIndices = nullptr;
    // Looked up once per link; the batch loads fog, alpha test, lights and matrices through them.
    int u_Matrices = -1, u_BaseTexture = -1, u_LightingEnabled = -1, u_VSFogEnabled = -1, u_FogStart = -1,
        u_RcpFogRange = -1, u_PSFogEnabled = -1, u_FogColour = -1, u_AlphaTestEnabled = -1, u_AlphaRefValue = -1,
        u_LightAmbient = -1, u_LightDirDir = -1, u_LightDirColour = -1, u_LightPointPosRange = -1,
        u_LightPointColour = -1;
    ShaderUniformInfo* uniforms = nullptr;
    int uniformCount = 0;
    int matrixSetStamp = -1;
};

struct Shader {
    int index = 0;
    const char* name = nullptr;
    uint32_t type = 0;
    const char* sources[8] = {};  // four vertex/pixel pairs; the second is desktop GLSL
    const void* extraData[4] = {};
    uint32_t extraLength[4] = {};
    const void* extraData2[2] = {};
    char* error = nullptr;
    int attributeCount = 0;
    const char** attributeNames = nullptr;
    int program = -1;
    int baseTextureStage = 0;
    int u_Matrices = 0, u_LightsDirection = 0, u_LightsPosRange = 0, u_LightsColour = 0, u_AmbientColour = 0,
        u_LightingEnabled = 0;
    bool compileTried = false;  // compiled (or failed) once a context existed
};

// The header texts in front of every engine-composed source.
extern const char* const g_VertexPreamble;
extern const char* const g_PixelPreamble;
extern const char* const g_VertexCommonHeader;
extern const char* const g_PixelCommonHeader;

// User shader table.
extern Shader** g_ShaderArray;
extern int g_ShaderTotal;
bool Shader_Load(uint8_t* body, uint32_t size, uint8_t* base);
Shader* AddShader(const char* name, uint32_t type, const char* const sources[8], const void* const extra[6],
                  const uint32_t lengths[4], int attributeCount, const char* const* attributeNames);
bool Shader_Load(Shader* shader);
Shader* GetShader(int index);
bool ShaderExists(int index);
int Shader_Find(const char* name);
const char* Shader_Name(int index);
// Compiles every user record that waited for a context.
void Shader_CompileUserShaders();
// Frees the user records (shut-down, and the start of a new load).
void Shader_FreeUserShaders();

// Where a program's source files are read from: the save area first, then the game's bundle.
// Blocks come from malloc; each hook is safe unset (the file is then not found).
struct ShaderFileHooks {
    bool (*saveFileExists)(const char* name);
    uint8_t* (*readSaveFile)(const char* name, int* length);
    bool (*bundleFileExists)(const char* name);
    uint8_t* (*readBundleFile)(const char* name, int* length);
};
extern ShaderFileHooks g_ShaderFileHooks;
// A program from a vertex and a pixel source file: its slot in the program table, or -1 when a
// file is missing or the program does not build.
int Shader_Load(const char* vertexPath, const char* pixelPath);

// Program table.
extern GLSLShader** g_Shaders;
extern int g_ShaderCount;
int Shader_Add(const char* vertexSource, const char* pixelSource, char** errorOut, int attributeCount,
               const char* const* attributeNames);
GLSLShader* Shader_Setup(const char* vertexSource, const char* pixelSource, char** errorOut, int attributeCount,
                         const char* const* attributeNames);
bool Shader_Build(GLSLShader* shader, char** errorOut, int attributeCount, const char* const* attributeNames);
int LoadShader(int stage, const char* source, char** errorOut);
GLSLShader* Shader_Get(int slot);
bool Shader_Reload(int slot);
void SetupErrorString(char** errorOut, const char* text);
void InitialiseUniforms(GLSLShader* shader);
void InitialisePreParsedAttribs(GLSLShader* shader, int count, const char* const* names);
int GetColumnsFromType(int type);
int GetRowsFromType(int type);
void BindShader(int program);

// Selection.
extern Shader* g_NextActiveUserShader;
extern Shader* g_ActiveUserShader;
extern bool g_ShaderDirty;
extern int g_NextActiveUserShaderM;
extern int g_ActiveUserShaderM;
extern bool g_ShaderDirtyM;
extern int g_currentNativeShaderID;
extern int g_DefaultTextureStage;
void Shader_Set(Shader* shader);
void FlushShader();
void SetShader(Shader* shader);
void Shader_SetM(int slot);
void Shader_Commit();

// Uniform lookups and uploads.
int Shader_Get_Uniform_Handle(Shader* shader, const char* name);
int Shader_Get_Sampler_Index(Shader* shader, const char* name);
bool Shader_Set_Uniform_I(int index, int components, const int values[4]);
bool Shader_Set_Uniform_F(int index, int components, const float values[4]);
bool Shader_Set_Uniform_B(int index, int components, const int values[4]);
bool Shader_Set_Uniform_IA(int index, int count, const int* values);
bool Shader_Set_Uniform_FA(int index, int count, const float* values);
bool Shader_Set_Uniform_Matrix_N(int index, int count, const float* values);
void Shader_Set_Uniform_I(int location, int components, int elements, const int* values);
void Shader_Set_Uniform_F(int location, int components, int elements, const float* values);
void Shader_Set_Uniform_Matrix(int location, int rows, int elements, const float* values);
void Shader_Set_Texture(int stage, void* texture);

// Context life cycle.
void InitShaderManagerResources();
void Shader_Reload_All();
void FreeShaderManagerResources();
void Shader_Flush_All();
void DeleteShaderManagerResources();
