/*
 * Turns held fingers or mouse buttons into tap, double tap, drag, flick, pinch and rotate events.
 * GestureStep runs one pass: it samples each held device into a touch, updates the gestures as
 * small state machines, delivers the events they queued, and then looks for new gestures.
 * Single-finger gestures follow a device number, while two-finger gestures follow touch uids and
 * read the sampled history. The Touch_ functions assign fingers to devices, and
 * Touch_UpdateDevices publishes the state of devices 1 and up that the sampling reads. Hooks
 * supply coordinates, targets, maps and delivery.
 */
#include "runner/platform/gestures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "runner/platform/input.h"
#include "runner/platform/input_view.h"
#include "runner/platform/service_hooks.h"

// Times here are in microseconds, distances in inches, the flick speed in inches per second and
// angles in degrees.
int64_t g_GestureDragTriggerTime;
float g_GestureDragTriggerDistance;
float g_GestureFlickTriggerSpeed;
int64_t g_GestureDoubleTapTriggerTime;
float g_GestureDoubleTapTriggerDistance;
float g_GesturePinchTriggerDistance;
float g_GesturePinchPointAngleTowardsThreshold;
float g_GesturePinchPointAngleAwayThreshold;
float g_GesturePinchVelAngleAwayThreshold;
int64_t g_GestureRotateTriggerTime;
float g_GestureRotateTriggerAngle;
bool g_GestureUseTapCount;

GestureHooks g_GestureHooks;
bool (*g_pfnAnyGestureEvent)() = nullptr;

void Gestures_DefaultSettings()
{
    g_GestureDragTriggerTime = 160000;
    g_GestureDragTriggerDistance = 0.1f;
    g_GestureFlickTriggerSpeed = 2.0f;
    g_GestureDoubleTapTriggerTime = 100000;
    g_GestureDoubleTapTriggerDistance = 0.1f;
    g_GesturePinchTriggerDistance = 0.1f;
    g_GesturePinchPointAngleTowardsThreshold = 45;
    g_GesturePinchPointAngleAwayThreshold = 45;
    g_GesturePinchVelAngleAwayThreshold = 45;
    g_GestureRotateTriggerTime = 160000;
    g_GestureRotateTriggerAngle = 5;
    g_GestureUseTapCount = true;
}

namespace {

// Its constructor runs during static initialisation, so the settings hold their defaults without
// an explicit call.
struct SettingsAtStart {
    SettingsAtStart() { Gestures_DefaultSettings(); }
} s_settingsAtStart;

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 57.295776f;  // 180 / pi in single precision
// One place stays unused, so 63 samples are held. They must reach back past
// g_GestureRotateTriggerTime or no rotation is ever recognised: at 60 steps a second they cover
// about one second, against a default of 0.16.
constexpr int kRing = 64;

float Dpi(bool vertical)
{
    float d = g_GestureHooks.dpi ? g_GestureHooks.dpi(vertical) : vertical ? GetDPIY() : GetDPIX();
    // A density of zero or less falls back to 96, which also keeps the conversions from dividing
    // by zero. At 96, 48 pixels are half an inch.
    return d > 0 ? d : 96.0f;
}
float ConvertXDPI(float x) { return x / Dpi(false); }
float ConvertYDPI(float y) { return y / Dpi(true); }
// Each axis is scaled by its own density before the length is taken. Given pixels per second
// instead of pixels, the result is a speed in inches per second, which is how the drag's release
// uses it.
float CalcDistInches(float dx, float dy)
{
    return std::sqrt(ConvertXDPI(dx) * ConvertXDPI(dx) + ConvertYDPI(dy) * ConvertYDPI(dy));
}

bool LeftHeld(int device) { return IO_Button_Down(1, device); }
int RawX(int device) { return g_MousePosX[device]; }
int RawY(int device) { return g_MousePosY[device]; }

void ToRoom(int view, float x, float y, int* rx, int* ry)
{
    *rx = int(x);
    *ry = int(y);
    // The outputs already hold the window position, so without a hook room coordinates equal
    // window coordinates.
    if (g_GestureHooks.toRoom) g_GestureHooks.toRoom(view, int(x), int(y), rx, ry);
}
void ToGui(float x, float y, int* gx, int* gy)
{
    *gx = int(x);
    *gy = int(y);
    if (g_GestureHooks.toGui) g_GestureHooks.toGui(int(x), int(y), gx, gy);
}
int ViewAt(float x, float y) { return g_GestureHooks.viewAt ? g_GestureHooks.viewAt(int(x), int(y)) : -1; }

// The instances under a window point, as the event of a kind chooses them.
void TargetsAt(int kind, float x, float y, std::vector<int>* list, bool append)
{
    if (!append) list->clear();
    // Without the hook a fresh list ends up empty, and an appended one stays as it was.
    if (!g_GestureHooks.targetsAt) return;
    int rx, ry;
    // Targets are looked up with view -1 and whole pixels, not with the view the gesture itself
    // remembers.
    ToRoom(-1, float(int(x)), float(int(y)), &rx, &ry);
    g_GestureHooks.targetsAt(kind, rx, ry, list, append);
}

// ---- fingers ----

struct STouchSample {
    int64_t time = -1;
    int rawX = 0, rawY = 0;
    float x = 0, y = 0;  // inches
    float vx = 0, vy = 0;  // inches per second
};

// The history of one finger from press to release, held as a ring of samples. A new press on the
// same device gets a new object and uid.
struct CTouchAction {
    int device = -1;
    int uid = -1;
    // The first sample is kept apart because the ring overwrites it in a long touch. The pinch
    // test measures travel from here.
    STouchSample first;
    STouchSample records[kRing];
    // The ring is empty when both indices are equal. With write at 2 and oldest at 3, Count gives
    // (2 - 3 + 64) % 64 = 63, the most it can hold.
    int write = 0, oldest = 0;
    bool finished = false;
    int64_t endTime = -1;

