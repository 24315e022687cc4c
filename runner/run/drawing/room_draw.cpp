// One frame of the running room, in the fixed order the game's events rely on.
#include "runner/run/rooms/room_draw.h"

#include <algorithm>

#include "runner/builtins/global_state.h"
#include "runner/core/error.h"
#include "runner/core/timing.h"
#include "runner/draw/background.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/app_surface.h"
#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/context.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/draw_room_state.h"
#include "runner/layer/particle_draw.h"
#include "runner/layer/window_views.h"
#include "runner/platform/input.h"
#include "runner/platform/main_window.h"
#include "runner/platform/window_control.h"
#include "runner/run/rooms/camera_wiring.h"
#include "runner/run/game_file/header.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_table.h"

int g_Display_x1 = 0, g_Display_y1 = 0, g_Display_x2 = 0, g_Display_y2 = 0;
int g_WindowClientX = 0, g_WindowClientY = 0;
vxMatrix g_ScreenToGUITransform;
// Time spent clearing the room and resetting the surface target, added up in Timing_Time's units;
// nothing here sets it back to 0.
int64_t g_GLSleepTime = 0;
// True only while CreateAppSurface is inside GR_Surface_Create.
bool g_creatingApplicationSurface = false;
// The application size at the last frame with the surface enabled, 0 before the first one.
// PrepareAppSurface reads it when the surface comes back.
int g_OldApplicationWidth = 0, g_OldApplicationHeight = 0;

