/*
 * Turns window pixels into port, room and GUI coordinates, and room coordinates back into ports,
 * from a table of view records. Window_DefineRoomViews refills the first eight records and sets
 * the display scale, and the later conversions read both, so it has to run before them. A window
 * point loses its letterbox offset, is scaled into port space, and then goes through either the
 * view rectangle or the camera's inverse matrix. The functions that search the views convert the
 * point for one candidate after another and stop at the first whose area holds it.
 */
#include "runner/layer/window_views.h"

#include <cmath>

#include "runner/gfx/gl/matrix.h"
#include "runner/layer/camera_manager.h"
#include "runner/layer/draw_room_state.h"

SViewDefinition _views[kViewDefinitions];
int _views_count = 0;
void (*g_pfnWindowDisplay)(SWindowDisplay* out) = nullptr;
bool g_ViewsThroughCameras = false;
bool g_AppSurfaceEnabled = false, g_bUsingAppSurface = false;

namespace {

SWindowDisplay Display()
{
    // Sizes of 1 keep the divisors nonzero when no hook is set, and the two false flags make both
    // letterbox offsets 0.
    SWindowDisplay d{1, 1, 1, 1, 1, 1, false, false};
    if (g_pfnWindowDisplay) g_pfnWindowDisplay(&d);
    return d;
}

// Both sizes are written even when the result is false; without a roomSize hook they are 0.
bool RoomRuns(int* w = nullptr, int* h = nullptr)
{
    int rw = 0, rh = 0;
    bool runs = g_CameraHooks.roomSize && g_CameraHooks.roomSize(&rw, &rh);
    if (w) *w = rw;
    if (h) *h = rh;
    return runs;
}

// A float as an int: what is not a number becomes 0 and what lies beyond an int its nearest end,
// so a degenerate window or matrix never reaches an undefined conversion.
int ToInt(float v)
{
    if (!std::isfinite(v)) return 0;
    // Floats this large are 128 apart, and 2147483520 is the greatest one below 2^31. Comparing
    // with INT_MAX would round it up to 2^31, which an int cannot hold.
    if (v >= 2147483520.0f) return 2147483520;
    if (v <= -2147483520.0f) return -2147483520;
    return int(v);
}

// Nearest integer, ties to even, as the rounding mode leaves it.
int Round(float v) { return ToInt(std::nearbyint(v)); }

// A window position in the application surface's port space; false, leaving the outputs alone,
// when the window has no client area left between its bars (zero-sized or minimised) or the
// ports set no scale.
bool ToPortSpace(const SWindowDisplay& d, int ox, int oy, int wx, int wy, int* sx, int* sy)
{
    // The bars lie on both sides, so each offset counts twice. With clientW 800, ox 100, appW 1200
    // and a scale of 2, the span is 600 and wx 400 gives 1200 / 600 / 2 * 300 = 300.
    const int spanW = d.clientW - 2 * ox, spanH = d.clientH - 2 * oy;
    // Written as !(x > 0), the scale tests also turn away a NaN.
    if (spanW <= 0 || spanH <= 0 || !(g_DisplayScaleX > 0) || !(g_DisplayScaleY > 0)) return false;
    *sx = ToInt(float(d.appW) / float(spanW) / g_DisplayScaleX * float(wx - ox));
    *sy = ToInt(float(d.appH) / float(spanH) / g_DisplayScaleY * float(wy - oy));
    return true;
}

// Records a mouse may fall through: defined views 0 to 7 drawn to the application surface.
bool Candidate(int i) { return i < 8 && _views[i].defined && _views[i].surfaceId == -1; }

// Through cameras the point is tested in port space and rx, ry are ignored; otherwise rx, ry are
// tested against the view rectangle. Left and top edges are inside, right and bottom outside, so
// two ports sharing a border never both claim a point on it.
bool Hit(int i, int wx, int wy, int rx, int ry, const SWindowDisplay& d, int ox, int oy)
{
    const SViewDefinition& v = _views[i];
    if (g_ViewsThroughCameras) {
        int sx, sy;
        if (!ToPortSpace(d, ox, oy, wx, wy, &sx, &sy)) return false;
        return sx >= v.portX && sx < v.portX + v.portW && sy >= v.portY && sy < v.portY + v.portH;
    }
    return rx >= v.viewX && rx < v.viewX + v.viewW && ry >= v.viewY && ry < v.viewY + v.viewH;
}

}  // namespace

