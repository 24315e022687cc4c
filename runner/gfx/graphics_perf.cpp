/*
 * Times nested blocks of a frame and draws an overlay of timing bars, counters and a version
 * panel. BeginFrame opens a root block, Push and Pop record further ones in TimingData through a
 * stack of the open ones, and EndFrame closes what is left, reads the pointer and draws what the
 * display flags ask for. That drawing happens between BeginDebugDraw and EndDebugDraw, which set
 * up pixel coordinates and then put the earlier view, projection and states back. The text methods
 * all measure and place characters by the glyph table that Init fetches.
 */
#include "runner/gfx/graphics_perf.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/core/timing.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/matrix.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"

// Any hook may be null: each is tested before its call, and a default or nothing takes its place.
PerfHooks g_PerfHooks = {};

TimingBlock TimingData[kPerfMaxBlocks];
// Points into TimingData at the blocks pushed and not yet popped. SP is their number, so the
// innermost is at SP - 1.
TimingBlock* TimingStack[kPerfMaxOpen];
int SP = 0;
int g_PerfCurrentBlock = 0;
bool g_BeginPerf = false;
int g_PerfPosX = 0, g_PerfPosY = 0;
// Steps matched so far, shared by both tap sequences. It is back at 0 when the first one
// completes, so the second starts from its beginning.
int g_PerfDebugCount = 0;
int64_t g_MaxMemory = 1024 * 1024;
float g_LastBarEdge = 0;
int g_MemoryPrims = 0;
int g_CurrentLineVertex = 0;
Texture* g_pDebugFont = nullptr;

// Column in bits 0-7, row in 8-15, tolerance in 16-23 of a 10 x 10 grid over the region: the
// four corners and back through the centre opens the panel; the toggles unlock by tracing the
// edges' midpoints and the corners in turn.
const uint32_t g_PerfDebugSeq[7] = {0x10000, 0x10009, 0x10909, 0x10900, 0x10404, 0x10000, 0x10909};
// For example, 0x10409 is column 9, row 4, tolerance 1: a tap in columns 8 to 9 and rows 3 to 5
// passes.
const uint32_t g_PerfDebugSeq2[8] = {0x10004, 0x10409, 0x10904, 0x10400, 0x10000, 0x10009, 0x10909, 0x10900};

int64_t GraphicsPerf::ms_Time = 0;
// Microseconds across the whole region's width. It is four sixtieths of a second, which is why the
// ticks in BuildPerfDisplay sit at quarters of the width.
float GraphicsPerf::ms_Resolution = 66666.664f;
uint32_t GraphicsPerf::ms_DisplayFlags = 0;
int GraphicsPerf::ms_heightFont = 15;
uint32_t GraphicsPerf::ms_frameCount = 0;
float GraphicsPerf::ms_rate = 0;