    bool Empty() const { return write == oldest; }
    int Count() const { return (write - oldest + kRing) % kRing; }
    int Newest() const { return (write - 1 + kRing) % kRing; }
    // The index before i while it is still held, or -1.
    int Before(int i) const { return i == oldest ? -1 : (i - 1 + kRing) % kRing; }

    void AddRecord(int64_t time, int x, int y)
    {
        const int slot = write;
        STouchSample& s = records[slot];
        s.time = time;
        s.rawX = x;
        s.rawY = y;
        s.x = ConvertXDPI(float(x));
        s.y = ConvertYDPI(float(y));
        s.vx = s.vy = 0;
        write = (write + 1) % kRing;
        // When write catches up with oldest the ring would look empty, so the oldest sample is
        // given up.
        if (write == oldest) oldest = (oldest + 1) % kRing;
        // The first sample of a touch has none before it and keeps a velocity of zero. Two samples
        // with the same time do too, as there is no interval to divide by.
        if (slot != oldest) {
            const STouchSample& p = records[(slot - 1 + kRing) % kRing];
            double dt = double(time - p.time) / 1000000.0;
            if (dt != 0) {
                s.vx = float((s.x - p.x) / dt);
                s.vy = float((s.y - p.y) / dt);
            }
        }
    }
};

int s_touchUID = 0;
int s_gestureID = 0;
// Held by pointer, so a touch keeps its address when the vector grows or loses another entry.
std::vector<std::unique_ptr<CTouchAction>> s_touches;

// Also finds a touch that has just finished, since that one stays in the list until the next pass.
CTouchAction* TouchOfDevice(int device)
{
    for (auto& t : s_touches)
        if (t->device == device) return t.get();
    return nullptr;
}

CTouchAction* GetTouchActionFromUID(int uid)
{
    for (auto& t : s_touches)
        if (t->uid == uid) return t.get();
    return nullptr;
}

// ---- events ----

struct CGestureEvent {
    int kind = 0;
    int map = -1;
    std::vector<int> targets;
};
std::vector<CGestureEvent> s_events;

// Collects the entries for one event map. The largest maps are the two-finger ones with 23
// entries, and single-finger maps reach 21. An entry past 24 is dropped without notice, so raise
// the size when adding keys.
struct MapBuilder {
    GestureMapEntry entries[24];
    int count = 0;
    void Put(const char* key, double value)
    {
        if (count < int(sizeof entries / sizeof entries[0])) entries[count++] = {key, value};
    }
};

// The map is made right away, from the state at this moment, and belongs to the queue until
// FreeGestureEvents releases it. Without a makeMap hook the event carries -1.
void Queue(int kind, const MapBuilder& map, const std::vector<int>& targets)
{
    CGestureEvent e;
    e.kind = kind;
    e.map = g_GestureHooks.makeMap ? g_GestureHooks.makeMap(map.entries, map.count) : -1;
    // The list is copied, so targets that a gesture adds later, as a drag does for its flick, do
    // not reach events already queued.
    e.targets = targets;
    s_events.push_back(std::move(e));
}

// ---- gestures ----

enum GestureKind { kUnknown = 0, kTap = 1, kDoubleTap = 2, kDrag = 3, kPinch = 4, kRotate = 5 };

struct CGesture {
    // Taken by each gesture on creation, including those that raise no event, so the ids seen in
    // events can have gaps.
    int id = s_gestureID++;
    int kind = kUnknown;
    std::vector<int> targets;
    int state = 0;  // 0 new, 1 running, 2 next touch down (taps), -1 finished
    // UpdateGestures sets lastUpdate after Update returns, so inside Update it still holds the
    // time of the previous pass.
    int64_t startTime = 0, lastUpdate = 0;

    explicit CGesture(int k, int64_t time) : kind(k), startTime(time), lastUpdate(time) {}
    virtual ~CGesture() = default;
    virtual void Update(int64_t time) = 0;
    virtual bool IsUsingTouch(int device) const = 0;
    virtual bool IsUsingTouchUID(int uid) const = 0;
    virtual int NumUsedTouches() const = 0;
};

std::vector<std::unique_ptr<CGesture>> s_gestures;

void Append(std::unique_ptr<CGesture> g) { s_gestures.push_back(std::move(g)); }

struct CSingleFingerGesture : CGesture {
    int device;
    int view = -1;
    // In window pixels: cx and cy are the newest held position, px and py the one before it, sx
    // and sy the start, mx and my the move between the last two.
    int cx = 0, cy = 0, px = 0, py = 0, sx = 0, sy = 0, mx = 0, my = 0;
    float speed = 0;
    int tapCount = 0;

    CSingleFingerGesture(int k, int64_t time, int dev, int x, int y, int startX, int startY)
        : CGesture(k, time), device(dev), cx(x), cy(y), sx(startX), sy(startY)
    {
    }
    bool IsUsingTouch(int d) const override { return d == device; }
    // Single-finger gestures never claim a uid, so ForEachFreePair does not count them and a pinch
    // can begin while both fingers are also being dragged.
    bool IsUsingTouchUID(int) const override { return false; }
    int NumUsedTouches() const override { return 1; }

    bool Held() const { return LeftHeld(device); }