void INITIALIZE_Graphics_Window()
{
    g_AppSurfaceEnabled = g_bUsingAppSurface = true;
    GR_View_Undefine_All();
}

void GR_View_Undefine_All()
{
    for (SViewDefinition& v : _views) v = SViewDefinition{};
    _views_count = 0;
}

void GR_Window_View_Define(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surfaceId, int cameraId)
{
    if (index < 0 || index >= kViewDefinitions) return;
    SViewDefinition& v = _views[index];
    // Redefining a record must not count it twice, so the old flag is read before the record is
    // overwritten.
    if (!v.defined) ++_views_count;
    // The record stores the view before the port, while the parameters come port first.
    v = {true, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle, surfaceId, cameraId};
}

void GR_Window_View_UnDefine(int index)
{
    if (index < 0 || index >= kViewDefinitions) return;
    if (_views[index].defined) --_views_count;
    _views[index] = SViewDefinition{};
}

void Window_LetterboxOffsets(int* ox, int* oy)
{
    *ox = *oy = 0;
    SWindowDisplay d = Display();
    if (!d.keepAspect || !d.usingAppSurface || d.appH == 0 || d.appW == 0) return;
    float aw = float(d.appW), ah = float(d.appH), dw = float(d.deviceW), dh = float(d.deviceH);
    float r = aw / ah;
    // The drawable is taller in shape than the surface, so the bars go above and below. An 800 x
    // 600 surface on a 1000 x 1000 drawable fills 750 rows, leaving oy = (1000 - 750) / 2 = 125.
    if (dh > dw / r) *oy = ToInt((dh - ah / aw * dw) * 0.5f);
    else *ox = ToInt((dw - r * dh) * 0.5f);
}

// Gives the picture's edges, not its size, by the same fitting as Window_LetterboxOffsets; with no
// aspect to keep, it is the whole drawable.
void Get_FullScreenOffset(int* left, int* top, int* right, int* bottom)
{
    SWindowDisplay d = Display();
    *left = *top = 0;
    *right = d.deviceW;
    *bottom = d.deviceH;
    if (!d.keepAspect || !d.usingAppSurface || d.appH == 0 || d.appW == 0) return;
    float aw = float(d.appW), ah = float(d.appH), dw = float(d.deviceW), dh = float(d.deviceH);
    float r = aw / ah;
    if (dh > dw / r) {
        // For 800 x 600 on 1000 x 1000, ih is 750, top 125 and bottom 875.
        float ih = ah / aw * dw;
        *top = ToInt((dh - ih) * 0.5f);
        *bottom = ToInt(float(*top) + ih);
    } else {
        float iw = r * dh;
        *left = ToInt((dw - iw) * 0.5f);
        *right = ToInt(float(*left) + iw);
    }
}