namespace {

constexpr int kFirstGlyph = 32, kLastGlyph = 136;
constexpr int kFormatLimit = 2048;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The scrambled texts of oprintf_wrap_decode are combined with this byte.
constexpr uint8_t kDecodeKey = 0x5A;

// Four bytes a character from kFirstGlyph on: left, top, width and height of its box in the font
// texture. While this is null, every width is 0 and no character is drawn.
const uint8_t* s_glyphs = nullptr;
bool s_oldZ = false, s_oldLighting = false, s_oldFog = false;
uint32_t s_oldCull = 0;
vxMatrix s_oldView, s_oldProjection;

// The device's size stands unless the hook writes another.
int RegionWidth()
{
    int w = g_DeviceWidth, h = g_DeviceHeight;
    if (g_PerfHooks.regionSize) g_PerfHooks.regionSize(&w, &h);
    return w;
}
int RegionHeight()
{
    int w = g_DeviceWidth, h = g_DeviceHeight;
    if (g_PerfHooks.regionSize) g_PerfHooks.regionSize(&w, &h);
    return h;
}

// Glyph box of a character in the table's range, else null.
const uint8_t* Glyph(unsigned c)
{
    // Both ends of the range count. 'A' is 65, so its box starts at byte (65 - 32) * 4 = 132.
    if (!s_glyphs || c < unsigned(kFirstGlyph) || c > unsigned(kLastGlyph)) return nullptr;
    return s_glyphs + (c - kFirstGlyph) * 4;
}

int Width(unsigned c)
{
    const uint8_t* g = Glyph(c);
    return g ? g[2] : 0;
}

// Returns the length of what the buffer holds, not what vsnprintf wanted: a result of 3000
// characters is cut to 2047 and a terminator, and 2047 is returned. A formatting error gives an
// empty text and 0.
int Format(char (&out)[kFormatLimit], const char* format, va_list args)
{
    int n = std::vsnprintf(out, sizeof out, format, args);
    if (n < 0) out[0] = 0;
    return n < 0 ? 0 : n >= kFormatLimit ? kFormatLimit - 1 : n;
}

// Two triangles sharing the diagonal from (x0, y0) to (x1, y1). A triangle list shares no
// vertices, so both corners on it are written twice.
void Quad(SVertexTex* v, float x0, float y0, float x1, float y1, float z, uint32_t colour, float u0, float v0, float u1,
          float v1)
{
    v[0] = {x0, y0, z, colour, u0, v0};
    v[1] = {x1, y0, z, colour, u1, v0};
    v[2] = {x1, y1, z, colour, u1, v1};
    v[3] = {x1, y1, z, colour, u1, v1};
    v[4] = {x0, y1, z, colour, u0, v1};
    v[5] = {x0, y0, z, colour, u0, v0};
}

// The outline is the same text printed four times, one pixel off along each diagonal; the coloured
// text goes last to land on top. The 2 added to the width covers the outline's pixel on either
// side.
int OutlinedPrint(float x, float y, uint32_t outline, uint32_t colour, const char* text)
{
    static const float around[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& d : around) GraphicsPerf::Print(x + d[0], y + d[1], 1, 1, outline, text, kFormatLimit);
    return GraphicsPerf::Print(x, y, 1, 1, colour, text, kFormatLimit) + 2;
}

// Lines no wider than the device less four pixels, each starting after its spaces and line
// feeds and broken at the last space after a visible character.
int PrintWrapped(int x, int y, uint32_t outline, uint32_t colour, const char* text)
{
    const int area = g_DeviceWidth - 4;
    if (area < 0) return 0;
    int last = 0;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '\n') ++p;
        if (!*p) break;
        const char* q = p;
        int width = 0;
        while (*q && *q != '\n') {
            int w = Width(uint8_t(*q));
            // Stops before the character that would overflow, so q is one past the last that fits.
            if (width + w > area) break;
            width += w;
            ++q;
        }
        const char* end = q;
        // Only a stop inside a word has to look back for a space; at a space, a line feed or the
        // end of the text the line is already whole.
        if (*q && *q != ' ' && *q != '\n') {
            for (const char* s = q; s > p; --s)
                if (s[0] == ' ' && s[-1] != ' ') {
                    end = s;
                    break;
                }
            // A word wider than the line is cut where it overflowed.
            if (end == p) end = q > p ? q : p + 1;
        }
        char line[kFormatLimit];
        int n = int(end - p);
        // The callers pass text made by Format, at most 2047 characters, so a line and its
        // terminator fit.
        std::memcpy(line, p, size_t(n));
        line[n] = 0;
        int lineWidth = GraphicsPerf::strwidth(line, n);
        int lx = x == kPerfCentre ? (area - lineWidth) / 2 : x;
        if (outline != 0) {
            static const int around[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 2}};
            for (const auto& d : around) GraphicsPerf::Print(float(lx + d[0]), float(y + d[1]), 1, 1, outline, line, n);
        }
        GraphicsPerf::Print(float(lx), float(y), 1, 1, colour, line, n);
        last = lineWidth;
        y += 15;
        // At least one character is consumed each time round, even when a single glyph is wider
        // than the area, so the loop ends.
        p = end;
    }
    return last;
}

}  // namespace

