// swap_palette() and apply_palette(), run as the game controller: the palette the settings choose
// is first previewed, then made the palette in use, tinting the room's background and every
// particle type. The chosen index is held within the list (a palette file may have lost sections
// since it was saved, or the settings file been edited by hand) and the mended settings saved.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kPaletteSetting = 0;
constexpr int kBackground = 0;
constexpr int kParticleTint = 2;

// The particle types each holder tints, in the order they are tinted.
constexpr int kClearTypes[] = {var::part1, var::part2};
constexpr int kBackgroundTypes[] = {var::part_wave, var::part2, var::part3, var::part4, var::part5};

template <int N>
void Tint(CInstance* self, CInstance* other, int holder, const int (&types)[N], const Value& colour)
{
    if (!kvl::Truthy(kvl::Call(self, other, fn::instance_exists, {Value(holder)}))) return;
    for (kvl::With w(self, other, holder); w.Next();) {
        const kvl::Target me = kvl::Self(self);
        kvl::Set(me, var::part_color, colour);
        for (int type : types)
            kvl::Call(self, other, fn::part_type_colour1, {kvl::Get(me, type), kvl::Get(me, var::part_color)});
    }
}

}  // namespace

KVL_SCRIPT(swap_palette)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    const Value palettes = kvl::Get(game, var::palettes);
    const Value chosen = kvl::Get(game, var::user_settings, kPaletteSetting);
    const double index = kvl::Real(chosen);
    // NaN fails every comparison: only an index inside the list is kept.
    if (!(index >= 0 && index < kvl::Length(palettes))) {
        kvl::Set(game, var::user_settings, Value(0), kPaletteSetting);
        kvl::Script(self, other, scr::save_settings);
    }
    const Value palette = kvl::Slot(palettes, kvl::Int(kvl::Get(game, var::user_settings, kPaletteSetting)));
    Value preview = kvl::Get(game, var::palette_preview);
    for (int k = 0, n = kvl::Length(palette); k < n; ++k) kvl::SetSlot(preview, k, kvl::Slot(palette, k), self);
    kvl::Set(game, var::palette_preview, preview);
    kvl::Set(game, var::palette_previewing, kvl::Bool(true));
    return result;
}

KVL_SCRIPT(apply_palette)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    // A copy of its own, so that a later preview leaves the palette in use as it is.
    Value color = kvl::Call(self, other, fn::NewKVLArray);
    const Value preview = kvl::Get(game, var::palette_preview);
    for (int k = 0, n = kvl::Length(preview); k < n; ++k) kvl::SetSlot(color, k, kvl::Slot(preview, k), self);
    kvl::Set(game, var::color, color);
    kvl::Set(game, var::palette_previewing, kvl::Bool(false));
    const Value used = kvl::Get(game, var::color);
    const Value background = kvl::Call(self, other, fn::layer_background_get_id, {Value("Background")});
    kvl::Call(self, other, fn::layer_background_blend, {background, kvl::Slot(used, kBackground)});
    const Value tint = kvl::Slot(used, kParticleTint);
    Tint(self, other, obj::block_clear_particle_obj, kClearTypes, tint);
    Tint(self, other, obj::background_particle_obj, kBackgroundTypes, tint);
    return result;
}

KVL_GLOBAL_SCRIPT(swap_palette)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::swap_palette, kvl::Method(&kvl_Script_swap_palette, self));
    kvl::Set(kvl::Global(), var::apply_palette, kvl::Method(&kvl_Script_apply_palette, self));
    return result;
}
