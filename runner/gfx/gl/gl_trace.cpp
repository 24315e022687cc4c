/*
 * Stands between the renderer and the driver and accounts for the GL work of each frame.
 * GLTrace_Install copies the filled g_GL table into `real` and puts the wrappers below in its
 * place; each wrapper notes what it needs in the one shared Trace and passes the call on through
 * `real`. State calls such as binds, blend and scissor leave a shadow copy that the later clears,
 * draws and copies read to name sizes and settings. PassFor, BeforeUpload and EndPass keep the
 * count of passes. GLTrace_EndFrame writes the totals, clears them and moves the frame number on.
 */
#include "runner/gfx/gl/gl_trace.h"

#include "runner/gfx/gl/view_colour.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

// The query entry points are fetched by name at install, apart from the wrapped table, and may be
// absent; then draws are still counted but their fragments stay 0.
typedef void (*GenQueriesFn)(GLsizei, GLuint*);
typedef void (*BeginQueryFn)(GLenum, GLuint);
typedef void (*EndQueryFn)(GLenum);
typedef void (*GetQueryObjectuivFn)(GLuint, GLenum, GLuint*);

// Zero by zero stands for a target or texture whose size was not seen.
struct Size {
    int w = 0, h = 0;
};

// The frame's totals; fragments are kept per target size ("WxH"), the window's as "window".
struct Totals {
    // Most counters come in pairs, calls and then pixels: two uploads of 64x64 give uploads 2 and
    // uploaded 8192. The pixel sums are 64 bits wide because a frame can cover many large targets.
    int64_t draws = 0, fragments = 0, clears = 0, cleared = 0, blits = 0, blitted = 0, uploads = 0, uploaded = 0,
            reads = 0, read = 0, texturesMade = 0, targetsMade = 0, passes = 0;
    // Targets of equal size share one entry, since the key is the text from TargetName. The map
    // orders keys as text, so "1024x512" is listed before "256x256".
    std::map<std::string, std::pair<int64_t, int64_t>> byTarget;  // draws, fragments
};

struct Trace {
    // The table as it was before wrapping. Wrappers and helpers call through it, so the trace's
    // own GL calls are not counted as the frame's.
    GLApi real{};
    std::string path;
    FILE* out = nullptr;
    // These starting values make an empty range: no frame number is both at least -1 and at most
    // -2.
    int first = -1, last = -2;  // frames listed call by call
    bool pictures = false;      // each frame's window read back and its digest written
    int frame = 0;
    Totals totals;
    GenQueriesFn genQueries = nullptr;
    BeginQueryFn beginQuery = nullptr;
    EndQueryFn endQuery = nullptr;
    GetQueryObjectuivFn queryResult = nullptr;
    // One query object is used again for each draw; 0 means fragments are not counted.
    GLuint query = 0;
    GLuint drawFb = 0, readFb = 0, renderbuffer = 0, program = 0;
    int unit = 0;
    // The GL_TEXTURE_2D name bound on each unit, indexed by `unit`, which ActiveTexture keeps
    // within 0 to 31.
    GLuint bound[32] = {};
    // Level 0 sizes by GL name. A framebuffer's entry is a copy taken when its colour attachment
    // is set, so giving the texture a new size afterwards does not change it until it is attached
    // again.
    std::map<GLuint, Size> textures, renderbuffers, framebuffers;
    bool blend = false, scissor = false, depth = false, stencil = false;
    // GL's own initial blend factors, so the text is right before the first BlendFunc.
    GLenum blendS = GL_ONE, blendD = GL_ZERO, blendSA = GL_ONE, blendDA = GL_ZERO;
    int scissorBox[4] = {};
    // The rasteriser's pass being filled: the framebuffer it draws into and the textures its draws
    // sampled. A software rasteriser bins a frame's work per target and hands it to its threads
    // when the target changes, when something is copied or read, uploaded into a texture the pass
    // uses, or flushed; each hand-over wakes them.
    bool passOpen = false;
    // Means something only while passOpen is true; EndPass leaves the old name in place.
    GLuint passFb = 0;
    std::set<GLuint> passTextures;
};