// Font and glyph table come from one hook call, made only while there is no font, so a later Init
// keeps both. The line height is taken from the box of '@' plus 2, and stays as it was without a
// table.
void GraphicsPerf::Init()
{
    ms_Resolution = 66666.664f;
    SP = 0;
    g_BeginPerf = false;
    if (!g_pDebugFont && g_PerfHooks.debugFont) g_PerfHooks.debugFont(&g_pDebugFont, &s_glyphs);
    if (const uint8_t* g = Glyph('@')) ms_heightFont = g[3] + 2;
}

void GraphicsPerf::BeginFrame()
{
    SP = 0;
    // Set before the Push below, which would otherwise call BeginFrame again without end.
    g_BeginPerf = true;
    ms_Time = Timing_Time();
    g_PerfCurrentBlock = 0;
    g_numTextureSwaps = 0;
    g_numVertexBatches = 0;
    g_CurrentLineVertex = 0;
    // As the first block pushed, this one is TimingData[0], from which EndFrame takes the length
    // of the frame.
    Push(0xFF000080, "Total");
}

void GraphicsPerf::Push(uint32_t colour, const char* name)
{
    if (!g_BeginPerf) BeginFrame();
    // With either table full the block is not recorded.
    if (g_PerfCurrentBlock >= kPerfMaxBlocks || SP >= kPerfMaxOpen) return;
    TimingBlock* b = &TimingData[g_PerfCurrentBlock++];
    // The block has no length until Pop or EndFrame moves its end.
    b->start = b->end = Timing_Time();
    b->colour = colour;
    b->name = name;
    TimingStack[SP++] = b;
}

void GraphicsPerf::Pop()
{
    if (SP <= 0) return;
    TimingStack[--SP]->end = Timing_Time();
}

void GraphicsPerf::EndFrame()
{
    if (!g_BeginPerf) BeginFrame();
    // Blocks left open end with the frame.
    const int64_t now = Timing_Time();
    while (SP > 0) TimingStack[--SP]->end = now;
    const int64_t frame = g_PerfCurrentBlock > 0 ? TimingData[0].end - TimingData[0].start : 0;
    // Times are in microseconds: a frame of 16667 gives about 59.998, which is printed as 59 since
    // the fraction is dropped. A frame of no length counts as 1, to avoid dividing by zero.
    const float rate = 1000000.0f / float(frame > 0 ? frame : 1);
    ++ms_frameCount;
    // Runs before the flags are tested, so the tap that opens the panel shows it in the same
    // frame.
    HandleInput();
    const uint32_t shown = kPerfVersionPanel | kPerfTimingBars | kPerfAudioDebug | kPerfAudioSyncDebug;
    // Nothing to show leaves every state and matrix alone.
    if (!(ms_DisplayFlags & shown)) {
        ms_rate = rate;
        g_BeginPerf = false;
        return;
    }
    BeginDebugDraw();
    // The figure shown is the rate stored by the previous EndFrame; this frame's is kept for the
    // next.
    const int shownRate = int(ms_rate);
    ms_rate = rate;
    if (ms_DisplayFlags & kPerfTimingBars) DisplayFPS(shownRate);
    if (ms_DisplayFlags & kPerfVersionPanel) DisplayVersionInfo();
    if (ms_DisplayFlags & kPerfAudioDebug) DisplayAudio();
    if (ms_DisplayFlags & kPerfAudioSyncDebug) DisplayAudioSync();
    EndDebugDraw();
    g_BeginPerf = false;
}

void GraphicsPerf::DisplayFPS(int fps)
{
    BuildPerfDisplay();
    oprintf(0, 0, 0xFF000000, kWhite, "%dfps\t\t(%d)(%d)", fps, g_numTextureSwaps, g_numVertexBatches);
}

void GraphicsPerf::DisplayAudio()
{
    if (g_PerfHooks.audioDebug) g_PerfHooks.audioDebug();
}

void GraphicsPerf::DisplayAudioSync()
{
    if (g_PerfHooks.audioSyncDebug) g_PerfHooks.audioSyncDebug();
}

void AddPerfBar(void* vertices, uint32_t colour, float x0, float x1)
{
    Quad(static_cast<SVertexTex*>(vertices), x0, 10, x1, 20, 0.5f, colour, 0, 0, 0, 0);
}