    void CommonUpdate(int64_t time)
    {
        // Once the finger is up the positions stay frozen, so release events report the last place
        // where it was held.
        if (!Held()) return;
        px = cx;
        py = cy;
        cx = RawX(device);
        cy = RawY(device);
        mx = cx - px;
        my = cy - py;
        if (time > lastUpdate) speed = CalcDistInches(float(mx), float(my)) / (float(time - lastUpdate) / 1000000.0f);
        // The first view found is kept for the rest of the gesture, so its room positions stay
        // comparable when the finger crosses into another view.
        if (view == -1) view = ViewAt(float(cx), float(cy));
    }

    // True once the finger has been held past the trigger time, or has moved further than the
    // trigger distance within the newest pass. At 96 pixels an inch the default 0.1 inch is 9.6
    // pixels, so a jump of 10 in one pass is enough, while slower movement waits for the time
    // limit.
    bool MoveTest(int64_t time) const
    {
        return Held() && ((time - startTime) > g_GestureDragTriggerTime ||
                          CalcDistInches(float(mx), float(my)) > g_GestureDragTriggerDistance);
    }

    // Gives the position in room, raw window and GUI coordinates. Differences are taken after both
    // ends have been converted, so each is in the units of its own space.
    MapBuilder GenerateMap(int x, int y, int prevX, int prevY) const
    {
        MapBuilder m;
        int rx, ry, rpx, rpy, gx, gy, gpx, gpy, rsx, rsy, gsx, gsy;
        ToRoom(view, float(x), float(y), &rx, &ry);
        ToRoom(view, float(prevX), float(prevY), &rpx, &rpy);
        ToRoom(view, float(sx), float(sy), &rsx, &rsy);
        ToGui(float(x), float(y), &gx, &gy);
        ToGui(float(prevX), float(prevY), &gpx, &gpy);
        ToGui(float(sx), float(sy), &gsx, &gsy);
        m.Put("gesture", id);
        m.Put("touch", device);
        m.Put("posX", rx);
        m.Put("posY", ry);
        m.Put("rawposX", x);
        m.Put("rawposY", y);
        m.Put("guiposX", gx);
        m.Put("guiposY", gy);
        m.Put("diffX", rx - rpx);
        m.Put("diffY", ry - rpy);
        m.Put("rawdiffX", x - prevX);
        m.Put("rawdiffY", y - prevY);
        m.Put("guidiffX", gx - gpx);
        m.Put("guidiffY", gy - gpy);
        m.Put("rawstartposX", sx);
        m.Put("rawstartposY", sy);
        m.Put("guistartposX", gsx);
        m.Put("guistartposY", gsy);
        m.Put("viewstartposX", rsx);
        m.Put("viewstartposY", rsy);
        return m;
    }

    // A new gesture of the same finger, appended to be updated in this same pass.
    void Become(int k, int64_t time, int x, int y, int startX, int startY);

    void RaiseTap(int x, int y, int prevX, int prevY, int count)
    {
        MapBuilder m = GenerateMap(x, y, prevX, prevY);
        m.Put("tapcount", count);
        // The targets are looked up again for each tap, replacing those of the tap before.
        TargetsAt(kGestureTap, float(x), float(y), &targets, false);
        Queue(kGestureTap, m, targets);
    }
};

// The first stage of a touch, which raises no events itself. A release before MoveTest passes
// makes it a tap, otherwise it becomes a drag.
struct CGestureUnknown : CSingleFingerGesture {
    using CSingleFingerGesture::CSingleFingerGesture;
    void Update(int64_t time) override
    {
        CommonUpdate(time);
        if (Held()) {
            if (!MoveTest(time)) return;
            // The drag begins at the press position, not at the present one, so the instance under
            // the first contact is the one that gets dragged.
            Become(kDrag, time, sx, sy, sx, sy);
        } else {
            Become(kTap, time, cx, cy, sx, sy);
        }
        state = -1;
    }
};

// Runs in one of two modes. When counting, each tap is raised at its release with a growing count.
// Otherwise a tap is held back until no second touch can turn it into a double tap.
struct CGestureTap : CSingleFingerGesture {
    using CSingleFingerGesture::CSingleFingerGesture;
    void Update(int64_t time) override
    {
        CommonUpdate(time);
        if (g_GestureUseTapCount) Counted(time);
        else Single(time);
    }

    void Counted(int64_t time)
    {
        switch (state) {
        // Reached in the very pass that saw the release, as the new gesture is appended to the
        // list being updated. The first tap therefore comes without delay.
        case 0:
            tapCount = 1;
            RaiseTap(cx, cy, px, py, tapCount);
            startTime = time;
            state = 1;
            return;
        case 1:
            // The wait is counted from the latest release. By default the series ends if no new
            // touch comes within 100000 microseconds, a tenth of a second.
            if (time - startTime > g_GestureDoubleTapTriggerTime) {
                state = -1;
                return;
            }
            if (!Held()) return;
            // The distance is measured from the start of the first touch, which does not move
            // during a series, so the taps cannot wander off step by step.
            if (CalcDistInches(float(cx - sx), float(cy - sy)) < g_GestureDoubleTapTriggerDistance) {
                startTime = time;
                state = 2;
                // A double tap gesture starts at the second touch alone, and a third or fourth one
                // just raises the count. It runs beside this tap, so a quick double tap gives taps
                // with counts 1 and 2 as well as the double tap event.
                if (tapCount == 1) Become(kDoubleTap, time, cx, cy, cx, cy);
            } else {
                // Ending here frees the device, and AddSingleFingerGestures starts a fresh gesture
                // for the same touch later in this step.
                state = -1;
            }
            return;
        case 2:
            if (Held()) {
                // The second touch was held too long or moved too far to be a tap, so the series
                // ends and a drag takes over from the start point.
                if (MoveTest(time)) {
                    Become(kDrag, time, sx, sy, sx, sy);
                    state = -1;
                }
                return;
            }
            ++tapCount;
            RaiseTap(cx, cy, px, py, tapCount);
            startTime = time;
            state = 1;
            return;
        default:
            return;
        }
    }

