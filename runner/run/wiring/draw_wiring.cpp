/*
 * Supplies the functions that sprite, background and surface drawing call when they need an
 * instance, a camera or a web request. DrawWiring_Install stores them in hook tables and single
 * function pointers, so it has to run before drawing uses any of these hooks. For a web load, a
 * load record travels as the request's user data: the finishing callback reads it to decode the
 * bytes and build the event's map, and a separate cleanup callback deletes it.
 */
#include "runner/run/wiring/draw_wiring.h"

#include "runner/draw/background.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/draw/sprite_list.h"
#include "runner/data/ds_native.h"
#include "runner/gfx/bitmap32.h"
#include "runner/gfx/display.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/surface.h"
#include "runner/gfx/texture_tiled.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/draw_room_state.h"
#include "runner/net/http_client.h"
#include "runner/net/http_requests.h"
#include "runner/platform/bitmap.h"

namespace {

// Takes a snapshot of the values as they stand at the call, so later changes to the instance do
// not reach v. The image index comes from its getter, unlike the others, which are read straight
// from fields.
bool InstanceView(CInstance* i, SSpriteInstanceView* v)
{
    v->x = i->i_x;
    v->y = i->i_y;
    v->xscale = i->i_imagescalex;
    v->yscale = i->i_imagescaley;
    v->angle = i->i_imageangle;
    v->blend = i->i_imageblend;
    v->alpha = i->i_imagealpha;
    v->imageIndex = i->GetImageIndex();
    return true;
}

// With no active camera the answer is false, the same as for a 2D one.
bool Camera3DActive()
{
    const CCamera* c = g_CM.GetActiveCamera();
    return c && !c->Is2D();
}

bool TileCamera3D() { return g_isPelk && Camera3DActive(); }

// The flag is a static of CSprite, so a change holds for all sprites until it is set again.
bool GetIgnoreCull() { return CSprite::ms_ignoreCull; }
void SetIgnoreCull(bool on) { CSprite::ms_ignoreCull = on; }

bool ViewsThroughCameras() { return g_isPelk; }

// Fills view as x, y, width, height, angle, the order RestoreActiveCamera reads back; the two must
// change together. On false nothing has been written to the outputs.
bool ActiveCameraView(float view[5], vxMatrix* viewMat, vxMatrix* projMat)
{
    const CCamera* c = g_CM.GetActiveCamera();
    if (!c) return false;
    view[0] = c->GetViewX();
    view[1] = c->GetViewY();
    view[2] = c->GetViewWidth();
    view[3] = c->GetViewHeight();
    view[4] = c->GetViewAngle();
    *viewMat = c->GetViewMat();
    *projMat = c->GetProjMat();
    return true;
}

void UpdateDefaultCamera(float x, float y, float w, float h, float angle)
{
    g_CM.UpdateDefaultCamera(x, y, w, h, angle);
}

void RestoreActiveCamera(const float view[5], const vxMatrix* viewMat, const vxMatrix* projMat)
{
    CCamera* c = g_CM.GetActiveCamera();
    g_CM.UpdateCamera(c, view[0], view[1], view[2], view[3], view[4]);
    if (!c) return;
    // The saved matrices go in after UpdateCamera has taken the plain view numbers, so they are
    // what the camera holds when ApplyMatrices runs.
    c->SetViewMat(*viewMat);
    c->SetProjMat(*projMat);
    c->ApplyMatrices();
}

// The asynchronous image-loaded event that ends a sprite's web load.
constexpr int kImageLoadedEvent = 60;

// The event's map: the address, the slot, the HTTP status and whether bytes arrived.
int ImageLoaded(const HTTP_REQ_CONTEXT* req, int index, bool arrived, int* map)
{
    *map = CreateDsMap(4, "filename", 0.0, req->m_pUrl ? req->m_pUrl : "", "id", double(index), nullptr, "http_status",
                       double(req->m_status), nullptr, "status", arrived ? 0.0 : -1.0, nullptr);
    // The map's handle leaves through the pointer, and the event number is the return value. The
    // two status keys are independent: if the bytes are refused after an HTTP 200, http_status is
    // 200 while status is -1.
    return kImageLoadedEvent;
}

}  // namespace