void GraphicsPerf::BuildPerfDisplay()
{
    // While paused, both the bars and the ticks are left out; DisplayFPS still prints its line.
    if (g_PerfHooks.paused && g_PerfHooks.paused()) return;
    const int w = RegionWidth();
    const int n = g_PerfCurrentBlock;
    if (n > 0) {
        auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutTexture, n * 6));
        if (v) {
            // In the order opened, so nested blocks land over their parents.
            for (int i = 0; i < n; ++i) {
                const TimingBlock& b = TimingData[i];
                // In a region 800 wide, a block lasting from 0 to 16666 microseconds after the
                // frame's start covers x from 0 to about 200. Nothing is clamped, so a long frame
                // runs past the region's right edge.
                float x0 = float(b.start - ms_Time) / ms_Resolution * float(w);
                float x1 = float(b.end - ms_Time) / ms_Resolution * float(w);
                AddPerfBar(v + i * 6, b.colour, x0, x1);
            }
        }
    }
    // Each tick stands for a sixtieth of a second.
    auto* t = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_LineList, nullptr, kLayoutTexture, 10));
    if (!t) return;
    const int q = w / 4;
    for (int i = 0; i < 5; ++i) {
        t[i * 2] = {float(i * q), 8, 0.4f, kWhite, 0, 0};
        t[i * 2 + 1] = {float(i * q), 20, 0.4f, kWhite, 0, 0};
    }
}

// The CLOSE, FPS and AUDIO labels stand at the corners of the rectangles HandleInput tests, (w -
// 80, 80), (10, 10) and (10, 30), so a label and its rectangle have to be moved together.
void GraphicsPerf::DisplayVersionInfo()
{
    const int w = RegionWidth();
    RenderRectangle(0, 0, float(w), 100, 0xC0000000);
    cprintf(40, w, kWhite, "Vexo Games Runner v%d.%d(%d)[%s]", 1, 0, 476, "r32908");
    const char* name = nullptr;
    int major = 0, minor = 0;
    if (g_PerfHooks.gameInfo && g_PerfHooks.gameInfo(&name, &major, &minor))
        cprintf(54, w, kWhite, "Game : %s v%d.%d", name ? name : "", major, minor);
    printf(float(w - 80), 80, kWhite, "CLOSE");
    if (ms_DisplayFlags & kPerfTogglesUnlocked) {
        printf(10, 10, kWhite, (ms_DisplayFlags & kPerfTimingBars) ? "FPS : ON" : "FPS : OFF");
        printf(10, 30, kWhite, (ms_DisplayFlags & kPerfAudioDebug) ? "AUDIO : ON" : "AUDIO : OFF");
    }
}

// Checks the latest tap against the next entry of the table and returns true only for the tap that
// completes it. The caller's counter carries the progress from tap to tap and is put back to 0 on
// completion or a miss.
bool CheckSequence(int* counter, const uint32_t* table, int length)
{
    const float rw = float(RegionWidth()), rh = float(RegionHeight());
    if (rw <= 0 || rh <= 0) return false;
    // In a region 800 wide, x = 799 falls in column 9, while x = 800 gives 10 and is off the grid.
    const int column = int(float(g_PerfPosX) / rw * 10.0f), row = int(float(g_PerfPosY) / rh * 10.0f);
    // A tap off the grid neither advances nor breaks the sequence.
    if (column < 0 || column > 9 || row < 0 || row > 9) return false;
    if (*counter < 0 || *counter >= length) *counter = 0;
    const uint32_t e = table[*counter];
    const int ec = int(e & 0xFF), er = int((e >> 8) & 0xFF), tol = int((e >> 16) & 0xFF);
    const int dc = column > ec ? column - ec : ec - column, dr = row > er ? row - er : er - row;
    // The tap that breaks a sequence is not tried as its first step; the next tap is.
    if (dc > tol || dr > tol) {
        *counter = 0;
        return false;
    }
    if (++*counter < length) return false;
    *counter = 0;
    return true;
}

// The edges themselves are outside: from x = 10 with a width of 64, 11 to 73 pass.
bool CheckInRect(int x, int y, int w, int h)
{
    return g_PerfPosX > x && g_PerfPosX < x + w && g_PerfPosY > y && g_PerfPosY < y + h;
}