namespace {

// The room's contents are drawn behind everything a script draws at depth 0 and above.
constexpr float kBackgroundDepth = 12000.0f;
constexpr float kForegroundDepth = -12000.0f;
constexpr float kAfterRoomDepth = -13000.0f;
// Caps the depth handed to the device in DoSlowDrawRoom, keeping contents in front of
// kBackgroundDepth. The merge still compares true depths: a tile at 15000 is drawn before one at
// 13000, though both are set to 11000.
constexpr float kSlowDrawMaxDepth = 11000.0f;
// Masking with this and comparing to INSTF_VISIBLE passes an instance that is visible and neither
// destroyed nor deactivated, in one test.
constexpr uint32_t kLegacyDrawable = INSTF_DESTROYED | INSTF_DEACTIVATED | INSTF_VISIBLE;

// Particle depths below this have run out; none at all reads as the lowest depth there is.
constexpr float kParticleDepthsEnd = -1e8f;
constexpr float kNoParticleDepth = -1e9f;

// A legacy tile of the room's own list, culled against the view by its scaled size.
void DrawRoomTile(const tagVXRECT* rect, const RTile& t)
{
    CBackground* b = Background_Exists(t.index) ? Background_Data(t.index) : nullptr;
    if (!b) return;
    // A negative scale puts the far corner before the origin: width 32 at x 100 with xscale -1
    // gives x2 = 68. The min and max below therefore find the true span, 68 to 100, and a tile
    // that only touches the view's edge is still drawn.
    const float x2 = float(t.width) * t.xscale + t.x, y2 = float(t.height) * t.yscale + t.y;
    if (std::min(t.x, x2) > float(rect->right) || std::min(t.y, y2) > float(rect->bottom) ||
        std::max(t.x, x2) < float(rect->left) || std::max(t.y, y2) < float(rect->top))
        return;
    b->DrawPart(float(t.sourceX), float(t.sourceY), float(t.width), float(t.height), t.x, t.y, t.xscale, t.yscale,
                uint32_t(t.blend), t.alpha);
}

bool AppSurfaceExists()
{
    // A set id is not enough, as the surface behind it may have been freed; PrepareAppSurface then
    // makes a new one.
    return g_ApplicationSurface != APPLICATION_SURFACE_NONE && GR_Surface_Exists(g_ApplicationSurface);
}

void CreateAppSurface()
{
    g_creatingApplicationSurface = true;
    g_ApplicationSurface = GR_Surface_Create(g_ApplicationWidth, g_ApplicationHeight, -1);
    g_creatingApplicationSurface = false;
    // Any failure becomes the one "none" value that AppSurfaceExists tests. g_bUsingAppSurface
    // then turns out false and the frame is drawn straight to the window.
    if (g_ApplicationSurface < 0) g_ApplicationSurface = APPLICATION_SURFACE_NONE;
    wind_regionwidth = g_ApplicationWidth;
    wind_regionheight = g_ApplicationHeight;
}

// The surface's life for this frame: freed when not wanted, made (at its last size when it comes
// back) when wanted, and resized when asked.
void PrepareAppSurface()
{
    if (!g_AppSurfaceEnabled) {
        // Without the surface the room goes to the window, and Draw_Room takes the room's viewport
        // from the application size, so that size has to follow the device.
        g_ApplicationWidth = g_DeviceWidth;
        g_ApplicationHeight = g_DeviceHeight;
        if (AppSurfaceExists()) GR_Surface_Free(g_ApplicationSurface, true);
        g_ApplicationSurface = APPLICATION_SURFACE_NONE;
    } else {
        // g_bUsingAppSurface still tells of the previous frame here, so this catches the surface
        // coming back. A surface of 640x360 turned off in a 1280x720 window left the application
        // size at 1280x720; 640x360 is put back before CreateAppSurface reads it.
        if (!g_bUsingAppSurface && g_OldApplicationWidth > 0 && g_OldApplicationHeight > 0) {
            g_ApplicationWidth = g_OldApplicationWidth;
            g_ApplicationHeight = g_OldApplicationHeight;
        }
        if (!AppSurfaceExists()) CreateAppSurface();
        // Handled after creation, so a new surface is resized in the same frame. A request made
        // while the surface is off stays pending until it is enabled.
        if (g_NewApplicationSize) {
            g_NewApplicationSize = false;
            if (AppSurfaceExists())
                GR_Surface_Resize(g_ApplicationSurface, g_NewApplicationWidth, g_NewApplicationHeight);
            g_ApplicationWidth = g_NewApplicationWidth;
            g_ApplicationHeight = g_NewApplicationHeight;
        }
        g_OldApplicationWidth = g_ApplicationWidth;
        g_OldApplicationHeight = g_ApplicationHeight;
    }
    // Set last, because the size restore above needs the earlier frame's value.
    g_bUsingAppSurface = g_AppSurfaceEnabled && AppSurfaceExists();
}

// The whole room, or the whole window, through the default camera in the new generation.
void SetWholeArea(float w, float h)
{
    if (g_isPelk) {
        g_CM.UpdateCamera(g_CM.GetCamera(g_DefaultCameraID), 0, 0, w, h, 0);
        g_CM.SetActiveCamera(g_DefaultCameraID);
    } else {
        GR_D3D_Set_View_Area(0, 0, w, h, 0);
    }
}

void ClearWithWindowColour() { GR_Draw_Clear(GR_Window_Get_Color()); }

void DrawViews(CRoom* room)
{
    if (room->m_clearScreen) ClearWithWindowColour();
    // Drawing code can change the display scales, so they are put back after each view and the
    // next one starts from the same values.
    float scaleX = g_DisplayScaleX, scaleY = g_DisplayScaleY;
    for (int i = 0; i < 8; ++i) {
        CViewKV& v = room->m_Views[i];
        Current_View = i;
        if (!v.visible) continue;
        // A view whose surface has gone falls back to its port on the current target.
        bool onSurface = v.surfaceId != -1 && GR_Surface_Exists(v.surfaceId);
        if (onSurface) {
            // Batched geometry belongs to the target set so far and must be sent before the
            // switch.
            Graphics::Flush();
            if (g_isPelk) g_CM.SetActiveCamera(v.cameraId);
            VXKVL_surface_set_target_ext(0, v.surfaceId);
            g_pCurrentViewSurfaceTexture = GR_Texture_Get_Surface(GR_Surface_Get_Texture(v.surfaceId));
            GR_D3D_Set_View_Port(0, 0, GR_Surface_Get_Width(v.surfaceId), GR_Surface_Get_Height(v.surfaceId));
        } else {
            // Ports are scaled only on this path, and cut to whole pixels: portW 640 at scale 1.5
            // gives 960. A view on a surface fills that surface.
            GR_D3D_Set_View_Port(int(float(v.portX) * g_DisplayScaleX), int(float(v.portY) * g_DisplayScaleY),
                                 int(float(v.portW) * g_DisplayScaleX), int(float(v.portH) * g_DisplayScaleY));
        }
        if (g_isPelk) {
            g_CM.SetActiveCamera(v.cameraId);
            if (CCamera* c = g_CM.GetActiveCamera()) {
                c->Begin();
                c->ApplyMatrices();
            }
        } else {
            GR_D3D_Set_View_Area(v.viewX, v.viewY, v.viewW, v.viewH, v.angle);
        }
        // Copied after the view or camera is set up. DrawTheRoom and the event passes write the
        // extents back from this copy, so it must not alias the globals.
        tagVXRECT rect = {g_roomExtents[0], g_roomExtents[1], g_roomExtents[2], g_roomExtents[3]};
        DrawTheRoom(&rect);
        if (g_isPelk) {
            // The room's drawing may have made another camera active; End has to reach the camera
            // that had Begin.
            g_CM.SetActiveCamera(v.cameraId);
            if (CCamera* c = g_CM.GetActiveCamera()) c->End();
            g_CM.SetActiveCamera(-1);
        }
        if (onSurface) {
            g_pCurrentViewSurfaceTexture = nullptr;
            VXKVL_surface_reset_target();
        }
        g_DisplayScaleX = scaleX;
        g_DisplayScaleY = scaleY;
    }
    g_DisplayScaleX = scaleX;
    g_DisplayScaleY = scaleY;
    Graphics::Flush();
}

void DrawCursor()
{
    CSprite* sprite = Sprite_Exists(Cursor_Sprite) ? Sprite_Data(Cursor_Sprite) : nullptr;
    if (!sprite) return;
    vxMatrix view;
    view.SetIdentity();
    // Moves the origin to the middle of the window, so the mouse's window pixels can be used as
    // they are: at 1280x720 the shift is -640, -360 and a mouse at 640, 360 lands at 0, 0.
    view.m[12] = -float(g_DeviceWidth) * 0.5f;
    view.m[13] = -float(g_DeviceHeight) * 0.5f;
    view.m[14] = 16000.0f;
    Graphics::SetMatrix(eMatrix_View, view.m);
    // The flag is shared by all sprites, so it is raised for this one draw and then given its
    // earlier value.
    bool cull = CSprite::ms_ignoreCull;
    CSprite::ms_ignoreCull = true;
    sprite->Draw(float(Cursor_Subimage), float(g_MousePosX[0]), float(g_MousePosY[0]), 1, 1, 0, 0xFFFFFF, 1);
    CSprite::ms_ignoreCull = cull;
}

}  // namespace

