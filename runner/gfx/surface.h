#pragma once
// Surfaces: script-visible drawing targets, each an id naming an off-screen render-target
// texture, and the target stack through which drawing is sent into one and back out again.
#include <cstdint>
#include <vector>

#include "runner/gfx/gl/matrix.h"

struct RSurface {
    int id;
    int texture;  // texture id; -1 once the texture was freed for a resize
    int width, height;  // the size asked for; the texture may be larger
};

// What the stack needs of modules above the drawing core. Unset, there is no GUI pass, no sprite
// culling to save and no camera: the view is saved and set through the 2D view area.
struct SurfaceHooks {
    bool (*inGuiZone)();
    void (*setGuiView)();
    bool (*getIgnoreCull)();
    void (*setIgnoreCull)(bool);
    // Views go through cameras (the new generation).
    bool (*viewsThroughCameras)();
    // The active camera's view (x, y, width, height, angle) and its view and projection matrices;
    // false when no camera is active.
    bool (*activeCameraView)(float view[5], vxMatrix* viewMat, vxMatrix* projMat);
    // The default camera takes the view and becomes the active camera, applied.
    void (*updateDefaultCamera)(float x, float y, float w, float h, float angle);
    // The active camera takes the view back and, when given, its matrices, and is applied.
    void (*restoreActiveCamera)(const float view[5], const vxMatrix* viewMat, const vxMatrix* projMat);
};
extern SurfaceHooks g_SurfaceHooks;

constexpr int kSurfaceSlots = 4;
constexpr int kSurfaceStackSize = 17;
// Sizes a surface may take, in pixels each way.
constexpr int kSurfaceMaxSize = 8192;

// The table. Sizes of zero or less are refused (-1) wherever a surface is made.
int GR_Surface_Create(int width, int height, int id);
int GR_Surface_Create_Special(int width, int height, int id, int type);
bool GR_Surface_Exists(int id);
RSurface* GR_Surface_Get(int id);
int GR_Surface_Get_Width(int id);
int GR_Surface_Get_Height(int id);
int GR_Surface_Get_Texture(int id);
void GR_Surface_Free(int id, bool force);
bool GR_Texture_Free_Only(int id);
bool GR_Surface_Resize(int id, int width, int height);
void GR_Surface_FreeAll();
int GR_Surface_Count();
// Every surface in id order (a copy: drawing may change the table).
std::vector<RSurface> GR_Surface_List();

// Drawing a surface's texture; angles in degrees.
void GR_Surface_DrawSimple(int id, float x, float y);
void GR_Surface_Draw(int id, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha);
void GR_Surface_DrawStretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha);
// The whole surface at its own size with its top-left at (x, y), copied where a white, opaque
// draw of it would only move its pixels (see Graphics::CopyTargetExact); false, with nothing
// done, where the draw is needed.
bool GR_Surface_CopyAtOwnSize(int id, float x, float y);
bool VXKVL_draw_surface_part_ext(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                                 uint32_t colour, float alpha);
// A part (left, top, width, height) turned about (x, y), with a colour per corner (top-left,
// top-right, bottom-right, bottom-left).
void GR_Surface_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                            float angle, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, float alpha);
// The whole surface repeated across (htile) and down (vtile) over the region.
void GR_Surface_DrawTiled(int id, float x, float y, float xs, float ys, bool htile, bool vtile, float regionLeft,
                          float regionTop, float regionW, float regionH, uint32_t colour, float alpha);
// w x h RGBA pixels of the surface at (x, y), top row first, in a block to free with
// MemoryManager::Free; the part outside the surface reads as transparent black. Null when there
// is no such surface or no graphics.
uint8_t* GR_Surface_Screenshot_Part(int id, int x, int y, int w, int h);

// The target stack.
extern int currenttargets[kSurfaceSlots];
extern int StackSP;
bool FindActiveSurface(int id);
bool VXKVL_surface_set_target_ext(int slot, int id);
bool VXKVL_surface_reset_target();
int VXKVL_surface_get_target();
int VXKVL_surface_get_target_ext(int slot);
// Slot 0's surface, or -1 while drawing to the window.
inline int GR_Surface_Current_Target() { return currenttargets[0]; }
// Back to the window with an empty stack (device reset and tests); no GL is touched.
void GR_Surface_ResetStack();