void GR_Window_View_Convert(int view, int wx, int wy, int* rx, int* ry)
{
    if (view < 0 || view >= kViewDefinitions) return;
    const SViewDefinition& v = _views[view];
    // The outputs stay untouched here, so a caller has to give them a value first. A zero port
    // size would divide by zero below.
    if (!v.defined || v.portW == 0 || v.portH == 0) return;
    SWindowDisplay d = Display();
    int ox, oy, sx, sy;
    Window_LetterboxOffsets(&ox, &oy);
    // A window with no area to point into points at the port's origin.
    if (!ToPortSpace(d, ox, oy, wx, wy, &sx, &sy)) {
        sx = ToInt(v.portX);
        sy = ToInt(v.portY);
    }
    // The offset inside the port is stored at once, and it is what the caller gets if the camera
    // is not found.
    float px = float(sx - ToInt(v.portX)), py = float(sy - ToInt(v.portY));
    *rx = int(px);
    *ry = int(py);
    if (g_ViewsThroughCameras) {
        CCamera* c = g_CM.GetCamera(v.cameraId);
        if (!c) return;
        if (c->IsViewDirty()) c->BuildView();
        // Maps the port to -1..1: px 160 in a port 640 wide gives -0.5.
        float nx = px / v.portW * 2 - 1, ny = py / v.portH * 2 - 1;
        // Elements 12 and 13 are the translation. The point is taken at z = 0, and there is no
        // divide by w.
        const float* m = c->GetInvViewProjMat().m;
        *rx = ToInt(m[0] * nx + m[4] * ny + m[12] + 0.5f);
        *ry = ToInt(m[1] * nx + m[5] * ny + m[13] + 0.5f);
        return;
    }
    // Port pixels become view units: 320 pixels in a port 640 wide showing a view 320 wide are 160
    // units.
    float u = px * v.viewW / v.portW, w = py * v.viewH / v.portH;
    if (std::fabs(v.angle) < 0.0001f) {
        *rx = Round(v.viewX + u);
        *ry = Round(v.viewY + w);
        return;
    }
    float dx = u - v.viewW / 2, dy = w - v.viewH / 2;
    // The angle is negated here and not in GR_Window_View_Convert_World, so the two turn opposite
    // ways about the centre. At 90 degrees, dx 10 and dy 0 end 10 further along y.
    float a = v.angle * -3.1415927f / 180.0f, s = std::sin(a), c = std::cos(a);
    *rx = Round(v.viewX + v.viewW / 2 + c * dx + s * dy);
    *ry = Round(v.viewY + v.viewH / 2 - s * dx + c * dy);
}

// The outputs start as the input, so an undefined view or a missing camera hands the room position
// back. Otherwise the result is in port space, with neither letterbox offset nor display scale
// applied.
void GR_Window_View_Convert_World(int view, int rx, int ry, int* wx, int* wy)
{
    *wx = rx;
    *wy = ry;
    if (view < 0 || view >= kViewDefinitions) return;
    const SViewDefinition& v = _views[view];
    if (!v.defined || v.viewW == 0 || v.viewH == 0) return;
    const float x = float(rx), y = float(ry);
    if (g_ViewsThroughCameras) {
        CCamera* c = g_CM.GetCamera(v.cameraId);
        if (!c) return;
        const float* m = c->GetViewProjMat().m;
        float w = m[3] * x + m[7] * y + m[15];
        // Keeps the divide defined for a point whose w is exactly 0.
        if (w == 0) w = 1;
        *wx = ToInt(((m[0] * x + m[4] * y + m[12]) / w * 0.5f + 0.5f) * v.portW + v.portX);
        *wy = ToInt(((m[1] * x + m[5] * y + m[13]) / w * 0.5f + 0.5f) * v.portH + v.portY);
        return;
    }
    float u = (x - v.viewX) * v.portW / v.viewW, w = (y - v.viewY) * v.portH / v.viewH;
    if (std::fabs(v.angle) < 0.01f) {
        *wx = Round(v.portX + u);
        *wy = Round(v.portY + w);
        return;
    }
    float dx = u - v.portW / 2, dy = w - v.portH / 2;
    // The reverse turn: at 90 degrees, dx 0 and dy 10 end 10 along x.
    float a = v.angle * 3.1415927f / 180.0f, s = std::sin(a), c = std::cos(a);
    *wx = Round(v.portX + v.portW / 2 + c * dx + s * dy);
    *wy = Round(v.portY + v.portH / 2 - s * dx + c * dy);
}

int GR_Window_Views_Get_ID(int wx, int wy)
{
    if (!RoomRuns()) return -1;
    SWindowDisplay d = Display();
    int ox, oy;
    Window_LetterboxOffsets(&ox, &oy);
    // The view drawn last is on top, so it is tried first.
    for (int i = kViewDefinitions - 1; i >= 0; --i) {
        if (!Candidate(i)) continue;
        // Zeroed because the conversion leaves them alone for a port without width or height.
        int rx = 0, ry = 0;
        GR_Window_View_Convert(i, wx, wy, &rx, &ry);
        if (Hit(i, wx, wy, rx, ry, d, ox, oy)) return i;
    }
    return -1;
}