// Null until an install succeeds. The wrappers use it without a test, because they enter g_GL only
// after it has been set.
Trace* s_trace = nullptr;

// Both ends of the range are included: with 3-5, frames 3, 4 and 5 are listed. Frames are numbered
// from 0.
bool Listed() { return s_trace->frame >= s_trace->first && s_trace->frame <= s_trace->last; }

// Closes the open pass without counting anything, as the pass was counted when it opened. Calling
// it with no pass open does no harm.
void EndPass()
{
    s_trace->passOpen = false;
    s_trace->passTextures.clear();
}

// Work into the draw framebuffer: a new pass where the last one drew elsewhere or was handed over.
void PassFor(GLuint fb)
{
    // Consecutive work into one target stays in one pass: draws into 1, 1, 2, 1 make three passes,
    // since going back to 1 opens a new one.
    Trace& t = *s_trace;
    if (!t.passOpen || t.passFb != fb) {
        EndPass();
        ++t.totals.passes;
        t.passOpen = true;
        t.passFb = fb;
    }
}

// An upload into a texture the pass samples hands the pass over first.
void BeforeUpload()
{
    // Looks at the active unit's binding, because that is the texture an upload call writes to. An
    // upload into a texture the pass has not sampled leaves the pass open.
    if (s_trace->passOpen && s_trace->passTextures.count(s_trace->bound[s_trace->unit])) EndPass();
}

// In a listed frame each call is timed alone: the rasteriser finishes what came before, then the
// call, so the microseconds are that call's own (wall time, on all the rasteriser's threads).
class Timed {
public:
    Timed() : m_on(Listed())
    {
        // The clock is read after Finish returns, so earlier queued work is not charged to this
        // call. Going through `real` keeps this Finish from ending the traced pass, as the wrapped
        // one would.
        if (m_on) s_trace->real.Finish(), m_from = std::chrono::steady_clock::now();
    }
    // Waits for the call to complete before reading the clock. In a frame that is not listed it
    // returns 0 and forces no Finish.
    long long Micros()
    {
        if (!m_on) return 0;
        s_trace->real.Finish();
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_from).count();
    }

private:
    bool m_on;
    std::chrono::steady_clock::time_point m_from;
};

Size TargetSize(GLuint fb)
{
    // A framebuffer that has had no colour attachment recorded gives 0x0.
    if (fb) {
        auto it = s_trace->framebuffers.find(fb);
        return it == s_trace->framebuffers.end() ? Size{} : it->second;
    }
    // The window's drawable: the viewport the frame set over all of it.
    GLint v[4] = {};
    // Since the window's size is taken from the viewport, a smaller viewport set at this moment
    // yields that smaller size.
    s_trace->real.GetIntegerv(GL_VIEWPORT, v);
    return {v[2], v[3]};
}

std::string TargetName(GLuint fb)
{
    const Size s = TargetSize(fb);
    // Gives "512x512" for a framebuffer and "window 1280x720" for framebuffer 0, which keeps a
    // framebuffer as large as the window under a key of its own.
    return (fb ? "" : "window ") + std::to_string(s.w) + "x" + std::to_string(s.h);
}

const char* BlendName(GLenum f)
{
    switch (f) {
    case GL_ZERO: return "0";
    case GL_ONE: return "1";
    case GL_SRC_ALPHA: return "sa";
    case GL_ONE_MINUS_SRC_ALPHA: return "1-sa";
    case GL_DST_ALPHA: return "da";
    case GL_ONE_MINUS_DST_ALPHA: return "1-da";
    case GL_SRC_COLOR: return "sc";
    case GL_ONE_MINUS_SRC_COLOR: return "1-sc";
    case GL_DST_COLOR: return "dc";
    case GL_ONE_MINUS_DST_COLOR: return "1-dc";
    case GL_SRC_ALPHA_SATURATE: return "sas";
    default: return "?";
    }
}