    void Single(int64_t time)
    {
        // Nothing followed in time, so the tap that was held back is raised now, once that wait
        // has run out.
        if (time - startTime > g_GestureDoubleTapTriggerTime) {
            RaiseTap(cx, cy, px, py, 1);
            state = -1;
            return;
        }
        if (!Held()) return;
        if (CalcDistInches(float(cx - sx), float(cy - sy)) < g_GestureDoubleTapTriggerDistance)
            Become(kDoubleTap, time, cx, cy, cx, cy);
        else RaiseTap(cx, cy, px, py, 1);
        state = -1;
    }
};

// Created when the second touch goes down and decided at its release. If the finger holds or moves
// past the limits first, no double tap is raised.
struct CGestureDoubleTap : CSingleFingerGesture {
    using CSingleFingerGesture::CSingleFingerGesture;
    void Update(int64_t time) override
    {
        CommonUpdate(time);
        if (MoveTest(time)) {
            // Counting taps, the tap of the series follows the finger into its drag.
            if (!g_GestureUseTapCount) {
                Become(kDrag, time, sx, sy, sx, sy);
                RaiseTap(sx, sy, px, py, 1);
            }
            state = -1;
            return;
        }
        if (Held()) return;
        MapBuilder m = GenerateMap(cx, cy, px, py);
        TargetsAt(kGestureDoubleTap, float(cx), float(cy), &targets, false);
        Queue(kGestureDoubleTap, m, targets);
        state = -1;
    }
};

// Starts with its press position, reports movement while the finger is held, and closes with an
// end event and possibly a flick.
struct CGestureDrag : CSingleFingerGesture {
    using CSingleFingerGesture::CSingleFingerGesture;
    void Update(int64_t time) override
    {
        CommonUpdate(time);
        if (state == 0) {
            MapBuilder m = GenerateMap(sx, sy, sx, sy);
            TargetsAt(kGestureDragStart, float(sx), float(sy), &targets, false);
            // The targets of the four drag kinds are gathered once at the start point and kept, so
            // an instance goes on getting events after the finger has left it.
            for (int k : {kGestureDragging, kGestureDragEnd, kGestureFlick})
                TargetsAt(k, float(sx), float(sy), &targets, true);
            Queue(kGestureDragStart, m, targets);
            state = 1;
            return;
        }
        if (Held()) {
            // A pass in which the finger rests raises nothing.
            if (cx != px || cy != py) Queue(kGestureDragging, GenerateMap(cx, cy, px, py), targets);
            return;
        }
        // The release pass brings no new position, so the last held movement is divided by the
        // time since the previous pass. A last move of 30 pixels and 20000 microseconds give 1500
        // pixels a second, or 15.6 inches at 96 per inch, well above the default flick speed of 2.
        // A finger that rested before lifting gives 0.
        double dt = double(time - lastUpdate) / 1000000.0;
        // The release velocity in whole pixels a second.
        double vx = dt != 0 ? std::trunc(double(cx - px) / dt) : 0;
        double vy = dt != 0 ? std::trunc(double(cy - py) / dt) : 0;
        float releaseSpeed = CalcDistInches(float(vx), float(vy));
        const bool flick = releaseSpeed > g_GestureFlickTriggerSpeed;
        MapBuilder end = GenerateMap(cx, cy, px, py);
        end.Put("isflick", flick ? 1 : 0);
        // Queued before the flick's targets are added, so the end event goes to the drag's own
        // targets.
        Queue(kGestureDragEnd, end, targets);
        if (flick) {
            TargetsAt(kGestureFlick, float(cx), float(cy), &targets, true);
            Queue(kGestureFlick, GenerateMap(cx, cy, px, py), targets);
        }
        state = -1;
    }
};

// Stands after the three types because it constructs them; a kind other than tap or double tap
// gives a drag. Append may move the vector's storage, but the calling gesture is held by pointer
// and stays valid, so callers can set their state afterwards.
void CSingleFingerGesture::Become(int k, int64_t time, int x, int y, int startX, int startY)
{
    std::unique_ptr<CGesture> g;
    if (k == kTap) g = std::make_unique<CGestureTap>(k, time, device, x, y, startX, startY);
    else if (k == kDoubleTap) g = std::make_unique<CGestureDoubleTap>(k, time, device, x, y, startX, startY);
    else g = std::make_unique<CGestureDrag>(k, time, device, x, y, startX, startY);
    Append(std::move(g));
}

// ---- two fingers ----

struct SFinger {
    // These defaults describe a uid whose touch no longer exists: it counts as lifted, which makes
    // a two-finger gesture end.
    bool finished = true;
    int device = -1;
    float rawX = 0, rawY = 0, x = 0, y = 0;
    bool moved = false;  // the newest sample lies elsewhere than the one before it
};

SFinger Finger(int uid)
{
    SFinger f;
    CTouchAction* t = GetTouchActionFromUID(uid);
    if (!t) return f;
    f.finished = t->finished;
    f.device = t->device;
    if (t->Empty()) return f;
    const STouchSample& s = t->records[t->Newest()];
    f.rawX = float(s.rawX);
    f.rawY = float(s.rawY);
    f.x = s.x;
    f.y = s.y;
    // A touch with a single sample has nothing to compare with and counts as not moved.
    int before = t->Before(t->Newest());
    f.moved = before >= 0 && (t->records[before].rawX != s.rawX || t->records[before].rawY != s.rawY);
    return f;
}

// The direction from finger 1 to finger 2: 0 straight down the window, growing towards +x.
bool Angle(float x1, float y1, float x2, float y2, float* theta)
{
    float vx = x2 - x1, vy = y2 - y1, len = std::sqrt(vx * vx + vy * vy);
    // Two fingers on one point have no direction. The result is then false and theta is left
    // untouched.
    if (!(len > 0)) return false;
    float c = vy / len;
    // Rounding can push the quotient slightly past 1, where acos would give NaN.
    c = c > 1 ? 1 : c < -1 ? -1 : c;
    float t = std::acos(c);
    // acos covers half a circle, and the sign of vx picks the half. Straight to the right gives pi
    // / 2; straight to the left also gives pi / 2 from acos and becomes 3 pi / 2.
    if (vx < 0) t = 2 * kPi - t;
    *theta = t;
    return true;
}

// GenerateMap fills these by position, room first, then raw window, then GUI, so both key lists
// must keep this order.
const char* const kMidpointKeys[6] = {"midpointX",    "midpointY",    "rawmidpointX",
                                      "rawmidpointY", "guimidpointX", "guimidpointY"};
const char* const kPivotKeys[6] = {"pivotX", "pivotY", "rawpivotX", "rawpivotY", "guipivotX", "guipivotY"};

struct CTwoFingerGesture : CGesture {
    // Touch uids, not devices, because a device can be taken by another finger after this one
    // lifts.
    int uid1, uid2;
    float midX = 0, midY = 0;
    int view = -1;

