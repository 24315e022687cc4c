// The 320 x 180 base area shown crisp in any window: the view is the window divided by the
// largest whole-number scale at which the whole base area fits, widened or heightened to the
// window's shape instead of letter-boxed, with the base area centred; and the update re-run
// whenever the window's size changes.
#include <algorithm>
#include <cmath>
#include <utility>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

// The largest side the application surface accepts.
constexpr double kMaxView = 8192;

double RatioNum(const Value& v) { return kvl::Real(v); }

int WindowWidth(CInstance* self, CInstance* other) { return kvl::Int(kvl::Call(self, other, fn::window_get_width)); }
int WindowHeight(CInstance* self, CInstance* other) { return kvl::Int(kvl::Call(self, other, fn::window_get_height)); }

bool Has(CInstance* self, CInstance* other, const char* name)
{
    return kvl::Truthy(
        kvl::Call(self, other, fn::variable_instance_exists, {kvl::Get(kvl::Self(self), var::id), Value(name)}));
}

// The bloom's blur surfaces were made for the old view; it makes them again at the new size.
void FreeBloomSurfaces(CInstance* self, CInstance* other)
{
    if (!kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(int(obj::bloom_obj))}))) return;
    for (kvl::With w(self, other, obj::bloom_obj); w.Next();)
        for (const auto& [v, name] : {std::pair{var::surf_ping, "surf_ping"}, std::pair{var::surf_pong, "surf_pong"}}) {
            if (!Has(self, other, name)) continue;
            const Value surface = kvl::Get(kvl::Self(self), v);
            if (kvl::Truthy(kvl::Call(self, other, fn::surface_exists, {surface})))
                kvl::Call(self, other, fn::surface_free, {surface});
        }
}

}  // namespace

KVL_SCRIPT(get_min_resolution_multiplier)
{
    KVL_FRAME();
    const double bw = RatioNum(kvl::Arg(argc, args, 0)), bh = RatioNum(kvl::Arg(argc, args, 1));
    const double ww = RatioNum(kvl::Arg(argc, args, 2)), wh = RatioNum(kvl::Arg(argc, args, 3));
    static_cast<Value&>(result) = Value(std::max(1.0, std::floor(std::min(ww / bw, wh / bh))));
    return result;
}

KVL_SCRIPT(update_screen_ratio)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    const double bw = RatioNum(kvl::Get(game, var::width)), bh = RatioNum(kvl::Get(game, var::height));
    // A window reporting no size counts as one pixel, so the update runs again each step until
    // it has a real size.
    const double ww = std::max(WindowWidth(self, other), 1), wh = std::max(WindowHeight(self, other), 1);
    const double br = bw / bh, wr = ww / wh;
    const double m = RatioNum(
        kvl::Script(self, other, scr::get_min_resolution_multiplier, {Value(bw), Value(bh), Value(ww), Value(wh)}));
    kvl::Set(game, var::prev_window_width, Value(ww));
    kvl::Set(game, var::prev_window_height, Value(wh));
    double vw, vh;
    if (kvl::Less(Value(wr), Value(br))) {
        vw = std::max(bw, ww) / m;
        vh = vw / wr;
    } else {
        vh = std::max(bh, wh) / m;
        vw = vh * wr;
    }
    // A very thin or flat window would ask for a view the surface cannot hold: each side stops at
    // the surface's limit, the base area still in the middle, so the camera shows what the surface
    // holds.
    vw = std::min(vw, kMaxView);
    vh = std::min(vh, kMaxView);
    const kvl::Target g = kvl::Global();
    const Value camera = kvl::Get(g, var::view_camera, 0);
    kvl::Call(self, other, fn::camera_set_view_size, {camera, Value(std::floor(vw)), Value(std::floor(vh))});
    kvl::Call(self, other, fn::camera_set_view_pos,
              {camera, Value(std::floor((bw - vw) / 2)), Value(std::floor((bh - vh) / 2))});
    kvl::Set(g, var::view_wport, Value(ww), 0);
    kvl::Set(g, var::view_hport, Value(wh), 0);
    kvl::Call(self, other, fn::surface_resize, {kvl::Get(g, var::application_surface), Value(vw), Value(vh)});
    FreeBloomSurfaces(self, other);
    return result;
}

KVL_SCRIPT(check_screen_ratio)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    if (WindowWidth(self, other) != RatioNum(kvl::Get(game, var::prev_window_width)) ||
        WindowHeight(self, other) != RatioNum(kvl::Get(game, var::prev_window_height)))
        kvl::Script(self, other, scr::update_screen_ratio);
    return result;
}

KVL_GLOBAL_SCRIPT(update_screen_ratio)
{
    KVL_FRAME();
    const kvl::Target g = kvl::Global();
    kvl::Set(g, var::update_screen_ratio, kvl::Method(&kvl_Script_update_screen_ratio, self));
    kvl::Set(g, var::get_min_resolution_multiplier, kvl::Method(&kvl_Script_get_min_resolution_multiplier, self));
    kvl::Set(g, var::check_screen_ratio, kvl::Method(&kvl_Script_check_screen_ratio, self));
    return result;
}