std::string BlendText()
{
    // The alpha factors are added only where they differ from the colour ones: "sa,1-sa" when all
    // agree, "sa,1-sa/1,1-sa" when the alpha source is GL_ONE.
    if (!s_trace->blend) return "off";
    std::string t = std::string(BlendName(s_trace->blendS)) + "," + BlendName(s_trace->blendD);
    if (s_trace->blendSA != s_trace->blendS || s_trace->blendDA != s_trace->blendD)
        t += "/" + std::string(BlendName(s_trace->blendSA)) + "," + BlendName(s_trace->blendDA);
    return t;
}

void Enable(GLenum cap)
{
    // Each flag is or-ed with a comparison, so a capability sets its own flag and leaves the other
    // three alone. One that is not followed here changes nothing and is just passed on.
    s_trace->blend |= cap == GL_BLEND, s_trace->scissor |= cap == GL_SCISSOR_TEST;
    s_trace->depth |= cap == GL_DEPTH_TEST, s_trace->stencil |= cap == GL_STENCIL_TEST;
    s_trace->real.Enable(cap);
}
void Disable(GLenum cap)
{
    // The reverse of Enable: the comparison is false only for the flag that belongs to `cap`, so
    // the and clears that one and keeps the rest.
    s_trace->blend &= cap != GL_BLEND, s_trace->scissor &= cap != GL_SCISSOR_TEST;
    s_trace->depth &= cap != GL_DEPTH_TEST, s_trace->stencil &= cap != GL_STENCIL_TEST;
    s_trace->real.Disable(cap);
}
void BlendFunc(GLenum s, GLenum d)
{
    // The plain form sets colour and alpha alike, so both pairs are written; otherwise BlendText
    // would show alpha factors left from an earlier separate call.
    s_trace->blendS = s_trace->blendSA = s, s_trace->blendD = s_trace->blendDA = d;
    s_trace->real.BlendFunc(s, d);
}
void BlendFuncSeparate(GLenum s, GLenum d, GLenum sa, GLenum da)
{
    s_trace->blendS = s, s_trace->blendD = d, s_trace->blendSA = sa, s_trace->blendDA = da;
    s_trace->real.BlendFuncSeparate(s, d, sa, da);
}
void Scissor(GLint x, GLint y, GLsizei w, GLsizei h)
{
    s_trace->scissorBox[0] = x, s_trace->scissorBox[1] = y, s_trace->scissorBox[2] = w, s_trace->scissorBox[3] = h;
    s_trace->real.Scissor(x, y, w, h);
}
void UseProgram(GLuint p)
{
    s_trace->program = p;
    s_trace->real.UseProgram(p);
}
void ActiveTexture(GLenum unit)
{
    // The mask keeps the index inside `bound`, which has 32 entries.
    s_trace->unit = int(unit - GL_TEXTURE0) & 31;
    s_trace->real.ActiveTexture(unit);
}
void BindTexture(GLenum target, GLuint tex)
{
    // Other targets are passed on unrecorded, so the shadow binding keeps naming the 2D texture.
    if (target == GL_TEXTURE_2D) s_trace->bound[s_trace->unit] = tex;
    s_trace->real.BindTexture(target, tex);
}
void GenTextures(GLsizei n, GLuint* out)
{
    s_trace->totals.texturesMade += n;
    s_trace->real.GenTextures(n, out);
}
void TexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum f, GLenum t,
                const void* pixels)
{
    // Only level 0 sets the recorded size; smaller mipmap levels would otherwise overwrite it.
    if (target == GL_TEXTURE_2D && level == 0) s_trace->textures[s_trace->bound[s_trace->unit]] = {w, h};
    // A call with null pixels allocates storage without sending any, so it is not counted as an
    // upload, though it still ends a pass that samples the texture.
    if (pixels) ++s_trace->totals.uploads, s_trace->totals.uploaded += int64_t(w) * h;
    BeforeUpload();
    if (Listed())
        std::fprintf(s_trace->out, "  texture %u %dx%d level %d%s\n", s_trace->bound[s_trace->unit], w, h, level,
                     pixels ? " uploaded" : "");
    s_trace->real.TexImage2D(target, level, internal, w, h, border, f, t, pixels);
}
void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t,
                   const void* pixels)
{
    ++s_trace->totals.uploads, s_trace->totals.uploaded += int64_t(w) * h;
    BeforeUpload();
    if (Listed()) std::fprintf(s_trace->out, "  upload %u %dx%d at %d,%d\n", s_trace->bound[s_trace->unit], w, h, x, y);
    s_trace->real.TexSubImage2D(target, level, x, y, w, h, f, t, pixels);
}
void GenFramebuffersEXT(GLsizei n, GLuint* out)
{
    // Counts names asked for, so one call with n of 4 adds 4.
    s_trace->totals.targetsMade += n;
    s_trace->real.GenFramebuffersEXT(n, out);
}
void BindFramebufferEXT(GLenum target, GLuint fb)
{
    // GL_FRAMEBUFFER_EXT passes both tests and sets both bindings, as GL does; the draw and read
    // targets each set their own.
    if (target != GL_READ_FRAMEBUFFER_EXT) s_trace->drawFb = fb;
    if (target != GL_DRAW_FRAMEBUFFER_EXT) s_trace->readFb = fb;
    s_trace->real.BindFramebufferEXT(target, fb);
}
// GL_FRAMEBUFFER_EXT means the draw framebuffer when something is attached, so the read one is
// used only when it is named.
GLuint AttachedTo(GLenum target) { return target == GL_READ_FRAMEBUFFER_EXT ? s_trace->readFb : s_trace->drawFb; }
void FramebufferTexture2DEXT(GLenum target, GLenum point, GLenum textarget, GLuint tex, GLint level)
{
    // Only the first colour attachment gives a framebuffer its size; depth and stencil attachments
    // are passed on. A texture with no recorded size gets a 0x0 entry from the lookup.
    if (point == GL_COLOR_ATTACHMENT0_EXT) s_trace->framebuffers[AttachedTo(target)] = s_trace->textures[tex];
    s_trace->real.FramebufferTexture2DEXT(target, point, textarget, tex, level);
}
void BindRenderbufferEXT(GLenum target, GLuint rb)
{
    s_trace->renderbuffer = rb;
    s_trace->real.BindRenderbufferEXT(target, rb);
}
void RenderbufferStorageEXT(GLenum target, GLenum internal, GLsizei w, GLsizei h)
{
    s_trace->renderbuffers[s_trace->renderbuffer] = {w, h};
    s_trace->real.RenderbufferStorageEXT(target, internal, w, h);
}
void FramebufferRenderbufferEXT(GLenum target, GLenum point, GLenum rbtarget, GLuint rb)
{
    if (point == GL_COLOR_ATTACHMENT0_EXT) s_trace->framebuffers[AttachedTo(target)] = s_trace->renderbuffers[rb];
    s_trace->real.FramebufferRenderbufferEXT(target, point, rbtarget, rb);
}

