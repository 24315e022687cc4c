// Which user shader is pending and which is in force. A change is owed until the next flush of the
// batch, so everything queued before it still draws with the shader it was queued under.
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/lights.h"
#include "runner/gfx/gl/transform.h"

// Holds each shader choice twice, as wanted and as in force, once for the user shader record and
// once for its program slot, with a flag for when the two differ. Setting only notes the wish.
// FlushShader carries it out: it draws what is queued, moves the record into force, hands its slot
// on to Shader_Commit for binding, and then uploads the built-in values the shader uses.
Shader* g_NextActiveUserShader = nullptr;
Shader* g_ActiveUserShader = nullptr;
bool g_ShaderDirty = false;
int g_NextActiveUserShaderM = -1;
int g_ActiveUserShaderM = -1;
bool g_ShaderDirtyM = false;
int g_DefaultTextureStage = 0;

void Shader_Set(Shader* shader)
{
    if (shader == g_NextActiveUserShader) return;
    g_NextActiveUserShader = shader;
    // Compared with the shader in force, not the last wish: with A in force, setting B raises the
    // flag and setting A again lowers it, so no change is owed.
    g_ShaderDirty = shader != g_ActiveUserShader;
}

void Shader_SetM(int slot)
{
    if (slot == g_NextActiveUserShaderM) return;
    g_NextActiveUserShaderM = slot;
    g_ShaderDirtyM = slot != g_ActiveUserShaderM;
}

void SetShader(Shader* shader) { Shader_SetM(shader ? shader->program : -1); }

void Shader_Commit()
{
    if (!g_ShaderDirtyM) return;
    GLSLShader* s = Shader_Get(g_NextActiveUserShaderM);
    if (s && s->program > 0) {
        g_ActiveUserShaderM = g_NextActiveUserShaderM;
        BindShader(s->program);
    } else {
        // A slot without a live program leaves the GL binding as it is and records that no user
        // program is active.
        g_ActiveUserShaderM = -1;
    }
    g_ShaderDirtyM = false;
}

namespace {

// A uniform of the shader's list by its cached index, or -1.
int LocationOf(const GLSLShader* s, int index)
{
    return index >= 0 && index < s->uniformCount ? s->uniforms[index].location : -1;
}

void LoadShaderUniforms(const Shader* user, GLSLShader* s)
{
    int loc = LocationOf(s, user->u_Matrices);
    if (loc >= 0) g_GL.UniformMatrix4fv(loc, 5, GL_FALSE, &m_CurrentMatrix[0][0]);
    loc = LocationOf(s, user->u_AmbientColour);
    if (loc >= 0) {
        float c[4];
        // The lowest byte comes first: 0xFF804000 gives 0, 64/255 = 0.251, 128/255 = 0.502 and 1.
        for (int i = 0; i < 4; ++i) c[i] = float((g_AmbientColour >> (8 * i)) & 0xff) / 255.0f;
        g_GL.Uniform4fv(loc, 1, c);
    }
    loc = LocationOf(s, user->u_LightsDirection);
    if (loc >= 0) g_GL.Uniform4fv(loc, kMaxLights, &g_Light_Direction[0][0]);
    loc = LocationOf(s, user->u_LightsColour);
    if (loc >= 0) {
        float c[kMaxLights][4];
        for (int i = 0; i < kMaxLights; ++i)
            for (int k = 0; k < 4; ++k) c[i][k] = g_Light_Colours[i][k] * g_Light_Enable[i];
        g_GL.Uniform4fv(loc, kMaxLights, &c[0][0]);
    }
    loc = LocationOf(s, user->u_LightsPosRange);
    if (loc >= 0) g_GL.Uniform4fv(loc, kMaxLights, &g_Light_Point[0][0]);
    loc = LocationOf(s, user->u_LightingEnabled);
    if (loc >= 0) g_GL.Uniform1i(loc, g_LightingEnabled ? 1 : 0);
}

}  // namespace

void FlushShader()
{
    // This must come first, while the old shader is still in force for the queued geometry.
    Graphics::Flush();
    g_ShaderDirty = false;
    g_ActiveUserShader = g_NextActiveUserShader;
    Shader_SetM(g_ActiveUserShader ? g_ActiveUserShader->program : -1);
    if (!g_ActiveUserShader) {
        g_DefaultTextureStage = 0;
        return;
    }
    g_DefaultTextureStage = g_ActiveUserShader->baseTextureStage;
    Shader_Commit();
    GLSLShader* s = Shader_Get(g_ActiveUserShader->program);
    // glUniform calls write to the bound program, so they are made only if Shader_Commit really
    // put this slot in force.
    if (s && s->program > 0 && g_ActiveUserShaderM == g_ActiveUserShader->program)
        LoadShaderUniforms(g_ActiveUserShader, s);
}
