/*
 * Feeds the performance overlay with the runner's state and draws its audio pages. Overlay_Install
 * stores the functions in g_PerfHooks; the overlay then asks for pointer, room, game and font
 * details through them. For the audio pages, AudioPageCalls bundles drawing functions and current
 * measurements, which are passed to the audio code.
 */
#include "runner/run/wiring/overlay_wiring.h"

#include "runner/audio/audio_ogg.h"
#include "runner/audio/mixer_debug.h"
#include "runner/core/timing.h"
#include "runner/gfx/display.h"
#include "runner/gfx/graphics_perf.h"
#include "runner/platform/input.h"
#include "runner/run/game_file/header.h"
#include "runner/run/loading/load_game.h"
#include "runner/run/game_file/options.h"
#include "runner/run/game_file/rom_disk.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/rooms/room_table.h"

namespace {

void Pointer(int* x, int* y, bool* released)
{
    *x = g_MouseX;
    *y = g_MouseY;
    *released = IO_Button_Released(1, 0);
}

// The room, or view 0's port when the room draws through its views.
void PointerSpace(int* width, int* height)
{
    // With no room the outputs stay untouched, so the caller must set them beforehand; RegionSize
    // behaves the same way.
    if (!Run_Room) return;
    const CViewKV& v = Run_Room->m_Views[0];
    // Both conditions are needed: if views are enabled but view 0 is hidden, the room's own size
    // is used.
    if (Run_Room->m_enableViews && v.visible) {
        *width = v.portW;
        *height = v.portH;
        return;
    }
    *width = Run_Room->m_width;
    *height = Run_Room->m_height;
}

void RegionSize(int* width, int* height)
{
    if (Run_Room) Draw_Room_RegionFor(Run_Room, width, height);
}

bool Paused() { return Run_Paused; }

bool GameInfo(const char** name, int* major, int* minor)
{
    // The project name decides whether there is anything to report; without it the version outputs
    // are not written either.
    if (!g_pProjectName) return false;
    *name = g_pProjectName;
    *major = g_GameVersionMajor;
    *minor = g_GameVersionMinor;
    return true;
}

int64_t GameFileSize() { return int64_t(g_GameFileLength); }

bool DebugFont(Texture** texture, const uint8_t** glyphs)
{
    *texture = RomDisk::LoadTexture(15);
    *glyphs = GeneralFontTable;
    return *texture != nullptr;
}

void PageText(void*, float x, float y, const char* text, uint32_t colour, uint32_t outline)
{
    // The outline colour goes before the text colour here, the reverse of this function's
    // parameters. The text passes through a fixed format, so percent signs in it print as they
    // are.
    GraphicsPerf::oprintf(x, y, outline, colour, "%s", text);
}

void PageRect(void*, float x, float y, float w, float h, uint32_t colour)
{
    GraphicsPerf::RenderRectangle(x, y, w, h, colour);
}

// The limit is the largest 32-bit int, so the length of the text does not cut the measurement
// short.
int TextWidth(void*, const char* text) { return GraphicsPerf::strwidth(text, 0x7FFFFFFF); }

// Built anew for each audio page drawn, so a resized window, a changed font height and the current
// time are picked up.
SOggOverlayCalls AudioPageCalls()
{
    SOggOverlayCalls calls;
    calls.text = PageText;
    calls.rect = PageRect;
    calls.width = TextWidth;
    calls.fontHeight = float(GraphicsPerf::ms_heightFont);
    calls.windowWidth = float(g_DeviceWidth);
    calls.windowHeight = float(g_DeviceHeight);
    calls.now = Timing_Time();
    return calls;
}

void AudioDebug() { VXAudioDrawDebug(AudioPageCalls()); }

void AudioSyncDebug() { OggAudioSyncDrawDebug(AudioPageCalls()); }

}  // namespace

void Overlay_Install()
{
    g_PerfHooks.pointer = Pointer;
    g_PerfHooks.pointerSpace = PointerSpace;
    g_PerfHooks.regionSize = RegionSize;
    g_PerfHooks.paused = Paused;
    g_PerfHooks.gameInfo = GameInfo;
    g_PerfHooks.gameFileSize = GameFileSize;
    g_PerfHooks.debugFont = DebugFont;
    g_PerfHooks.audioDebug = AudioDebug;
    g_PerfHooks.audioSyncDebug = AudioSyncDebug;
}