void Clear(GLbitfield mask)
{
    // The scissor box limits a clear, so the pixels counted are the box cut to the target. A box
    // at 10,10 of 100x100 on a 64x64 target runs from 10 to 64 both ways and counts 54 * 54 =
    // 2916; a box wholly outside counts 0.
    Size s = TargetSize(s_trace->drawFb);
    int64_t pixels = int64_t(s.w) * s.h;
    if (s_trace->scissor) {
        const int* b = s_trace->scissorBox;
        const int x0 = b[0] < 0 ? 0 : b[0], y0 = b[1] < 0 ? 0 : b[1];
        const int x1 = b[0] + b[2] > s.w ? s.w : b[0] + b[2], y1 = b[1] + b[3] > s.h ? s.h : b[1] + b[3];
        pixels = x1 > x0 && y1 > y0 ? int64_t(x1 - x0) * (y1 - y0) : 0;
    }
    ++s_trace->totals.clears, s_trace->totals.cleared += pixels;
    // A clear belongs to the pass of its target, so clearing a framebuffer and then drawing into
    // it makes one pass.
    PassFor(s_trace->drawFb);
    Timed timed;
    s_trace->real.Clear(mask);
    if (Listed())
        std::fprintf(s_trace->out, "  clear %s%s%son %s: %lld pixels%s, pass %lld, %lld us\n", mask & GL_COLOR_BUFFER_BIT ? "colour " : "",
                     mask & GL_DEPTH_BUFFER_BIT ? "depth " : "", mask & GL_STENCIL_BUFFER_BIT ? "stencil " : "",
                     TargetName(s_trace->drawFb).c_str(), static_cast<long long>(pixels),
                     s_trace->scissor ? " (scissored)" : "", static_cast<long long>(s_trace->totals.passes),
                     timed.Micros());
}

void DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    GLuint samples = 0;
    // Must come before the textures are added, because opening a new pass empties the set.
    PassFor(s_trace->drawFb);
    // Remembers what this draw may sample, so that a later upload into one of them ends the pass.
    // Units from 8 up are not looked at, and a bound texture counts whether or not the program
    // reads it.
    for (int unit = 0; unit < 8; ++unit)
        if (s_trace->bound[unit]) s_trace->passTextures.insert(s_trace->bound[unit]);
    Timed timed;
    // The query encloses just this draw, so its result is the samples that passed the tests for
    // this call alone.
    if (s_trace->query) s_trace->beginQuery(GL_SAMPLES_PASSED, s_trace->query);
    s_trace->real.DrawArrays(mode, first, count);
    if (s_trace->query) {
        s_trace->endQuery(GL_SAMPLES_PASSED);
        // Asking for GL_QUERY_RESULT waits until the count is ready, so each draw is waited for
        // while tracing, in unlisted frames too. Frame times under the trace are therefore not
        // those of a normal run.
        s_trace->queryResult(s_trace->query, GL_QUERY_RESULT, &samples);
    }
    // Taken before the names and viewport are looked up, so the listing's own work is not in the
    // time. Fetching the query result is.
    const long long micros = timed.Micros();
    const std::string target = TargetName(s_trace->drawFb);
    ++s_trace->totals.draws, s_trace->totals.fragments += samples;
    auto& t = s_trace->totals.byTarget[target];
    ++t.first, t.second += samples;
    if (Listed()) {
        const GLuint tex = s_trace->bound[0];
        // The count test keeps the lookup from adding an empty entry for an unknown texture. Only
        // unit 0 is shown, whatever else the draw samples.
        const Size ts = s_trace->textures.count(tex) ? s_trace->textures[tex] : Size{};
        GLint v[4] = {};
        s_trace->real.GetIntegerv(GL_VIEWPORT, v);
        std::fprintf(s_trace->out,
                     "  draw on %s (viewport %d,%d %dx%d): %u fragments, %d vertices (mode %u), program %u, "
                     "texture %u %dx%d, blend %s%s%s%s, pass %lld, %lld us\n",
                     target.c_str(), v[0], v[1], v[2], v[3], samples, count, mode, s_trace->program, tex, ts.w, ts.h,
                     BlendText().c_str(), s_trace->scissor ? ", scissor" : "", s_trace->depth ? ", depth test" : "",
                     s_trace->stencil ? ", stencil test" : "", static_cast<long long>(s_trace->totals.passes), micros);
    }
}

void BlitFramebufferEXT(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                        GLbitfield mask, GLenum filter)
{
    // Measured on the destination, with either corner first, since a mirrored copy has its corners
    // swapped: x from 100 to 0 and y from 0 to 50 is 5000 pixels.
    const int64_t pixels = int64_t(dx1 > dx0 ? dx1 - dx0 : dx0 - dx1) * (dy1 > dy0 ? dy1 - dy0 : dy0 - dy1);
    ++s_trace->totals.blits, s_trace->totals.blitted += pixels;
    // A framebuffer copy is drawn by the driver in a pass of its own, with a target of its own.
    EndPass();
    // Counted directly rather than through PassFor, which leaves no pass open, so the next draw
    // starts a new one even in the same framebuffer.
    ++s_trace->totals.passes;
    Timed timed;
    s_trace->real.BlitFramebufferEXT(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    if (Listed())
        std::fprintf(s_trace->out, "  copy %s (%d,%d-%d,%d) to %s (%d,%d-%d,%d): %lld pixels, %lld us\n",
                     TargetName(s_trace->readFb).c_str(), sx0, sy0, sx1, sy1, TargetName(s_trace->drawFb).c_str(), dx0,
                     dy0, dx1, dy1, static_cast<long long>(pixels), timed.Micros());
}

void Flush()
{
    EndPass();
    s_trace->real.Flush();
}
void Finish()
{
    EndPass();
    s_trace->real.Finish();
}

void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* out)
{
    ++s_trace->totals.reads, s_trace->totals.read += int64_t(w) * h;
    // The pixels read must include all the work before them, so the open pass is over by then.
    EndPass();
    if (Listed()) std::fprintf(s_trace->out, "  read %s %dx%d\n", TargetName(s_trace->readFb).c_str(), w, h);
    s_trace->real.ReadPixels(x, y, w, h, f, t, out);
}

}  // namespace

