// The surface target stack: setting slot 0 saves the view state and the targets, and the
// matching reset restores them, so that drawing into a surface can nest.
#include <cstring>

#include "runner/core/error.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_table.h"

// Surface ids by slot, not texture ids; -1 marks a slot with none.
int currenttargets[kSurfaceSlots] = {-1, -1, -1, -1};
// Number of saved entries, so the top one is s_stack[StackSP - 1].
int StackSP = 0;

namespace {

// The state before a set of slot 0. All four targets are kept, so the matching reset also undoes
// changes made to slots 1-3 in between.
struct StackEntry {
    int viewport[4];
    float view[5];
    vxMatrix viewMat, projMat;  // of the active camera, when there was one
    // Tells whether view came from a camera; the two matrices mean something only when it is true.
    bool cameraSaved;
    bool ignoreCull;
    int targets[kSurfaceSlots];
};

StackEntry s_stack[kSurfaceStackSize];

bool SameTargets(const int a[kSurfaceSlots], const int b[kSurfaceSlots])
{
    return std::memcmp(a, b, sizeof(int) * kSurfaceSlots) == 0;
}

bool ThroughCameras() { return g_SurfaceHooks.viewsThroughCameras && g_SurfaceHooks.viewsThroughCameras(); }

void Push()
{
    // No bound is checked here: the caller must have made sure that StackSP is below
    // kSurfaceStackSize.
    StackEntry& e = s_stack[StackSP++];
    e.viewport[0] = g_ViewPortX, e.viewport[1] = g_ViewPortY, e.viewport[2] = g_ViewPortW, e.viewport[3] = g_ViewPortH;
    e.cameraSaved = ThroughCameras() && g_SurfaceHooks.activeCameraView &&
                    g_SurfaceHooks.activeCameraView(e.view, &e.viewMat, &e.projMat);
    // Without an active camera the view area is what there is to give back.
    if (!e.cameraSaved) {
        e.view[0] = g_ViewAreaX, e.view[1] = g_ViewAreaY, e.view[2] = g_ViewAreaW, e.view[3] = g_ViewAreaH;
        e.view[4] = g_ViewAreaA;
    }
    e.ignoreCull = g_SurfaceHooks.getIgnoreCull ? g_SurfaceHooks.getIgnoreCull() : false;
    std::memcpy(e.targets, currenttargets, sizeof currenttargets);
}

}  // namespace

bool FindActiveSurface(int id)
{
    for (int t : currenttargets)
        if (t == id) return true;
    // A surface covered by a nested one still counts as active. After setting 5 and then 7, slot 0
    // holds 7 and 5 is found only in the second entry, which keeps GR_Surface_Resize from
    // replacing its texture.
    for (int i = 0; i < StackSP; ++i)
        for (int t : s_stack[i].targets)
            if (t == id) return true;
    return false;
}

bool VXKVL_surface_set_target_ext(int slot, int id)
{
    if (slot < 0 || slot >= kSurfaceSlots) return false;
    if (currenttargets[slot] != id) {
        if (!g_GraphicsInitialised) return false;
        // Vertices already batched belong to the old target, so they must be drawn before it
        // changes.
        Graphics::Flush();
    }
    const RSurface* s = GR_Surface_Get(id);
    if (!s) {
        VXError("Trying to set a surface target that does not exist.");
        return false;
    }
    Texture* texture = GR_Texture_Get_Surface(s->texture);
    if (!texture) return false;
    if (StackSP == kSurfaceStackSize) {
        VXError("Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    // Slots 1-3 push nothing; their old ids come back with the reset of the slot 0 entry beneath
    // them.
    if (slot != 0) {
        if (currenttargets[slot] == id) return true;
        currenttargets[slot] = id;
        return Graphics::SetRenderTarget(slot, texture);
    }
    // Pushed even when the surface is already the target, so that sets and resets pair up. Setting
    // 5 twice gives two entries; the first reset finds equal targets and only pops, the second
    // goes back to the window.
    Push();
    if (currenttargets[0] == id) return true;
    if (!Graphics::SaveRenderTarget()) {
        VXError("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (!Graphics::SetRenderTarget(0, texture)) return false;
    // The view covers the size asked for, not the texture's, which may be larger.
    GR_D3D_Set_View_Port(0, 0, s->width, s->height);
    if (ThroughCameras() && g_SurfaceHooks.updateDefaultCamera)
        g_SurfaceHooks.updateDefaultCamera(0, 0, float(s->width), float(s->height), 0);
    else GR_D3D_Set_View_Area(0, 0, float(s->width), float(s->height), 0);
    currenttargets[0] = id;
    DirtyRoomExtents();
    return true;
}

bool VXKVL_surface_reset_target()
{
    if (StackSP == 0) {
        VXError("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
        return false;
    }
    const StackEntry& e = s_stack[StackSP - 1];
    // Equal targets mean a repeated set, which saved no render target, so there is none to
    // restore.
    bool changed = !SameTargets(currenttargets, e.targets);
    if (changed) {
        if (!g_GraphicsInitialised) return false;
        Graphics::Flush();
        if (!Graphics::RestoreRenderTarget()) return false;
    }
    // Popped only after the exits above, so a reset that fails there keeps its entry.
    --StackSP;
    std::memcpy(currenttargets, e.targets, sizeof currenttargets);
    if (g_SurfaceHooks.setIgnoreCull) g_SurfaceHooks.setIgnoreCull(e.ignoreCull);
    // The last reset inside the GUI pass sets the GUI view in place of the saved viewport and
    // view.
    if (StackSP == 0 && g_SurfaceHooks.inGuiZone && g_SurfaceHooks.inGuiZone()) {
        if (g_SurfaceHooks.setGuiView) g_SurfaceHooks.setGuiView();
        if (changed) DirtyRoomExtents();
        return true;
    }
    if (changed) {
        GR_D3D_Set_View_Port(e.viewport[0], e.viewport[1], e.viewport[2], e.viewport[3]);
        if (e.cameraSaved && ThroughCameras() && g_SurfaceHooks.restoreActiveCamera)
            g_SurfaceHooks.restoreActiveCamera(e.view, &e.viewMat, &e.projMat);
        else GR_D3D_Set_View_Area(e.view[0], e.view[1], e.view[2], e.view[3], e.view[4]);
        DirtyRoomExtents();
    }
    return true;
}

int VXKVL_surface_get_target() { return currenttargets[0]; }

int VXKVL_surface_get_target_ext(int slot) { return slot >= 0 && slot < kSurfaceSlots ? currenttargets[slot] : -1; }

void GR_Surface_ResetStack()
{
    StackSP = 0;
    for (int& t : currenttargets) t = -1;
}