void GraphicsPerf::HandleInput()
{
    int mx = 0, my = 0;
    bool released = false;
    if (g_PerfHooks.pointer) g_PerfHooks.pointer(&mx, &my, &released);
    int sw = g_DeviceWidth, sh = g_DeviceHeight;
    if (g_PerfHooks.pointerSpace) g_PerfHooks.pointerSpace(&sw, &sh);
    // Scales from device pixels into the pointer's space: with a device 1920 wide and a space of
    // 960, 480 becomes 240. The product is taken in 64 bits so that it cannot overflow, and a
    // device size of 0 leaves the last position standing.
    if (g_DeviceWidth > 0) g_PerfPosX = int(int64_t(sw) * mx / g_DeviceWidth);
    if (g_DeviceHeight > 0) g_PerfPosY = int(int64_t(sh) * my / g_DeviceHeight);
    // The position follows the pointer every frame, but only a release counts as a tap.
    if (!released) return;
    if (!(ms_DisplayFlags & kPerfVersionPanel)) {
        if (CheckSequence(&g_PerfDebugCount, g_PerfDebugSeq, 7)) ms_DisplayFlags |= kPerfVersionPanel;
        return;
    }
    const int w = RegionWidth();
    // Closing also locks the toggles again, so they must be unlocked by a new sequence; bars or
    // audio figures already switched on stay on.
    if (CheckInRect(w - 80, 80, 64, 16)) ms_DisplayFlags &= ~(kPerfVersionPanel | kPerfTogglesUnlocked);
    if (ms_DisplayFlags & kPerfTogglesUnlocked) {
        if (CheckInRect(10, 10, 64, 16)) ms_DisplayFlags ^= kPerfTimingBars;
        if (CheckInRect(10, 30, 64, 16)) ms_DisplayFlags ^= kPerfAudioDebug;
    } else if (CheckSequence(&g_PerfDebugCount, g_PerfDebugSeq2, 8)) {
        ms_DisplayFlags |= kPerfTogglesUnlocked;
    }
}

void GraphicsPerf::BeginDebugDraw()
{
    // Whatever is batched so far must be drawn with the states and matrices it was queued under,
    // before these change.
    Graphics::Flush();
    g_States.SaveStates();
    s_oldZ = g_States.GetRenderState(eRS_ZEnable) != 0;
    s_oldCull = g_States.GetRenderState(eRS_CullMode);
    s_oldLighting = g_States.GetRenderState(eRS_Lighting) != 0;
    s_oldFog = g_States.GetRenderState(eRS_FogEnable) != 0;
    Graphics::GetMatrix(eMatrix_View, s_oldView.m);
    Graphics::GetMatrix(eMatrix_Projection, s_oldProjection.m);

    const int dw = g_DeviceWidth > 0 ? g_DeviceWidth : 1, dh = g_DeviceHeight > 0 ? g_DeviceHeight : 1;
    vxMatrix world, view, projection;
    world.SetIdentity();
    view.SetIdentity();
    // Moves the origin from the centre of the projection to its top-left corner, so that vertices
    // can be given in device pixels: at a width of 800, x = 0 lands at about -400, the left edge.
    view[12] = -float(dw / 2) - 1.0f / float(dw);
    view[13] = -float(dh / 2) + 1.0f / float(dh);
    // About midway between the near and far planes at 1 and 32000, so the small z values of the
    // overlay's vertices are not clipped.
    view[14] = 16000;
    // y grows downwards.
    vxMatrix::OrthoLH(&projection, float(dw), -float(dh), 1, 32000);
    Graphics::SetMatrices(world.m, view.m, projection.m);

    g_States.SetRenderState(eRS_CullMode, eCull_None);
    g_States.SetRenderState(eRS_ZEnable, 0);
    g_States.SetRenderState(eRS_Lighting, 0);
    g_States.SetRenderState(eRS_FogEnable, 0);
    g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
    SetDebugFont();
}