    CTwoFingerGesture(int k, int64_t time, int a, int b) : CGesture(k, time), uid1(a), uid2(b) {}
    // Lets AddSingleFingerGestures see that a finger is taken, so a finger still held in a pinch
    // or rotation does not start a new single-finger gesture.
    bool IsUsingTouch(int device) const override
    {
        CTouchAction* a = GetTouchActionFromUID(uid1);
        CTouchAction* b = GetTouchActionFromUID(uid2);
        return (a && a->device == device) || (b && b->device == device);
    }
    bool IsUsingTouchUID(int uid) const override { return uid == uid1 || uid == uid2; }
    int NumUsedTouches() const override { return 2; }

    MapBuilder GenerateMap(const SFinger& f1, const SFinger& f2, const char* const names[6]) const
    {
        MapBuilder m;
        m.Put("gesture", id);
        m.Put("touch1", f1.device);
        m.Put("touch2", f2.device);
        static const char* const keys[2][6] = {{"posX1", "posY1", "rawposX1", "rawposY1", "guiposX1", "guiposY1"},
                                               {"posX2", "posY2", "rawposX2", "rawposY2", "guiposX2", "guiposY2"}};
        const SFinger* fs[2] = {&f1, &f2};
        for (int i = 0; i < 2; ++i) {
            int rx, ry, gx, gy;
            ToRoom(view, fs[i]->rawX, fs[i]->rawY, &rx, &ry);
            ToGui(fs[i]->rawX, fs[i]->rawY, &gx, &gy);
            m.Put(keys[i][0], rx);
            m.Put(keys[i][1], ry);
            m.Put(keys[i][2], fs[i]->rawX);
            m.Put(keys[i][3], fs[i]->rawY);
            m.Put(keys[i][4], gx);
            m.Put(keys[i][5], gy);
        }
        int rx, ry, gx, gy;
        ToRoom(view, midX, midY, &rx, &ry);
        ToGui(midX, midY, &gx, &gy);
        m.Put(names[0], rx);
        m.Put(names[1], ry);
        m.Put(names[2], midX);
        m.Put(names[3], midY);
        m.Put(names[4], gx);
        m.Put(names[5], gy);
        return m;
    }

    // The point the gesture keeps (midpoint or pivot), its targets there and its view.
    void Begin(const SFinger& a, const SFinger& b, int fresh, std::initializer_list<int> more)
    {
        // Fixed when the gesture begins. Later events report this same point even if both fingers
        // have moved elsewhere.
        midX = (a.rawX + b.rawX) / 2;
        midY = (a.rawY + b.rawY) / 2;
        TargetsAt(fresh, midX, midY, &targets, false);
        for (int k : more) TargetsAt(k, midX, midY, &targets, true);
        view = ViewAt(midX, midY);
    }

    // pinch: the scales; rotate: the angles.
    void Raise(int kind, const SFinger& a, const SFinger& b, float relative, float absolute)
    {
        // The parameter hides the member of the same name: the parameter is an event kind, the
        // member a gesture kind.
        const bool pinch = this->kind == kPinch;
        MapBuilder m = GenerateMap(a, b, pinch ? kMidpointKeys : kPivotKeys);
        m.Put(pinch ? "relativescale" : "relativeangle", relative);
        m.Put(pinch ? "absolutescale" : "absoluteangle", absolute);
        Queue(kind, m, targets);
    }
};

// Follows the distance between two fingers in inches. Relative scale compares with the last
// reported distance, absolute scale with the first.
struct CGesturePinch : CTwoFingerGesture {
    float startDistance = 0, lastDistance = 0;
    using CTwoFingerGesture::CTwoFingerGesture;

