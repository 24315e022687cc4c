// bloom_obj (object 13): the glow over the finished picture. Once a frame, before the GUI is drawn,
// it copies the application surface into a surface of the camera view's size, blurs it in two
// pairs of horizontal and vertical passes and lays the blur back over the screen: added on dark
// palettes, through the darkening blend on light ones. Its strength is the player's bloom setting
// times a level between the palette's minimum and maximum, raised by the clears' pulse.
#include <initializer_list>
#include <utility>

#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kBloomSetting = 6, kFlashingSetting = 9;
constexpr int kNormal = 0, kAdd = 1;  // blend modes
constexpr double kBlurSteps = 3, kSigma = 0.5;
constexpr double kPulse = 0.15, kEaseToTarget = 0.8, kPulseDecay = 0.02;
constexpr double kLightFrom = 128;  // a first colour brighter than this makes the palette light
constexpr int kBloomWhite = 0xFFFFFF;

Value Camera(CInstance* self) { return kvl::Get(kvl::Self(self), var::view_camera, 0); }
Value ViewWidth(CInstance* self, CInstance* other)
{
    return kvl::Call(self, other, fn::camera_get_view_width, {Camera(self)});
}
Value ViewHeight(CInstance* self, CInstance* other)
{
    return kvl::Call(self, other, fn::camera_get_view_height, {Camera(self)});
}

bool Exists(CInstance* self, CInstance* other, int surface)
{
    return kvl::Truthy(kvl::Call(self, other, fn::surface_exists, {kvl::Get(kvl::Self(self), surface)}));
}

// A lost surface, or one freed when the window changed, is made again at the view's size now.
void MakeSurfaces(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    for (int surface : {var::surf_ping, var::surf_pong}) {
        if (Exists(self, other, surface)) continue;
        kvl::Set(me, var::surf_w, ViewWidth(self, other));
        kvl::Set(me, var::surf_h, ViewHeight(self, other));
        kvl::Set(me, surface,
                 kvl::Call(self, other, fn::surface_create, {kvl::Get(me, var::surf_w), kvl::Get(me, var::surf_h)}));
        if (surface == var::surf_ping)
            kvl::Set(me, var::bloom_texture, kvl::Call(self, other, fn::surface_get_texture, {kvl::Get(me, surface)}));
    }
}

void Uniform(CInstance* self, CInstance* other, int handle, std::initializer_list<Value> values)
{
    const Value h = kvl::Get(kvl::Self(self), handle);
    if (values.size() == 1) kvl::Call(self, other, fn::shader_set_uniform_f, {h, *values.begin()});
    else kvl::Call(self, other, fn::shader_set_uniform_f, {h, values.begin()[0], values.begin()[1]});
}

// A blur program and the handles of its uniforms.
struct BlurProgram {
    int shader, steps, texel, sigma, vector;
};
constexpr BlurProgram kWide{var::blur, var::u_blur_steps, var::u_texel_steps, var::u_sigma, var::u_blur_vector};
constexpr BlurProgram kNear{var::blur_near, var::u_near_blur_steps, var::u_near_texel_steps, var::u_near_sigma,
                            var::u_near_blur_vector};
// blur.vsh weighs its far pair of fetches by taps 3 and 4, which count only from three steps on.
constexpr double kFarPairFrom = 3;

// One blur pass along (dx, dy), from one surface into the other.
void Pass(CInstance* self, CInstance* other, const BlurProgram& p, double dx, double dy, int from, int to)
{
    const kvl::Target me = kvl::Self(self);
    Uniform(self, other, p.vector, {Value(dx), Value(dy)});
    kvl::Call(self, other, fn::surface_set_target, {kvl::Get(me, to)});
    kvl::Call(self, other, fn::draw_surface, {kvl::Get(me, from), Value(0), Value(0)});
    kvl::Call(self, other, fn::surface_reset_target);
}

// A horizontal and a vertical pass of `steps`. Below three steps the far pair weighs nothing, and
// the program that does not fetch it gives the same sums for two fewer fetches a pixel.
void PassPair(CInstance* self, CInstance* other, double steps, double sigma)
{
    const kvl::Target me = kvl::Self(self);
    const BlurProgram& p = steps < kFarPairFrom ? kNear : kWide;
    kvl::Call(self, other, fn::shader_set, {kvl::Get(me, p.shader)});
    Uniform(self, other, p.steps, {Value(steps)});
    Uniform(self, other, p.sigma, {Value(sigma)});
    Uniform(self, other, p.texel, {kvl::Get(me, var::texel_w), kvl::Get(me, var::texel_h)});
    Pass(self, other, p, 1, 0, var::surf_ping, var::surf_pong);
    Pass(self, other, p, 0, 1, var::surf_pong, var::surf_ping);
}

void Blur(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const double steps = kvl::Real(kvl::Get(me, var::blur_steps)), sigma = kvl::Real(kvl::Get(me, var::sigma));
    PassPair(self, other, steps / 2, sigma / 2);
    PassPair(self, other, steps, sigma);
    kvl::Call(self, other, fn::shader_reset);
}