void GraphicsPerf::EndDebugDraw()
{
    // Draws the overlay's own batch while its states and matrices are still in force.
    Graphics::Flush();
    Graphics::SetTexture(g_DefaultTextureStage, nullptr);
    g_States.SetRenderState(eRS_ZEnable, s_oldZ ? 1 : 0);
    g_States.SetRenderState(eRS_CullMode, s_oldCull);
    g_States.SetRenderState(eRS_Lighting, s_oldLighting ? 1 : 0);
    g_States.SetRenderState(eRS_FogEnable, s_oldFog ? 1 : 0);
    g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
    // BeginDebugDraw kept only the view and the projection; SetMatrices takes all three, so the
    // current world matrix is handed back to it unchanged.
    vxMatrix world;
    Graphics::GetMatrix(eMatrix_World, world.m);
    Graphics::SetMatrices(world.m, s_oldView.m, s_oldProjection.m);
    g_States.RestoreStates();
}

void GraphicsPerf::SetDebugFont() { Graphics::SetTexture(g_DefaultTextureStage, g_pDebugFont); }

void GraphicsPerf::RenderRectangle(float x, float y, float w, float h, uint32_t colour)
{
    auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleStrip, nullptr, kLayoutTexture, 4));
    if (!v) return;
    // Strip order, with y growing downwards: bottom-left, top-left, bottom-right, top-right.
    v[0] = {x, y + h, 0, colour, 0, 0};
    v[1] = {x, y, 0, colour, 0, 0};
    v[2] = {x + w, y + h, 0, colour, 0, 0};
    v[3] = {x + w, y, 0, colour, 0, 0};
}

// Draws the total as four bars laid end to end, each holding what its figure adds to the one
// before. With file, standard, in-use and total sizes of 1, 3, 5 and 9 MiB, the scale grows from 1
// to 3 to 9 MiB and a region 900 wide is divided at 100, 300 and 500.
void GraphicsPerf::GenerateMemoryPerf()
{
    while (g_MaxMemory < MemoryManager::m_Total) g_MaxMemory *= 3;
    g_LastBarEdge = 0;
    g_MemoryPrims = 0;
    auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, nullptr, kLayoutTexture, 4 * 6));
    if (!v) return;
    const int64_t file = g_PerfHooks.gameFileSize ? g_PerfHooks.gameFileSize() : 0;
    AddMemoryBar(file, 0xFFFF0000, v);
    AddMemoryBar(MemoryManager::m_StandardSize - file, 0xFF00FF00, v + 6);
    AddMemoryBar(MemoryManager::m_InUse - MemoryManager::m_StandardSize, 0xFFFFFF00, v + 12);
    AddMemoryBar(MemoryManager::m_Total - MemoryManager::m_InUse, 0xFF808080, v + 18);
}

// Starts where the previous bar ended and moves g_LastBarEdge on, so the order of the calls sets
// the layout and the edge must be zeroed before the first. Two triangles are added to the count.
void GraphicsPerf::AddMemoryBar(int64_t bytes, uint32_t colour, void* vertices)
{
    const float x0 = g_LastBarEdge;
    const float x1 = x0 + float(double(bytes) / double(g_MaxMemory > 0 ? g_MaxMemory : 1)) * float(RegionWidth());
    Quad(static_cast<SVertexTex*>(vertices), x0, 30, x1, 40, 0.5f, colour, 0, 0, 0, 0);
    g_LastBarEdge = x1;
    g_MemoryPrims += 2;
}