int ASYNCFunc_SpriteAdd(HTTP_REQ_CONTEXT* req, void* userData, int* map)
{
    // The record is only read here; deleting it is left to ASYNCFunc_SpriteCleanup.
    const auto* load = static_cast<const SSpriteWebLoad*>(userData);
    return ImageLoaded(req, load->index,
                       Sprite_WebLoadDone(*load, req->m_pUrl, req->m_status, req->m_pData, req->m_length), map);
}

// The user data is a bare void pointer, so the cast must name the type that was allocated, here
// the record CreateSpriteAsync also makes with new.
void ASYNCFunc_SpriteCleanup(HTTP_REQ_CONTEXT* req) { delete static_cast<SSpriteWebLoad*>(req->m_pUserData); }

namespace {

void SpriteHttpGet(const char* url, SSpriteWebLoad* load)
{
    LoadSave_HTTP_Get(url, 5, ASYNCFunc_SpriteAdd, ASYNCFunc_SpriteCleanup, load);
}

// A background's web load ends in the same event and map as a sprite's.
int ASYNCFunc_BackgroundAdd(HTTP_REQ_CONTEXT* req, void* userData, int* map)
{
    const auto* load = static_cast<const SBackgroundWebLoad*>(userData);
    return ImageLoaded(req, load->index,
                       Background_WebLoadDone(*load, req->m_pUrl, req->m_status, req->m_pData, req->m_length), map);
}

// Kept apart from the sprite cleanup because the record has a different type, and delete needs the
// right one.
void ASYNCFunc_BackgroundCleanup(HTTP_REQ_CONTEXT* req) { delete static_cast<SBackgroundWebLoad*>(req->m_pUserData); }

void BackgroundHttpGet(const char* url, SBackgroundWebLoad* load)
{
    LoadSave_HTTP_Get(url, 7, ASYNCFunc_BackgroundAdd, ASYNCFunc_BackgroundCleanup, load);
}

// The colours row by row in the platform bitmap's own stride, alpha left out.
IBitmap* CreateBitmap24(const CBitmap32* b)
{
    // A missing or invalid source gives null, so callers must test the result.
    if (!b || !b->IsValid()) return nullptr;
    IBitmap* out = IBitmap::Create();
    out->SetWidth(b->GetWidth());
    out->SetHeight(b->GetHeight());
    out->SetPixelFormat(ePixelFormat_24);
    for (int y = 0; y < b->GetHeight(); ++y) {
        uint8_t* pixels = nullptr;
        int stride = 0;
        uint8_t* row = out->LockBits(y, &pixels, &stride);
        // Source rows are packed at four bytes a pixel: for a width of 10, row 3 starts at byte
        // 120. Widening to size_t before multiplying keeps large images from overflowing int.
        const uint8_t* from = b->Pixels() + size_t(y) * size_t(b->GetWidth()) * 4;
        // The source moves four bytes a pixel and the target three, with the order of the three
        // colour bytes unchanged.
        for (int x = 0; x < b->GetWidth(); ++x, from += 4, row += 3)
            row[0] = from[0], row[1] = from[1], row[2] = from[2];
    }
    out->UnlockBits();
    return out;
}

}  // namespace

void DrawWiring_Install()
{
    g_SpriteHooks.instanceView = InstanceView;
    g_SpriteHooks.camera3DActive = Camera3DActive;
    g_SpriteHooks.httpGet = SpriteHttpGet;
    g_SpriteHooks.createBitmap24 = CreateBitmap24;
    g_pfnBackgroundHttpGet = BackgroundHttpGet;
    g_pfnTileCamera3D = TileCamera3D;
    g_SurfaceHooks.getIgnoreCull = GetIgnoreCull;
    g_SurfaceHooks.setIgnoreCull = SetIgnoreCull;
    g_SurfaceHooks.viewsThroughCameras = ViewsThroughCameras;
    g_SurfaceHooks.activeCameraView = ActiveCameraView;
    g_SurfaceHooks.updateDefaultCamera = UpdateDefaultCamera;
    g_SurfaceHooks.restoreActiveCamera = RestoreActiveCamera;
}