    void Update(int64_t) override
    {
        SFinger a = Finger(uid1), b = Finger(uid2);
        const float d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        if (state == 0) {
            Begin(a, b, kGesturePinchIn, {kGesturePinchOut, kGesturePinchStart, kGesturePinchEnd});
            startDistance = lastDistance = d;
            Raise(kGesturePinchStart, a, b, 1, 1);
            state = 1;
            return;
        }
        // A finger that lifts is marked by UpdateTouchActions earlier in the same step, and its
        // last sample is still there for the end event's positions.
        if (a.finished || b.finished) {
            Raise(kGesturePinchEnd, a, b, 1, 1);
            state = -1;
            return;
        }
        if (!a.moved && !b.moved) return;
        const float absolute = startDistance > 0 ? d / startDistance : 1;
        if (!(lastDistance > 0)) return;
        // If the fingers began 2 inches apart, were last at 2.5 and are now at 3, relative is 1.2
        // and absolute 1.5, which is a pinch out. An unchanged distance raises neither event.
        const float relative = d / lastDistance;
        lastDistance = d;
        if (relative > 1) Raise(kGesturePinchOut, a, b, relative, absolute);
        else if (relative < 1) Raise(kGesturePinchIn, a, b, relative, absolute);
    }
};

// Follows the direction from the first finger to the second. Angles are kept in radians and turned
// into degrees for the events.
struct CGestureRotate : CTwoFingerGesture {
    float startAngle = 0, lastAngle = 0, total = 0;
    using CTwoFingerGesture::CTwoFingerGesture;

    void Update(int64_t) override
    {
        SFinger a = Finger(uid1), b = Finger(uid2);
        float theta = 0;
        const bool apart = Angle(a.x, a.y, b.x, b.y, &theta);
        if (state == 0) {
            Begin(a, b, kGestureRotating, {kGestureRotateStart, kGestureRotateEnd});
            if (apart) startAngle = lastAngle = theta;
            Raise(kGestureRotateStart, a, b, 0, 0);
            state = 1;
            return;
        }
        if (a.finished || b.finished) {
            Raise(kGestureRotateEnd, a, b, 0, total * kDegrees);
            state = -1;
            return;
        }
        // Fingers on the same point have no angle, so the last one is kept until they part again.
        if (!apart || theta == lastAngle) return;
        // Only a turn of more than half a circle is taken the other way round: passing the
        // downward direction anticlockwise reads as nearly a whole turn back.
        float d = theta - lastAngle;
        if (d > kPi) d -= 2 * kPi;
        total += d;
        lastAngle = theta;
        Raise(kGestureRotating, a, b, d * kDegrees, total * kDegrees);
    }
};

// Pairs of live fingers, each pair once, that no gesture of the kind nor another two-finger
// gesture holds.
template <class F>
void ForEachFreePair(int kind, F&& f)
{
    for (size_t i = 0; i < s_touches.size(); ++i) {
        CTouchAction* a = s_touches[i].get();
        if (a->finished) continue;
        for (size_t j = i + 1; j < s_touches.size(); ++j) {
            CTouchAction* b = s_touches[j].get();
            if (b->finished) continue;
            bool skip = false;
            for (auto& g : s_gestures) {
                if (g->state == -1) continue;
                bool ua = g->IsUsingTouchUID(a->uid), ub = g->IsUsingTouchUID(b->uid);
                // A running pinch on A and B leaves that same pair open to a rotation, but blocks
                // A with C, because just one of those two is in use.
                if ((g->kind == kind && ua && ub) || (g->NumUsedTouches() >= 2 && ua != ub)) {
                    skip = true;
                    break;
                }
            }
            // Called once the loop over the gestures is done, since the callback may append to
            // that list.
            if (!skip) f(a, b);
        }
    }
}

}  // namespace

int ConvertGestureEventToKVEvent(int kind, bool global)
{
    // The event kinds are taken to run from 0 to kGestureRotateEnd without a break, and a number
    // outside that range gives -1.
    if (kind < 0 || kind > kGestureRotateEnd) return -1;
    return global ? kind + kGestureGlobalOffset : kind;
}

namespace {
int g_usesGestures = -1;  // not counted yet
}

// The hook is asked once and its answer kept, so Gestures_ResetCache must be called when the
// answer may have changed.
bool UsesGestures()
{
    if (g_usesGestures < 0) g_usesGestures = g_pfnAnyGestureEvent && g_pfnAnyGestureEvent() ? 1 : 0;
    return g_usesGestures == 1;
}
void Gestures_ResetCache() { g_usesGestures = -1; }

// Releases the maps before dropping the events, because afterwards their ids are lost. A map of -1
// was never made and is passed over.
void FreeGestureEvents()
{
    for (CGestureEvent& e : s_events)
        if (e.map >= 0 && g_GestureHooks.freeMap) g_GestureHooks.freeMap(e.map);
    s_events.clear();
}

void UpdateTouchActions(int64_t time)
{
    for (size_t i = 0; i < s_touches.size();) {
        CTouchAction* t = s_touches[i].get();
        // A finished touch stays for one full step so that pinch and rotate can read its last
        // position. It is removed here on the next pass, before the loop below looks for new
        // touches, so its device can start another at once.
        if (t->finished) {
            s_touches.erase(s_touches.begin() + long(i));
            continue;
        }
        if (LeftHeld(t->device)) {
            t->AddRecord(time, RawX(t->device), RawY(t->device));
        } else {
            t->finished = true;
            t->endTime = time;
        }
        ++i;
    }
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
        // A device that already has a touch was sampled above and must not get a second one.
        if (!LeftHeld(d) || TouchOfDevice(d)) continue;
        auto t = std::make_unique<CTouchAction>();
        t->device = d;
        t->uid = s_touchUID++;
        t->AddRecord(time, RawX(d), RawY(d));
        t->first = t->records[t->Newest()];
        s_touches.push_back(std::move(t));
    }
}