// Places one quad for each visible character and returns how far the pen moved in pixels.
// Characters without a glyph are skipped and take no room.
int GraphicsPerf::Print(float x, float y, float xscale, float yscale, uint32_t colour, const char* text, int maxChars)
{
    if (!text) return 0;
    int length = int(std::strlen(text));
    if (length > maxChars) length = maxChars;
    if (length <= 0) return 0;
    // Room is taken for every character up front, since how many need a quad is known only after
    // the loop.
    auto* v =
        static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleList, g_pDebugFont, kLayoutTexture, length * 6));
    if (!v) return 0;
    const int x0 = int(x), top = int(y);
    int pen = x0, used = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned c = uint8_t(text[i]);
        if (c == '\t') {
            // On to the next multiple of 64, so 70 becomes 128; a pen already on a multiple stays
            // there. The stops are counted from x = 0, not from the start of the text.
            pen = (pen + 63) / 64 * 64;
            continue;
        }
        const uint8_t* g = Glyph(c);
        if (!g) continue;
        const float advance = float(g[2]) * xscale;
        if (c != ' ') {
            Quad(v + used * 6, float(pen), float(top), float(pen) + advance, float(top) + float(g[3]) * yscale, 0.7f,
                 colour, float(g[0]) / 256.0f, float(g[1]) / 128.0f, float(g[0] + g[2]) / 256.0f,
                 float(g[1] + g[3]) / 128.0f);
            ++used;
        }
        // The pen is cut to a whole pixel after each character, so fractions of a scaled width do
        // not add up.
        pen = int(float(pen) + advance);
    }
    // Gives back the share of spaces, tabs and missing glyphs: "A B" takes 18 vertices, fills 12
    // and returns 6. It has to happen before anything else allocates, as the unused ones are at
    // the end.
    if (used < length) Graphics::FreeVerts((length - used) * 6);
    return pen - x0;
}

// Each formatting print reads its arguments once, into the text it then places.
#define PERF_FORMAT(text, format, last)            \
    char text[kFormatLimit];                       \
    [[maybe_unused]] int text##Length = 0;         \
    {                                              \
        va_list args;                              \
        va_start(args, last);                      \
        text##Length = Format(text, format, args); \
        va_end(args);                              \
    }

int GraphicsPerf::printf(float x, float y, uint32_t colour, const char* format, ...)
{
    PERF_FORMAT(text, format, format);
    return Print(x, y, 1, 1, colour, text, kFormatLimit);
}

int GraphicsPerf::cprintf(float y, int areaWidth, uint32_t colour, const char* format, ...)
{
    PERF_FORMAT(text, format, format);
    const int width = strwidth(text, textLength);
    // Half of what the text leaves free goes on its left: an area of 800 and a text 101 wide start
    // at x = 350.
    return Print(float(areaWidth + 1 - width) * 0.5f, y, 1, 1, colour, text, kFormatLimit);
}

int GraphicsPerf::oprintf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
{
    if (!format) return 0;
    PERF_FORMAT(text, format, format);
    return OutlinedPrint(x, y, outline, colour, text);
}

int GraphicsPerf::coprintf(float y, uint32_t outline, uint32_t colour, const char* format, ...)
{
    if (!format) return 0;
    PERF_FORMAT(text, format, format);
    const int w = strwidth(format, kFormatLimit);
    return OutlinedPrint(float((g_DeviceWidth + 1 - w) / 2), y, outline, colour, text);
}

// Passing kPerfCentre as x centres each line by itself. An outline of 0 draws none, and the result
// is the width of the last line.
int GraphicsPerf::oprintf_wrap(int x, int y, uint32_t outline, uint32_t colour, const char* format, ...)
{
    if (!format) return 0;
    PERF_FORMAT(text, format, format);
    return PrintWrapped(x, y, outline, colour, text);
}

// The format is unscrambled first and expanded afterwards, so its conversions are part of the
// scrambled text while the arguments are passed plain. A format longer than 2047 characters is
// cut.
int GraphicsPerf::oprintf_wrap_decode(int x, int y, uint32_t outline, uint32_t colour, const char* format, ...)
{
    if (!format) return 0;
    char plain[kFormatLimit];
    size_t n = std::strlen(format);
    if (n >= sizeof plain) n = sizeof plain - 1;
    for (size_t i = 0; i < n; ++i) plain[i] = char(uint8_t(format[i]) ^ kDecodeKey);
    plain[n] = 0;
    PERF_FORMAT(text, plain, format);
    return PrintWrapped(x, y, outline, colour, text);
}

// Stops at the terminator or after maxChars, whichever comes first. Characters outside the glyph
// table, tabs among them, add nothing.
int GraphicsPerf::strwidth(const char* text, int maxChars)
{
    if (!text || maxChars <= 0) return 0;
    int width = 0;
    for (int i = 0; i < maxChars && text[i]; ++i) width += Width(uint8_t(text[i]));
    return width;
}
