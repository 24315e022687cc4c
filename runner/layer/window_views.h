#pragma once
// The window side of the room's views: 32 view definitions rebuilt every frame from the running
// room's views, and every conversion between window pixels, ports and room coordinates.
#include <cstdint>

struct SViewDefinition {
    bool defined;
    float viewX, viewY, viewW, viewH;
    float portX, portY, portW, portH;
    float angle;
    int32_t surfaceId;
    int32_t cameraId;
};
constexpr int kViewDefinitions = 32;
extern SViewDefinition _views[kViewDefinitions];
extern int _views_count;

// The window's sizes the conversions read, as the shell and the header give them.
struct SWindowDisplay {
    int clientW, clientH;  // the window's client area
    int deviceW, deviceH;  // the drawable
    int appW, appH;  // the application surface
    bool keepAspect;
    bool usingAppSurface;
};
// Filled by the runner's module table; unset, the window is taken as 1 x 1 everywhere.
extern void (*g_pfnWindowDisplay)(SWindowDisplay* out);
// New-generation mode: views convert through their cameras.
extern bool g_ViewsThroughCameras;
extern bool g_AppSurfaceEnabled, g_bUsingAppSurface;

void INITIALIZE_Graphics_Window();
void GR_View_Undefine_All();
void GR_Window_View_Define(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surfaceId, int cameraId);
void GR_Window_View_UnDefine(int index);

// Letterbox bars of a kept aspect ratio, in drawable pixels.
void Window_LetterboxOffsets(int* ox, int* oy);
void Get_FullScreenOffset(int* left, int* top, int* right, int* bottom);

void GR_Window_View_Convert(int view, int wx, int wy, int* rx, int* ry);
void GR_Window_View_Convert_World(int view, int rx, int ry, int* wx, int* wy);
int GR_Window_Views_Get_ID(int wx, int wy);
void GR_Window_Views_Convert(int wx, int wy, int* rx, int* ry);
void GR_Window_GUI_Convert(int wx, int wy, int* gx, int* gy);

// The room's view as the frame step hands it over.
struct SRoomViewIn {
    bool visible;
    float viewX, viewY, viewW, viewH;
    int portX, portY, portW, portH;
    float angle;
    int surfaceId;
    int cameraId;
};
// Redefines records 0 to 7 from the room's views and sets the display scale from the union of
// the visible ports. The following is the room module's, which runs before.
void Window_DefineRoomViews(const SRoomViewIn views[8], int appW, int appH);

// The GUI's projection on the target the renderer reports (1 window, -1 surface): y grows down
// on either.
struct vxMatrix;
void GUI_Projection(int deviceW, int deviceH, int renderTargetSign, vxMatrix* out);
