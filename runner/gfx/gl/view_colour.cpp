#include "runner/gfx/gl/view_colour.h"

#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/surface_spare.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/texel_copy.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/gl/view_frame.h"

namespace {

enum class Held { Target, Surface, Window };

struct State {
    Held held = Held::Target;
    unsigned target = 0;  // the watched framebuffer the colour was held for
    int w = 0, h = 0;
    unsigned framebuffer = 0, texture = 0;  // the surface's, while it holds the colour
    int textureW = 0, textureH = 0;  // that texture's size, the same in the surface's second storage
    // The surface drawing through them, none once it draws into its second storage instead.
    Texture* surface = nullptr;
    int src[4] = {}, dst[4] = {};
};

State s_state;

// The present that waits for the window to be looked at.
struct Present {
    bool waits = false;
    unsigned target = 0;
    int w = 0, h = 0;
    bool windowKeepsFrames = false;
    // The window shows the target through an image of its own (window_image.h): nothing is ever
    // copied into the GL window, and a read of the window reads the target.
    bool byImage = false;
};
Present s_present;

GLint Bound(GLenum which)
{
    GLint name = 0;
    g_GL.GetIntegerv(which, &name);
    return name;
}

// A target that is watched no more (or a lost context) has nothing left to take back.
bool Holding()
{
    if (s_state.held == Held::Target) return false;
    if (!g_GL.BlitFramebufferEXT || g_WatchedFramebuffer <= 0 || unsigned(g_WatchedFramebuffer) != s_state.target) {
        s_state.held = Held::Target;
        return false;
    }
    return true;
}

// A copy of rows with nothing but the copy in force: the scissor is off for it, and both
// bindings come back as they were.
void Copy(GLuint from, GLuint to, const int src[4], const int dst[4])
{
    const GLint read = Bound(GL_READ_FRAMEBUFFER_BINDING_EXT), draw = Bound(GL_DRAW_FRAMEBUFFER_BINDING_EXT);
    GLint scissor = 0;
    g_GL.GetIntegerv(GL_SCISSOR_TEST, &scissor);
    if (scissor) g_GL.Disable(GL_SCISSOR_TEST);
    g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, from);
    g_GL.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, to);
    g_GL.BlitFramebufferEXT(src[0], src[1], src[2], src[3], dst[0], dst[1], dst[2], dst[3], GL_COLOR_BUFFER_BIT,
                            GL_NEAREST);
    g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(read));
    g_GL.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GLuint(draw));
    if (scissor) g_GL.Enable(GL_SCISSOR_TEST);
}

}  // namespace

void GLViewColour_Settle()
{
    if (!Holding()) return;
    const State st = s_state;
    s_state.held = Held::Target;
    if (st.held == Held::Surface) {
        Copy(st.framebuffer, st.target, st.src, st.dst);
    } else {
        const int whole[4] = {0, 0, st.w, st.h};
        Copy(0, st.target, whole, whole);
    }
}

bool GLViewColour_HeldElsewhere() { return Holding(); }

void GLViewColour_PutOffPresent(unsigned target, int w, int h, bool windowKeepsFrames)
{
    s_present = {target != 0 && w > 0 && h > 0, target, w, h, windowKeepsFrames, false};
}

void GLViewColour_ShownByImage(unsigned target, int w, int h)
{
    s_present = {target != 0 && w > 0 && h > 0, target, w, h, false, true};
}

void GLViewColour_PresentNow()
{
    if (!s_present.waits || !g_GL.GetIntegerv || s_present.byImage) return;
    const Present p = s_present;
    s_present.waits = false;
    // Made from inside another call: the bindings and the scissor come back as they were.
    const GLint read = Bound(GL_READ_FRAMEBUFFER_BINDING_EXT), draw = Bound(GL_DRAW_FRAMEBUFFER_BINDING_EXT);
    GLint scissor = 0;
    g_GL.GetIntegerv(GL_SCISSOR_TEST, &scissor);
    // The window comes to show the target: no change of the target's for the view to show.
    const bool written = g_WatchedFramebufferWritten;
    GLFrame_PresentTarget(p.target, p.w, p.h, p.windowKeepsFrames);
    g_WatchedFramebufferWritten = written;
    g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(read));
    g_GL.BindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GLuint(draw));
    if (scissor) g_GL.Enable(GL_SCISSOR_TEST);
}

bool GLViewColour_PresentWaits() { return s_present.waits; }

void GLViewColour_BeforeWrite()
{
    if (s_present.waits && g_GL.GetIntegerv) {
        const GLint draw = Bound(GL_DRAW_FRAMEBUFFER_BINDING_EXT);
        if (draw == 0) GLViewColour_PresentNow();
        else if (unsigned(draw) == s_present.target) s_present.waits = false;
    }
    if (!Holding()) return;
    const GLint draw = Bound(GL_DRAW_FRAMEBUFFER_BINDING_EXT);
    if (unsigned(draw) == s_state.target || (s_state.held == Held::Surface && unsigned(draw) == s_state.framebuffer) ||
        (s_state.held == Held::Window && draw == 0))
        GLViewColour_Settle();
}

void GLViewColour_BeforeWholeWrite()
{
    if (!Holding() || s_state.held != Held::Surface || !s_state.surface || !g_GL.GetIntegerv) return;
    Texture* surface = s_state.surface;
    if (unsigned(Bound(GL_DRAW_FRAMEBUFFER_BINDING_EXT)) != s_state.framebuffer ||
        unsigned(g_CurrentFrameBuffer) != s_state.framebuffer ||
        unsigned(surface->framebuffer) != s_state.framebuffer || surface->glName != s_state.texture)
        return;
    unsigned framebuffer = 0, texture = 0;
    // The names the surface gave up are the ones held: no longer any surface's to draw into.
    if (GLSurfaceSpare_Swap(surface, &framebuffer, &texture)) s_state.surface = nullptr;
}