void UpdateGestures(int64_t time)
{
    // By index: a gesture that turns into another appends it, and the new one is updated in this
    // same pass.
    for (size_t i = 0; i < s_gestures.size(); ++i) {
        s_gestures[i]->Update(time);
        // Looked up again by index, as Update may have appended a gesture and moved the vector's
        // storage.
        s_gestures[i]->lastUpdate = time;
    }
}

void TakeOutFinishedGestures()
{
    // The finished gestures stay in the list, marked, until their events have been delivered.
}

void ProcessGestureEvents()
{
    if (!g_GestureHooks.deliver) return;
    // Events that an event's code queues are not delivered in this pass.
    const size_t n = s_events.size();
    // The second test covers an event handler that empties the queue, for instance through
    // CleanGestures.
    for (size_t i = 0; i < n && i < s_events.size(); ++i) {
        // A copy, because the handler may queue or clear events and thereby invalidate a reference
        // into the vector.
        CGestureEvent e = s_events[i];
        g_GestureHooks.deliver(e.kind, e.map, e.targets);
    }
}

void DeleteFinishedGestures()
{
    for (size_t i = 0; i < s_gestures.size();) {
        if (s_gestures[i]->state == -1) s_gestures.erase(s_gestures.begin() + long(i));
        else ++i;
    }
}

// Runs after the finished gestures are gone, so a finger they held can start over in the same
// step. The new gesture gets its first update in the next step.
void AddSingleFingerGestures(int64_t time)
{
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
        if (!LeftHeld(d)) continue;
        bool used = false;
        for (auto& g : s_gestures) used = used || g->IsUsingTouch(d);
        if (used) continue;
        Append(std::make_unique<CGestureUnknown>(kUnknown, time, d, RawX(d), RawY(d), RawX(d), RawY(d)));
    }
}

void TestForNewPinches(int64_t time)
{
    // Angles are compared by their cosines, where a smaller angle gives a larger value. The
    // default 45 degrees becomes about 0.707.
    const float cT = std::cos(g_GesturePinchPointAngleTowardsThreshold * kPi / 180);
    const float cA = std::cos(g_GesturePinchPointAngleAwayThreshold * kPi / 180);
    const float cV = std::cos(g_GesturePinchVelAngleAwayThreshold * kPi / 180);
    const float D = g_GesturePinchTriggerDistance;
    ForEachFreePair(kPinch, [&](CTouchAction* a, CTouchAction* b) {
        auto move = [](CTouchAction* t, float* x, float* y) {
            *x = *y = 0;
            if (t->Empty()) return;
            const STouchSample& s = t->records[t->Newest()];
            *x = s.x - t->first.x;
            *y = s.y - t->first.y;
        };
        float ax, ay, bx, by;
        move(a, &ax, &ay);
        move(b, &bx, &by);
        const float la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
        // At least one finger must have travelled further than the trigger distance since it went
        // down.
        if (!(la > D || lb > D)) return;
        const STouchSample& na = a->records[a->Newest()];
        const STouchSample& nb = b->records[b->Newest()];
        float ux = nb.x - na.x, uy = nb.y - na.y, lu = std::sqrt(ux * ux + uy * uy);
        if (lu > 0) ux /= lu, uy /= lu;
        else ux = uy = 0;
        // The cosine between finger A's travel and the direction to B: 1 is straight towards it,
        // -1 straight away. For B the sign is turned round, since its way towards A is the
        // opposite direction.
        const float tA = la > 0 ? (ux * ax + uy * ay) / la : 0;
        const float tB = lb > 0 ? -(ux * bx + uy * by) / lb : 0;
        bool qualifies = false;
        if (la >= 0.001f && lb >= 0.001f) {
            // When both fingers moved, they must have gone roughly opposite ways, more than 135
            // degrees apart by default, and at least one of them along the line between them. A
            // moving 0.2 right towards B and B 0.2 left gives -1 here and tA = 1, so it qualifies.
            // Two fingers sliding side by side give 1 and do not.
            if ((ax * bx + ay * by) / (la * lb) < -cV) qualifies = tA > cT || tA < -cA || tB > cT || tB < -cA;
        } else if (lb < 0.001f) {
            qualifies = tA > cT || tA < -cA;
        } else {
            qualifies = tB > cT || tB < -cA;
        }
        if (qualifies) Append(std::make_unique<CGesturePinch>(kPinch, time, a->uid, b->uid));
    });
}

// Walks back through both histories adding up the change of angle, and starts a rotation if the
// fingers turned far enough, in one direction, over the trigger time. Going backwards flips the
// sign of the turn, which does not matter because the size alone is tested.
void TestForNewRotates(int64_t time)
{
    const int64_t W = time - g_GestureRotateTriggerTime;
    const float trigger = g_GestureRotateTriggerAngle * kPi / 180;
    ForEachFreePair(kRotate, [&](CTouchAction* a, CTouchAction* b) {
        if (a->Empty() || b->Empty()) return;
        int ia = a->Newest(), ib = b->Newest();
        float total = 0, last = 0;
        bool haveLast = false;
        for (;;) {
            const STouchSample& sa = a->records[ia];
            const STouchSample& sb = b->records[ib];
            // Both samples lie before the window, so the whole window has been covered.
            if (sa.time < W && sb.time < W) break;
            float theta;
            if (Angle(sa.x, sa.y, sb.x, sb.y, &theta)) {
                if (!haveLast) {
                    last = theta;
                    haveLast = true;
                } else {
                    float d = theta - last;
                    if (d > kPi) d -= 2 * kPi;
                    // The sum would change sign, meaning the fingers had turned the other way
                    // earlier. With a total of 0.05 and a step of -0.1 the walk stops.
                    if (total * (total + d) < 0) break;
                    total += d;
                    last = theta;
                }
            }
            // The later of the two samples steps back, or both when their times are equal, which
            // keeps the compared positions close together in time.
            const bool stepA = sa.time >= sb.time, stepB = sb.time >= sa.time;
            int pa = stepA ? a->Before(ia) : ia, pb = stepB ? b->Before(ib) : ib;
            if (pa < 0 || pb < 0) break;
            ia = pa;
            ib = pb;
        }
        const int64_t reached = std::min(a->records[ia].time, b->records[ib].time);
        // The walk must have got back to the start of the window, so a finger that has just landed
        // or a recent reversal prevents a rotation. The default trigger of 5 degrees is about
        // 0.087 radians.
        if (std::fabs(total) > trigger && reached <= W)
            Append(std::make_unique<CGestureRotate>(kRotate, time, a->uid, b->uid));
    });
}