void GR_Window_Views_Convert(int wx, int wy, int* rx, int* ry)
{
    int ox, oy, roomW, roomH;
    Window_LetterboxOffsets(&ox, &oy);
    // With no room running, only the bars are taken off and nothing is scaled.
    if (!RoomRuns(&roomW, &roomH)) {
        *rx = wx - ox;
        *ry = wy - oy;
        return;
    }
    SWindowDisplay d = Display();
    bool any = false;
    for (int i = kViewDefinitions - 1; i >= 0; --i) {
        if (!Candidate(i)) continue;
        any = true;
        GR_Window_View_Convert(i, wx, wy, rx, ry);
        if (Hit(i, wx, wy, *rx, *ry, d, ox, oy)) return;
    }
    // Candidates exist but none was hit: the outputs keep the last conversion written, so a point
    // outside the ports still gets a position extended from a view.
    if (any) return;
    // With no candidate the whole room is spread over the area between the bars: 200 of 800 pixels
    // in a room 1600 wide gives 400.
    const int spanW = d.clientW - 2 * ox, spanH = d.clientH - 2 * oy;
    *rx = spanW > 0 ? ToInt(float(wx - ox) * float(roomW) / float(spanW)) : 0;
    *ry = spanH > 0 ? ToInt(float(wy - oy) * float(roomH) / float(spanH)) : 0;
}

void GR_Window_GUI_Convert(int wx, int wy, int* gx, int* gy)
{
    SWindowDisplay d = Display();
    // A negative GUI size means none is set, and the drawable's size stands in. The products below
    // are formed before the integer division so the fraction is not lost early: 300 * 500 / 1000 =
    // 150.
    int gw = g_GUI_Width < 0 ? d.deviceW : g_GUI_Width, gh = g_GUI_Height < 0 ? d.deviceH : g_GUI_Height;
    *gx = d.deviceW ? (wx - g_DisplayOffsetX) * gw / d.deviceW : 0;
    *gy = d.deviceH ? (wy - g_DisplayOffsetY) * gh / d.deviceH : 0;
}

void Window_DefineRoomViews(const SRoomViewIn views[8], int appW, int appH)
{
    // An inverted range, so the first visible port replaces all four ends.
    float left = 999999, top = 999999, right = -999999, bottom = -999999;
    for (int i = 0; i < 8; ++i) {
        // Cleared first, so a view that has turned invisible does not keep its earlier record.
        GR_Window_View_UnDefine(i);
        const SRoomViewIn& v = views[i];
        if (!v.visible) continue;
        GR_Window_View_Define(i, float(v.portX), float(v.portY), float(v.portW), float(v.portH), v.viewX, v.viewY,
                              v.viewW, v.viewH, v.angle, v.surfaceId, v.cameraId);
        if (v.portX < left) left = float(v.portX);
        if (v.portX + v.portW > right) right = float(v.portX + v.portW);
        if (v.portY < top) top = float(v.portY);
        if (v.portY + v.portH > bottom) bottom = float(v.portY + v.portH);
    }
    // No visible port leaves the scale as it was rather than dividing by a negative span.
    if (right > left && bottom > top) {
        // Ports spanning 0 to 1280 on a surface 1920 wide give a scale of 1.5.
        g_DisplayScaleX = float(appW) / (right - left);
        g_DisplayScaleY = float(appH) / (bottom - top);
    }
}

void GUI_Projection(int deviceW, int deviceH, int renderTargetSign, vxMatrix* out)
{
    // The sign flips the height with the target: 720 rows are passed as -720 for a window and 720
    // for a surface.
    vxMatrix::OrthoLH(out, float(deviceW), -(float(deviceH) * float(renderTargetSign)), 1.0f, 32000.0f);
}
