/*
 * Binds textures to the sampler stages and remembers for each stage which GL name it put there, so
 * that a repeated bind makes no GL call. Filter and wrap settings are written at each real bind or
 * when a stage is refreshed, and unit 0 is active again afterwards.
 */
#include "runner/gfx/gl/texture_least.h"

#include "runner/gfx/gfx_chunks.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_states.h"

namespace {
GLuint s_blank = 0;
GLuint s_bound[kSamplerCount] = {};
bool s_boundValid[kSamplerCount] = {};

GLuint Blank()
{
    if (!s_blank) {
        static const unsigned char white[4] = {255, 255, 255, 255};
        g_GL.GenTextures(1, &s_blank);
        g_GL.BindTexture(GL_TEXTURE_2D, s_blank);
        // Level 0 alone is enough, because ApplySampler picks minification filters that read no
        // mip levels.
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    return s_blank;
}

// Writes to the texture bound on the active unit, so the caller selects the unit and binds first.
void ApplySampler(int stage)
{
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, g_TextureFilterMag[stage] == 1 ? GL_LINEAR : GL_NEAREST);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, g_TextureFilterMin[stage] == 1 ? GL_LINEAR : GL_NEAREST);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, g_TextureWrapModeU[stage] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, g_TextureWrapModeV[stage] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}
}  // namespace

namespace Graphics {
void SetTexture(int stage, void* texture)
{
    if (stage < 0 || stage >= kSamplerCount) return;
    Texture* t = static_cast<Texture*>(texture);
    GLuint name = t && t->glName ? t->glName : Blank();
    // This returns before ApplySampler, so settings changed under an unchanged texture arrive
    // through UpdateCurrentTextureSettings.
    if (s_boundValid[stage] && s_bound[stage] == name) return;
    g_GL.ActiveTexture(GLenum(GL_TEXTURE0 + stage));
    g_GL.BindTexture(GL_TEXTURE_2D, name);
    ApplySampler(stage);
    g_GL.ActiveTexture(GL_TEXTURE0);
    s_bound[stage] = name;
    s_boundValid[stage] = true;
}
}  // namespace Graphics

void UpdateCurrentTextureSettings(int stage)
{
    if (stage < 0 || stage >= kSamplerCount || !s_boundValid[stage]) return;
    g_GL.ActiveTexture(GLenum(GL_TEXTURE0 + stage));
    ApplySampler(stage);
    g_GL.ActiveTexture(GL_TEXTURE0);
}

void Texture_LeastForget()
{
    // Zero makes Blank build its texture anew at the next need; the old name is not deleted here.
    s_blank = 0;
    for (int i = 0; i < kSamplerCount; ++i) s_boundValid[i] = false;
}

void Texture_MarkStageDirty(int stage)
{
    if (stage >= 0 && stage < kSamplerCount) s_boundValid[stage] = false;
}
