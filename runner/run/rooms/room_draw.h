#pragma once
// The room's frame: the application surface, the pre-draw event, the room drawn once per visible
// view (or once over the whole room), the post-draw event, the surface presented in the window,
// the GUI events under the GUI transform and the cursor sprite; and the drawing of one view: the
// clear, the draw-begin event, the layers (or the depth-sorted legacy contents) and draw-end.
#include <cstdint>

#include "runner/gfx/gl/matrix.h"

class CInstance;
class CLayer;
class CRoom;
struct CLayerElementBase;

// Draw subtypes of the draw event.
enum : int {
    ev_draw_normal = 0,
    ev_gui = 64,
    ev_draw_begin = 72,
    ev_draw_end = 73,
    ev_gui_begin = 74,
    ev_gui_end = 75,
    ev_draw_pre = 76,
    ev_draw_post = 77,
};

// Left, top, right, bottom of the room area a view shows.
struct tagVXRECT {
    int left, top, right, bottom;
};

// Where the application surface was put in the window (read by the window's conversions).
extern int g_Display_x1, g_Display_y1, g_Display_x2, g_Display_y2;
extern int g_WindowClientX, g_WindowClientY;
extern vxMatrix g_ScreenToGUITransform;
// Time spent waiting on the graphics device within the frame, in microseconds.
extern int64_t g_GLSleepTime;
extern bool g_creatingApplicationSurface;
extern int g_OldApplicationWidth, g_OldApplicationHeight;

// The draw of an instance's own sprite when its object has no draw event. Filled by the module
// table; unset, the room draws the sprite with the instance's image values itself.
extern void (*g_pfnDrawInstanceSelf)(CInstance* inst, bool untransformed);

void Draw_Room();
void DrawTheRoom(const tagVXRECT* rect);
void Draw_Room_SetSize();
// The window region a room needs: the room when views are off, else the union of the visible
// ports from (8, 8); not yet clamped to the display.
void Draw_Room_RegionFor(const CRoom* room, int* width, int* height);

// The instance drawers of a room without layers, deepest first.
void DrawInstancesOnly(const tagVXRECT* rect);
void DrawInstancesParticlesOnly(const tagVXRECT* rect);
void DoSlowDrawRoom(const tagVXRECT* rect);

// Event passes over the room's drawable instances: layer by layer in a room with layers.
void ExecuteDrawEvent(const tagVXRECT* rect, int type, int subtype);
// The same without depths, clearing with the window colour before the first event when asked;
// true when it cleared.
bool ExecutePreDrawEvent(const tagVXRECT* rect, int type, int subtype, bool clearFirst);
// True when a pass of this draw subtype would run nothing: no object has the event and no layer
// script can answer it.
bool DrawEventPassIsEmpty(int type, int subtype);

// Layers from the deepest; each visible one wrapped in its hooks, its elements drawn by kind.
void DrawRoomLayers(const tagVXRECT* rect);
// One instance as the room draws it: its draw event, else its sprite; false when nothing drew.
bool Room_DrawInstance(CInstance* inst, uint32_t drawableMask);
// Answers whether the walk of the layer must stop (a deactivated instance's element).
bool DrawLayerElement(const tagVXRECT* rect, CLayer* layer, CLayerElementBase* element);

// The layer script instance: made the first time a layer script runs; it turns the quick test of
// the event passes off from then on.
CInstance* Layer_ScriptInstance();
void Layer_DropScriptInstance();

// Presenting a surface into a window area, keeping its aspect ratio when asked.
void RenderSurface_AspectAdjusted(int surface, int x, int y, int width, int height, bool keepAspect, bool,
                                  bool resetStates);
// The same, for a window whose colour was left uncleared: the clear with that colour is made first
// unless the surface's own pixels are about to replace every pixel of the window.
void RenderSurface_AspectAdjustedOverClear(int surface, int x, int y, int width, int height, bool keepAspect,
                                           bool resetStates, uint32_t clearColour);
// The area a W x H image takes in a w x h window: left, top, right, bottom.
void Room_AspectArea(float imageW, float imageH, float w, float h, bool keepAspect, float out[4]);

// The GUI transform: view matrix, screen-to-GUI matrix, scales and offsets.
void CalcGUITransformMat(vxMatrix& view, vxMatrix& screenToGUI, float& scaleX, float& scaleY, float& offsetX,
                         float& offsetY);
void Calc_GUI_Scale();
void SetGuiView();

// The room drawing's part of the module table: the surface stack learns of the GUI pass.
void RoomDraw_Install();
void RoomDraw_Finish();

// The application surface made (or resized, or freed) as the next frame would, so that a room's
// creation code already finds it: its size set then is what the first frame draws at.
void Draw_Room_PrepareAppSurface();