void GestureStep(int64_t time)
{
    // Events and their maps from the previous step live until here, so they can still be read
    // after delivery.
    FreeGestureEvents();
    // Touches come before gestures, because the gestures read this step's samples and finished
    // marks. New gestures are sought last, after the finished ones have let go of their fingers.
    UpdateTouchActions(time);
    UpdateGestures(time);
    TakeOutFinishedGestures();
    ProcessGestureEvents();
    DeleteFinishedGestures();
    AddSingleFingerGestures(time);
    TestForNewPinches(time);
    TestForNewRotates(time);
}

// Drops gestures, events and touches without raising end events. Finger slots are kept, so a
// finger still held begins a new touch at the next step; Touch_Clear resets those.
void CleanGestures()
{
    s_gestures.clear();
    FreeGestureEvents();
    s_touches.clear();
    Gestures_ResetCache();
}

int Gestures_TouchActionCount() { return int(s_touches.size()); }
int Gestures_LiveCount() { return int(s_gestures.size()); }
// Gives -1 when the device has no touch, which differs from a touch without samples.
int Gestures_TouchSamples(int device)
{
    CTouchAction* t = TouchOfDevice(device);
    return t ? t->Count() : -1;
}
int Gestures_TouchUID(int device)
{
    CTouchAction* t = TouchOfDevice(device);
    return t ? t->uid : -1;
}

namespace {

// One followed finger. Its index in s_fingers is the device number it plays.
struct SFingerSlot {
    bool used = false;
    int64_t finger = 0;
    bool down = false;
    int x = 0, y = 0;
};
SFingerSlot s_fingers[IO_MOUSE_DEVICES];
// The state as last published, from which Touch_UpdateDevices works out presses and releases.
bool s_fingerWasDown[IO_MOUSE_DEVICES];

SFingerSlot* SlotOf(int64_t finger)
{
    for (SFingerSlot& s : s_fingers)
        if (s.used && s.finger == finger) return &s;
    return nullptr;
}

// Device 0 is the mouse's own: a finger there moves and presses the pointer.
void Place(int device, int x, int y)
{
    if (device == 0) {
        g_MouseX = x;
        g_MouseY = y;
        return;
    }
    s_fingers[device].x = x;
    s_fingers[device].y = y;
}

}  // namespace

void Touch_FingerDown(int64_t finger, int x, int y)
{
    // A second down for a finger already followed counts as a move, so it cannot take two devices.
    if (SlotOf(finger)) return Touch_FingerMove(finger, x, y);
    for (int d = 0; d < IO_MOUSE_DEVICES; ++d) {
        SFingerSlot& s = s_fingers[d];
        // The lowest free device is taken. If the finger on device 0 lifts while another holds
        // device 1, the next finger becomes device 0 and the other keeps its number.
        if (s.used) continue;
        s.used = true;
        s.finger = finger;
        s.down = true;
        Place(d, x, y);
        // Pressed after the position is set, so the click lands where the finger is and not where
        // the pointer was before.
        if (d == 0) View_MouseButton(1, true);
        return;
    }
    // More fingers than devices: the extra ones are not followed.
}

void Touch_FingerMove(int64_t finger, int x, int y)
{
    // The slot's offset in the array is its device number. Moves of fingers that have no slot are
    // ignored.
    if (SFingerSlot* s = SlotOf(finger)) Place(int(s - s_fingers), x, y);
}

void Touch_FingerUp(int64_t finger)
{
    SFingerSlot* s = SlotOf(finger);
    if (!s) return;
    const int d = int(s - s_fingers);
    if (d == 0) View_MouseButton(1, false);
    // The position is left in the slot, so the device goes on reporting the place where the finger
    // lifted.
    s->used = false;
    s->down = false;
}

void Touch_UpdateDevices()
{
    // Starts at 1 because device 0 is driven through the pointer and View_MouseButton.
    for (int d = 1; d < IO_MOUSE_DEVICES; ++d) {
        const bool down = s_fingers[d].down;
        // Saved before IO_CurrentButton is overwritten below, so both the old and the new state
        // can be read.
        IO_LastButton[d] = IO_CurrentButton[d];
        IO_ButtonDown[d][0] = down;
        // Pressed and released are set on a change and not cleared here.
        if (down != s_fingerWasDown[d]) {
            if (down) IO_ButtonPressed[d][0] = true;
            else IO_ButtonReleased[d][0] = true;
        }
        IO_CurrentButton[d] = down ? 1 : 0;
        s_fingerWasDown[d] = down;
        g_MousePosX[d] = s_fingers[d].x;
        g_MousePosY[d] = s_fingers[d].y;
    }
}

void Touch_Clear()
{
    for (SFingerSlot& s : s_fingers) s = SFingerSlot{};
    // Forgetting the published state as well means the next update reports no release for fingers
    // that were down.
    for (bool& b : s_fingerWasDown) b = false;
}