namespace {

// Whether a copy put off into the view's target may be drawn in by a draw into the framebuffer
// bound for drawing: drawn, it goes to every colour point the target draws into.
bool CopyDrawable()
{
    if (!Holding() || s_state.held != Held::Surface) return false;
    if (unsigned(Bound(GL_DRAW_FRAMEBUFFER_BINDING_EXT)) != s_state.target) return false;
    const RenderBufferEntry& e = g_RenderBufferStack[g_RenderBufferTop];
    if (unsigned(e.framebuffer) != s_state.target) return false;
    for (int i = 1; i < 4; ++i)
        if (e.attachments[i]) return false;
    return true;
}

}  // namespace

void GLViewColour_BeforeDraw()
{
    if (!CopyDrawable()) return;
    // The draw's own arrays are set after this, from nothing on.
    VertexBatch_ArraysOff();
    if (GLTexelCopy_Draw(s_state.texture, s_state.w, s_state.h, s_state.src, s_state.dst)) s_state.held = Held::Target;
}

bool GLViewColour_CopyForDraw(GLWaitingCopy* copy)
{
    if (!CopyDrawable()) return false;
    copy->texture = s_state.texture;
    copy->textureW = s_state.textureW, copy->textureH = s_state.textureH;
    copy->w = s_state.w, copy->h = s_state.h;
    for (int i = 0; i < 4; ++i) copy->src[i] = s_state.src[i], copy->dst[i] = s_state.dst[i];
    return true;
}

void GLViewColour_CopyDrawn()
{
    if (Holding() && s_state.held == Held::Surface) s_state.held = Held::Target;
}

void GLViewColour_BeforeRead()
{
    if (s_present.waits && g_GL.GetIntegerv && Bound(GL_READ_FRAMEBUFFER_BINDING_EXT) == 0) {
        // The GL window of one shown by its image was never drawn into, nor sized with it.
        if (s_present.byImage) g_GL.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, s_present.target);
        else GLViewColour_PresentNow();
    }
    if (Holding() && unsigned(Bound(GL_READ_FRAMEBUFFER_BINDING_EXT)) == s_state.target) GLViewColour_Settle();
}

void GLViewColour_BeforeTextureChange(unsigned texture)
{
    if (Holding() && s_state.held == Held::Surface && texture != 0 && texture == s_state.texture) GLViewColour_Settle();
}

void GLViewColour_BeforeFramebufferDelete(unsigned framebuffer)
{
    // The window keeps the target's last frame.
    if (s_present.waits && framebuffer != 0 && framebuffer == s_present.target) {
        if (s_present.byImage) s_present.waits = false;
        else GLViewColour_PresentNow();
    }
    if (!Holding() || framebuffer == 0) return;
    // The target's own colour goes with it: nothing to take back.
    if (framebuffer == s_state.target) s_state.held = Held::Target;
    else if (s_state.held == Held::Surface && framebuffer == s_state.framebuffer) GLViewColour_Settle();
}

bool GLViewColour_PutOffCopy(Texture* surface, int w, int h, const int src[4], const int dst[4])
{
    if (!surface || surface->framebuffer <= 0 || g_WatchedFramebuffer <= 0 || w <= 0 || h <= 0 || !g_GL.GetIntegerv)
        return false;
    const unsigned framebuffer = unsigned(surface->framebuffer), texture = surface->glName;
    const unsigned target = unsigned(g_WatchedFramebuffer);
    if (unsigned(Bound(GL_DRAW_FRAMEBUFFER_BINDING_EXT)) != target || framebuffer == target) return false;
    const int left = dst[0] < dst[2] ? dst[0] : dst[2], right = dst[0] < dst[2] ? dst[2] : dst[0];
    const int bottom = dst[1] < dst[3] ? dst[1] : dst[3], top = dst[1] < dst[3] ? dst[3] : dst[1];
    if (left != 0 || bottom != 0 || right != w || top != h) return false;
    // A scissor box inside the target would have kept part of it.
    GLint scissor = 0;
    g_GL.GetIntegerv(GL_SCISSOR_TEST, &scissor);
    if (scissor) {
        GLint box[4] = {};
        g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
        if (box[0] > 0 || box[1] > 0 || box[0] + box[2] < w || box[1] + box[3] < h) return false;
    }
    // Whatever held the colour before holds nothing the target still needs: the copy covers it.
    s_state.held = Held::Surface;
    s_state.target = target;
    s_state.w = w, s_state.h = h;
    s_state.framebuffer = framebuffer, s_state.texture = texture;
    s_state.textureW = surface->width, s_state.textureH = surface->height;
    s_state.surface = surface;
    for (int i = 0; i < 4; ++i) s_state.src[i] = src[i], s_state.dst[i] = dst[i];
    return true;
}

bool GLViewColour_PresentFrom(unsigned target, int w, int h, bool windowKeepsFrames, unsigned* from, int src[4],
                              int dst[4])
{
    *from = target;
    src[0] = dst[0] = 0, src[1] = dst[1] = 0, src[2] = dst[2] = w, src[3] = dst[3] = h;
    if (!Holding() || target != s_state.target || w != s_state.w || h != s_state.h) {
        GLViewColour_Settle();
        return true;
    }
    // The window already shows the target's pixels.
    if (s_state.held == Held::Window) return false;
    *from = s_state.framebuffer;
    for (int i = 0; i < 4; ++i) src[i] = s_state.src[i], dst[i] = s_state.dst[i];
    if (windowKeepsFrames) s_state.held = Held::Window;
    return true;
}