// The blurred picture over the whole view in GUI space, which the application surface's size,
// kept at the view's by the screen ratio, maps onto the window.
void Composite(CInstance* self, CInstance* other, double alpha)
{
    kvl::Call(self, other, fn::draw_surface_stretched_ext,
              {kvl::Get(kvl::Self(self), var::surf_ping), Value(0), Value(0), ViewWidth(self, other),
               ViewHeight(self, other), Value(kBloomWhite), Value(alpha)});
}

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(bloom_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(bloom_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::surf_ping, Value(-1));
    kvl::Set(me, var::surf_pong, Value(-1));
    kvl::Set(me, var::surf_w, ViewWidth(self, other));
    kvl::Set(me, var::surf_h, ViewHeight(self, other));
    kvl::Set(me, var::blur, Value(int(shader::blur_shader)));
    kvl::Set(me, var::blur_near, Value(int(shader::blur_near_shader)));
    for (const BlurProgram& p : {kWide, kNear}) {
        const Value blur = kvl::Get(me, p.shader);
        for (const auto& [handle, name] : {std::pair{p.steps, "blur_steps"}, std::pair{p.texel, "texel_steps"},
                                           std::pair{p.sigma, "sigma"}, std::pair{p.vector, "blur_vector"}})
            kvl::Set(me, handle, kvl::Call(self, other, fn::shader_get_uniform, {blur, Value(name)}));
    }
    kvl::Set(me, var::blur_steps, Value(kBlurSteps));
    kvl::Set(me, var::sigma, Value(kSigma));
    // Once: surfaces made later at another view size keep this texel size.
    kvl::Set(me, var::texel_w, Value(1.0 / kvl::Real(kvl::Get(me, var::surf_w))));
    kvl::Set(me, var::texel_h, Value(1.0 / kvl::Real(kvl::Get(me, var::surf_h))));
    kvl::Set(me, var::bloom_intensity, Value(kPulse));
    kvl::Set(me, var::bloom_actual, Value(kPulse));
    kvl::Set(me, var::bloom_blend_darken, Value(int(shader::bloom_blend_shader)));
    kvl::Set(me, var::u_bloom_texture,
             kvl::Call(self, other, fn::shader_get_sampler_index,
                       {kvl::Get(me, var::bloom_blend_darken), Value("bloom_texture")}));
}

// With the setting at 0 or a palette being previewed nothing happens at all: no surface is made or
// freed and the pulse keeps its value.
KVL_EVENT(bloom_obj, Draw, 74)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self), game = kvl::Object(obj::game_obj);
    const double s = kvl::Real(kvl::Get(game, var::user_settings, kBloomSetting));
    if (s <= 0) return;
    if (kvl::Truthy(kvl::Get(game, var::palette_previewing))) return;
    kvl::Call(self, other, fn::gpu_set_tex_filter, {kvl::Bool(true)});
    MakeSurfaces(self, other);

    kvl::Call(self, other, fn::surface_set_target, {kvl::Get(me, var::surf_ping)});
    kvl::Call(self, other, fn::draw_surface_stretched,
              {kvl::Get(me, var::application_surface), Value(0), Value(0), kvl::Get(me, var::surf_w),
               kvl::Get(me, var::surf_h)});
    kvl::Call(self, other, fn::surface_reset_target);
    Blur(self, other);

    const double v = kvl::Real(kvl::Call(self, other, fn::color_get_value, {kvl::Get(game, var::color, 0)}));
    const bool light = v > kLightFrom;
    // Up to 185 a light palette's maximum lies below its minimum, so a pulse dims it there.
    const double m = light ? 0.05 : (1 - v / kLightFrom) * 0.4;
    const double M = light ? (v - kLightFrom) / kLightFrom - 0.4 : (1 - v / kLightFrom) * 2;
    double actual = m;
    if (kvl::Truthy(kvl::Get(game, var::user_settings, kFlashingSetting))) {
        const double from = kvl::Real(kvl::Get(me, var::bloom_actual));
        const double target = m + kvl::Real(kvl::Get(me, var::bloom_intensity)) * (M - m);
        actual = from + (target - from) * kEaseToTarget;
    }
    kvl::Set(me, var::bloom_actual, Value(actual));
    const double alpha = (actual < 0 ? 0 : actual > 1 ? 1 : actual) * s;
    if (light) {
        kvl::Call(self, other, fn::shader_set, {kvl::Get(me, var::bloom_blend_darken)});
        kvl::Call(self, other, fn::texture_set_stage,
                  {kvl::Get(me, var::u_bloom_texture), kvl::Get(me, var::bloom_texture)});
        Composite(self, other, alpha);
        kvl::Call(self, other, fn::shader_reset);
    } else {
        kvl::Call(self, other, fn::gpu_set_blendmode, {Value(kAdd)});
        Composite(self, other, alpha);
        kvl::Call(self, other, fn::gpu_set_blendmode, {Value(kNormal)});
    }
    const double pulse = kvl::Real(kvl::Get(me, var::bloom_intensity));
    kvl::Set(me, var::bloom_intensity, Value(pulse + (0 - pulse) * kPulseDecay));
    kvl::Call(self, other, fn::gpu_set_tex_filter, {kvl::Bool(false)});
}

KVL_EVENT(bloom_obj, CleanUp, 0)
{
    KVL_FRAME();
    for (int surface : {var::surf_ping, var::surf_pong})
        if (Exists(self, other, surface))
            kvl::Call(self, other, fn::surface_free, {kvl::Get(kvl::Self(self), surface)});
}