// Starts or renews the trace for a context whose g_GL has just been filled. It must run on an
// unwrapped table: `real` is copied from g_GL, and a table still holding the wrappers would make
// them call themselves. Without a path or a lookup the table stays as it is.
void GLTrace_Install(GLProcLookup lookup)
{
    const char* path = std::getenv("VX_GL_TRACE");
    if (!path || !*path || !lookup) return;
    // A context made with the setting naming another file writes there from then on.
    if (s_trace && s_trace->path != path) {
        std::fclose(s_trace->out);
        delete s_trace;
        s_trace = nullptr;
    }
    // A second install with the same path keeps the open file, the frame number and the totals, so
    // several contexts write one continuous trace.
    if (!s_trace) {
        s_trace = new Trace;
        s_trace->path = path;
        s_trace->out = std::fopen(path, "w");
        if (!s_trace->out) {
            delete s_trace;
            s_trace = nullptr;
            return;
        }
        const char* pictures = std::getenv("VX_GL_TRACE_PICTURES");
        s_trace->pictures = pictures && *pictures && *pictures != '0';
        // "3-7" fills both ends. "5" converts one number, so last is set to first and frame 5
        // alone is listed. Text with no leading number leaves the empty range.
        if (const char* frames = std::getenv("VX_GL_TRACE_FRAMES"))
            if (std::sscanf(frames, "%d-%d", &s_trace->first, &s_trace->last) == 1) s_trace->last = s_trace->first;
    }
    // A context made again starts with nothing known of the one before.
    Trace& t = *s_trace;
    // GL names are per context and may be given out again, so sizes kept from the old one could be
    // taken for those of new objects.
    t.textures.clear(), t.renderbuffers.clear(), t.framebuffers.clear();
    t.drawFb = t.readFb = t.renderbuffer = t.program = 0;
    t.real = g_GL;
    t.genQueries = reinterpret_cast<GenQueriesFn>(lookup("glGenQueries"));
    t.beginQuery = reinterpret_cast<BeginQueryFn>(lookup("glBeginQuery"));
    t.endQuery = reinterpret_cast<EndQueryFn>(lookup("glEndQuery"));
    t.queryResult = reinterpret_cast<GetQueryObjectuivFn>(lookup("glGetQueryObjectuiv"));
    t.query = 0;
    // The old query name belonged to the previous context, so a new one is made, and only when all
    // four entry points were found.
    if (t.genQueries && t.beginQuery && t.endQuery && t.queryResult) t.genQueries(1, &t.query);
// Each wrapper has the same name as its table entry, so one name gives both sides of the
// assignment.
#define VX_TRACE_WRAP(name) g_GL.name = &name;
    VX_TRACE_WRAP(Enable)
    VX_TRACE_WRAP(Disable)
    VX_TRACE_WRAP(BlendFunc)
    VX_TRACE_WRAP(BlendFuncSeparate)
    VX_TRACE_WRAP(Scissor)
    VX_TRACE_WRAP(UseProgram)
    VX_TRACE_WRAP(ActiveTexture)
    VX_TRACE_WRAP(BindTexture)
    VX_TRACE_WRAP(GenTextures)
    VX_TRACE_WRAP(TexImage2D)
    VX_TRACE_WRAP(TexSubImage2D)
    VX_TRACE_WRAP(GenFramebuffersEXT)
    VX_TRACE_WRAP(BindFramebufferEXT)
    VX_TRACE_WRAP(FramebufferTexture2DEXT)
    VX_TRACE_WRAP(BindRenderbufferEXT)
    VX_TRACE_WRAP(RenderbufferStorageEXT)
    VX_TRACE_WRAP(FramebufferRenderbufferEXT)
    VX_TRACE_WRAP(Clear)
    VX_TRACE_WRAP(DrawArrays)
    VX_TRACE_WRAP(BlitFramebufferEXT)
    VX_TRACE_WRAP(ReadPixels)
    VX_TRACE_WRAP(Flush)
    VX_TRACE_WRAP(Finish)
#undef VX_TRACE_WRAP
}