void Draw_Room_PrepareAppSurface()
{
    // Draw_Room runs the same step itself. A second run in one frame finds the surface made and
    // the resize request already spent.
    if (g_GraphicsInitialised) PrepareAppSurface();
}

void Draw_Room()
{
    // The frame goes: pre-draw on the window, the room on the application surface if there is one,
    // post-draw on the window, the surface copied to the window, the GUI passes, the cursor. Each
    // stage draws over the one before, and each sets its own viewport and area because the
    // previous stage leaves its own behind.
    CRoom* room = Run_Room;
    if (!room) return;
    if (!g_GraphicsInitialised) {
        // Nothing can be drawn, but the views still follow their targets.
        Room_UpdateViews();
        return;
    }
    PrepareAppSurface();

    tagVXRECT device = {0, 0, g_DeviceWidth, g_DeviceHeight};
    GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
    SetWholeArea(float(g_DeviceWidth), float(g_DeviceHeight));
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;

    // Only with the application surface does the window need its own clear; otherwise the room is
    // drawn on the window and its clear happens there. The pre-draw pass clears just before its
    // first handler and reports whether it did, so its drawing is not wiped later.
    bool clearFirst = room->m_clearDisplayBuffer && g_bUsingAppSurface;
    bool cleared = ExecutePreDrawEvent(&device, ev_draw, ev_draw_pre, clearFirst);

    if (g_bUsingAppSurface) VXKVL_surface_set_target_ext(0, g_ApplicationSurface);
    Room_UpdateViews();
    // DoSlowDrawRoom goes through the tiles once from index 0 and relies on the deepest coming
    // first. Rooms with layers do not take that path.
    if (room->m_layerCount == 0) room->SortTiles();

    if (!room->m_enableViews) {
        Current_View = 0;
        Graphics::Flush();
        GR_D3D_Set_View_Port(0, 0, g_ApplicationWidth, g_ApplicationHeight);
        SetWholeArea(float(room->m_width), float(room->m_height));
        tagVXRECT rect = {g_roomExtents[0], g_roomExtents[1], g_roomExtents[2], g_roomExtents[3]};
        DrawTheRoom(&rect);
    } else {
        DrawViews(room);
    }

    if (g_bUsingAppSurface) {
        int64_t t0 = Timing_Time();
        VXKVL_surface_reset_target();
        g_GLSleepTime += Timing_Time() - t0;
    }
    GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
    GR_D3D_Set_View_Area(0, 0, float(g_DeviceWidth), float(g_DeviceHeight), 0);
    float scaleX = g_DisplayScaleX, scaleY = g_DisplayScaleY;
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;
    // With nothing to draw before it, the present's own copy may replace every pixel the window
    // colour would have filled: that clear waits for the present to tell, its depth and stencil
    // part (which the GUI draws over) is made now.
    const bool presented = g_Application_Surface_Autodraw && g_bUsingAppSurface;
    // The clear is put off only if it is wanted, pre-draw has not made it, the surface will be
    // presented, no target is left on the stack and post-draw has nothing to run. If one of these
    // fails, the clear is made now or, when pre-draw already cleared, not at all.
    const bool colourPutOff =
        clearFirst && !cleared && presented && StackSP == 0 && DrawEventPassIsEmpty(ev_draw, ev_draw_post);
    if (colourPutOff) Graphics::Clear(0, 1.0f, 0, eClear_DepthStencil);
    else if (clearFirst && !cleared) ClearWithWindowColour();

    ExecuteDrawEvent(&device, ev_draw, ev_draw_post);
    // A target set by a script and never reset would receive the present and the GUI, so the frame
    // ends here with an error.
    if (StackSP != 0) {
        // This path skips the present that was to fill in the window colour, so the clear is made
        // now.
        if (colourPutOff) ClearWithWindowColour();
        VXError("Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
        return;
    }
    g_DisplayScaleX = scaleX;
    g_DisplayScaleY = scaleY;
    if (g_isPelk) GR_3D_Set_Depth(0);
    if (colourPutOff)
        RenderSurface_AspectAdjustedOverClear(g_ApplicationSurface, 0, 0, g_DeviceWidth, g_DeviceHeight,
                                              g_KeepAspectRatio, true, GR_Window_Get_Color());
    else if (presented)
        RenderSurface_AspectAdjusted(g_ApplicationSurface, 0, 0, g_DeviceWidth, g_DeviceHeight, g_KeepAspectRatio,
                                     false, true);

    // Raised for the three GUI passes only, the cursor being outside it. Their rectangle is copied
    // once, so a handler that changes the extents does not affect the next pass.
    g_InGUI_Zone = true;
    SetGuiView();
    tagVXRECT gui = {g_roomExtents[0], g_roomExtents[1], g_roomExtents[2], g_roomExtents[3]};
    ExecuteDrawEvent(&gui, ev_draw, ev_gui_begin);
    ExecuteDrawEvent(&gui, ev_draw, ev_gui);
    ExecuteDrawEvent(&gui, ev_draw, ev_gui_end);
    g_InGUI_Zone = false;

    DrawCursor();
    // The loop over the views steps this up to 7; it goes back to 0 for whatever runs between
    // frames.
    Current_View = 0;
}

void DrawTheRoom(const tagVXRECT* rect)
{
    // Draws one view's contents: DrawViews calls it per visible view, Draw_Room once for a room
    // without views. The target, viewport and camera must already be set, as only the extents are
    // set here.
    CRoom* room = Run_Room;
    if (!room) return;
    g_roomExtents[0] = rect->left, g_roomExtents[1] = rect->top;
    g_roomExtents[2] = rect->right, g_roomExtents[3] = rect->bottom;
    DirtyRoomExtents();
    int64_t t0 = Timing_Time();
    // The room colour is made opaque and clears everything. Without it only depth and stencil are
    // cleared, keeping colour already on the target, and with neither setting the old contents
    // stay.
    if (room->m_showColour) Graphics::Clear(room->m_colour | 0xFF000000u, 1.0f, 0, eClear_Colour | eClear_DepthStencil);
    else if (room->m_clearDisplayBuffer) Graphics::Clear(0, 1.0f, 0, eClear_DepthStencil);
    g_GLSleepTime += Timing_Time() - t0;

    ExecuteDrawEvent(rect, ev_draw, ev_draw_begin);
    if (room->m_layerCount > 0) {
        DrawRoomLayers(rect);
    } else {
        // Legacy backgrounds come with the background table; their depths are kept so that
        // what is drawn between them sits where it will.
        GR_3D_Set_Depth(kBackgroundDepth);
        // The full merge is needed for tiles, and also serves a room without active instances,
        // where only particles may be left. The other two are shorter walks for rooms without
        // tiles.
        if (room->m_tileCount > 0 || room->m_Active.count == 0) DoSlowDrawRoom(rect);
        else if (ParticleSystem_LargestDepth() > kNoParticleDepth) DrawInstancesParticlesOnly(rect);
        else DrawInstancesOnly(rect);
        GR_3D_Set_Depth(kForegroundDepth);
        // The event pass sets no depth in a room without layers, so draw-end starts from this one,
        // in front of the room's contents.
        GR_3D_Set_Depth(kAfterRoomDepth);
    }
    ExecuteDrawEvent(rect, ev_draw, ev_draw_end);
}

// The active list runs in ascending depth from its head, so the deepest instance is its tail;
// equal depths draw the later one first, as layers do.
void DrawInstancesOnly(const tagVXRECT*)
{
    CRoom* room = Run_Room;
    for (CInstance* inst = room->m_Active.tail; inst;) {
        // Read before the draw, since the instance's own event may take it out of the list.
        CInstance* next = inst->i_activeprev;
        Room_DrawInstance(inst, kLegacyDrawable);
        inst = next;
    }
}

// Instances and particle depths merged, deepest first; an instance at a particle depth first.
void DrawInstancesParticlesOnly(const tagVXRECT*)
{
    CRoom* room = Run_Room;
    float d = ParticleSystem_LargestDepth();
    for (CInstance* inst = room->m_Active.tail; inst;) {
        CInstance* next = inst->i_activeprev;
        if ((inst->i_flags & kLegacyDrawable) == INSTF_VISIBLE) {
            // For instances at 100 and 0 and particles at 50 and -10 the order is 100, 50, 0, then
            // -10 from the loop after the walk. The strict comparison puts the instance first at
            // equal depth. The loop ends only because each next depth is lower, down past
            // kParticleDepthsEnd.
            for (; d > kParticleDepthsEnd && d > inst->i_depth; d = ParticleSystem_NextDepth(d))
                ParticleSystem_DrawDepth(d);
            Room_DrawInstance(inst, kLegacyDrawable);
        }
        inst = next;
    }
    for (; d > kParticleDepthsEnd; d = ParticleSystem_NextDepth(d)) ParticleSystem_DrawDepth(d);
}

// Instances, legacy tiles and particle depths merged, deepest first; at equal depths instance
// before tile, instance before particles and particles before tile.
void DoSlowDrawRoom(const tagVXRECT* rect)
{
    CRoom* room = Run_Room;
    CInstance* inst = room->m_Active.tail;
    int tile = 0;
    auto nextDrawable = [](CInstance* i) {
        while (i && (i->i_flags & kLegacyDrawable) != INSTF_VISIBLE) i = i->i_activeprev;
        return i;
    };
    // Gives the tile count when no visible tile is left, which is how the merge sees that the
    // tiles are done.
    auto nextTile = [room](int t) {
        while (t < room->m_tileCount && !room->m_pTiles[t].visible) ++t;
        return t;
    };
    inst = nextDrawable(inst);
    tile = nextTile(tile);
    float d = ParticleSystem_LargestDepth();
    for (;;) {
        const bool haveTile = tile<room->m_tileCount, haveParticles = d> kParticleDepthsEnd;
        if (!inst && !haveTile && !haveParticles) break;
        // The 0 only fills the gap: each comparison with it is guarded by haveTile.
        const float tileDepth = haveTile ? room->m_pTiles[tile].depth : 0.0f;
        // With all three at depth 100, the instance passes both >= tests and goes first. Particles
        // go next through d >= tileDepth, and the tile is what remains.
        if (inst && (!haveTile || inst->i_depth >= tileDepth) && (!haveParticles || inst->i_depth >= d)) {
            CInstance* next = nextDrawable(inst->i_activeprev);
            GR_3D_Set_Depth(std::min(inst->i_depth, kSlowDrawMaxDepth));
            Room_DrawInstance(inst, kLegacyDrawable);
            inst = next;
        } else if (haveParticles && (!haveTile || d >= tileDepth)) {
            GR_3D_Set_Depth(std::min(d, kSlowDrawMaxDepth));
            ParticleSystem_DrawDepth(d);
            d = ParticleSystem_NextDepth(d);
        } else {
            const RTile& t = room->m_pTiles[tile];
            GR_3D_Set_Depth(std::min(t.depth, kSlowDrawMaxDepth));
            DrawRoomTile(rect, t);
            tile = nextTile(tile + 1);
        }
    }
    Graphics::Flush();
}

void Draw_Room_RegionFor(const CRoom* room, int* width, int* height)
{
    // With views on, the region reaches the furthest right and bottom edges of the visible ports:
    // 640x480 at 0, 0 and 320x240 at 640, 0 give 960x480. With no view visible it stays at 8x8,
    // never empty.
    int w = room->m_width, h = room->m_height;
    if (room->m_enableViews) {
        w = h = 8;
        for (const CViewKV& v : room->m_Views) {
            if (!v.visible) continue;
            w = std::max(w, v.portX + v.portW);
            h = std::max(h, v.portY + v.portH);
        }
    }
    *width = w;
    *height = h;
}

void Draw_Room_SetSize()
{
    if (!Run_Room) return;
    int w, h;
    Draw_Room_RegionFor(Run_Room, &w, &h);
    // Headless there is no display to clamp to.
    if (Graphics_DisplayWidth() > 0) w = std::min(w, Graphics_DisplayWidth());
    if (Graphics_DisplayHeight() > 0) h = std::min(h, Graphics_DisplayHeight());
    int rw = 0, rh = 0;
    GR_D3D_Get_Region(rw, rh);
    // The region is set only when the size differs, so calling this again for the same room
    // changes nothing.
    if (w != rw || h != rh) GR_D3D_Set_Region(w, h);
}