// Looks at the table itself and not just at s_trace, because the trace object outlives a refill of
// g_GL that was not wrapped again.
bool GLTrace_On() { return s_trace && s_trace->real.DrawArrays && g_GL.DrawArrays == &DrawArrays; }

namespace {

// FNV-1a over the window's pixels as the frame left them: two runs drew the same frames where
// their digests agree.
std::string WindowDigest()
{
    Trace& t = *s_trace;
    const Size s = TargetSize(0);
    if (s.w <= 0 || s.h <= 0) return "";
    // A window whose copy waits for a look is looked at here.
    GLViewColour_PresentNow();
    std::string pixels(size_t(s.w) * size_t(s.h) * 4, '\0');
    GLint read = 0, align = 4;
    // Read binding and pack alignment are saved here and put back below, so taking the digest
    // leaves the renderer's state as it was.
    t.real.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &read);
    t.real.GetIntegerv(GL_PACK_ALIGNMENT, &align);
    t.real.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
    // Rows must be packed tightly to fit the buffer of w * h * 4 bytes. With an alignment of 8, a
    // row 3 pixels wide would take 16 bytes instead of 12 and run past the end.
    t.real.PixelStorei(GL_PACK_ALIGNMENT, 1);
    t.real.ReadPixels(0, 0, s.w, s.h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    t.real.PixelStorei(GL_PACK_ALIGNMENT, align);
    t.real.BindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(read));
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : pixels) h = (h ^ c) * 1099511628211ull;
    char hex[40];
    std::snprintf(hex, sizeof hex, "; picture %016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace

// Called once per frame, after its drawing. It does nothing while the table is unwrapped, so the
// frame number counts traced frames only.
void GLTrace_EndFrame()
{
    if (!GLTrace_On()) return;
    Trace& t = *s_trace;
    const Totals& n = t.totals;
    const std::string digest = t.pictures ? WindowDigest() : "";
    std::fprintf(t.out,
                 "frame %d: %lld draws, %lld fragments;%s; %lld clears %lld pixels; %lld copies %lld pixels; "
                 "%lld uploads %lld pixels; %lld reads %lld pixels; %lld textures and %lld targets made; "
                 "%lld passes%s\n",
                 t.frame, static_cast<long long>(n.draws), static_cast<long long>(n.fragments),
                 [&] {
                     // Builds one piece per target, such as " 512x512: 3 draws 9000". The string
                     // it returns lives until the whole fprintf call ends, so the c_str taken from
                     // it stays valid.
                     std::string s;
                     for (const auto& [target, dn] : n.byTarget)
                         s += " " + target + ": " + std::to_string(dn.first) + " draws " + std::to_string(dn.second);
                     return s;
                 }()
                     .c_str(),
                 static_cast<long long>(n.clears), static_cast<long long>(n.cleared), static_cast<long long>(n.blits),
                 static_cast<long long>(n.blitted), static_cast<long long>(n.uploads),
                 static_cast<long long>(n.uploaded), static_cast<long long>(n.reads), static_cast<long long>(n.read),
                 static_cast<long long>(n.texturesMade), static_cast<long long>(n.targetsMade),
                 static_cast<long long>(n.passes), digest.c_str());
    // Pushes the line out now, so finished frames are in the file even if the program stops
    // abruptly.
    std::fflush(t.out);
    // The present hands the last pass over.
    EndPass();
    t.totals = Totals{};
    ++t.frame;
}
