// glint_init: the text renderer's one-time set-up. It creates every registry the library reads
// and writes, the vertex formats, the text shader's uniform handles, the digit table and the
// default draw state, and on request imports every font asset.
#include "game/text/glint_util.h"

using namespace glint;

namespace {

struct NamedColour {
    const char* name;
    double value;
};
// Red in the low byte; entered in this (alphabetical) order.
const NamedColour kColours[] = {
    {"c_aqua", 16776960},  {"c_black", 0},          {"c_blue", 16711680},   {"c_dkgray", 4210752},
    {"c_dkgrey", 4210752}, {"c_fuchsia", 16711935}, {"c_gray", 8421504},    {"c_green", 32768},
    {"c_grey", 8421504},   {"c_lime", 65280},       {"c_ltgray", 12632256}, {"c_ltgrey", 12632256},
    {"c_maroon", 128},     {"c_navy", 8388608},     {"c_olive", 32896},     {"c_orange", 4235519},
    {"c_purple", 8388736}, {"c_red", 255},          {"c_silver", 12632256}, {"c_teal", 8421376},
    {"c_white", 16777215}, {"c_yellow", 65535},
};
const char* const kEffects[] = {"wave", "shake", "rainbow", "wobble", "pulse", "wheel", "cycle", "jitter"};
const char* const kUniforms[] = {
    "u_fTime",      "u_vColourBlend", "u_fTypewriterMethod", "u_fTypewriterWindowArray", "u_fTypewriterSmoothness",
    "u_aDataFields"};
const int kUniformVars[] = {var::__glint_uniform_time,          var::__glint_uniform_colour_blend,
                            var::__glint_uniform_tw_method,     var::__glint_uniform_tw_window_array,
                            var::__glint_uniform_tw_smoothness, var::__glint_uniform_data_fields};
constexpr int kInitAssetSprite = 1, kInitAssetFont = 7;
constexpr int kMaxScannedFonts = 999;

int AssetType(const Value& name) { return kvl::Int(Fn(fn::asset_get_type, {name})); }

// The default font argument as the draw state will use it; reports a wrong one (the report
// raises; while errors are suppressed the default becomes the empty string).
std::string DefaultFont(const Value& font)
{
    if (IsString(font)) {
        std::string name = kvl::Text(font);
        int type = AssetType(font);
        if (name.empty() || type == kInitAssetFont || type == kInitAssetSprite) return name;
        Error("Glint:\nThe default font \"" + name + "\" could not be found in the project.\n ", true);
        return "";
    }
    if (IsNumber(font)) {
        Value fontName = Fn(fn::font_get_name, {font});
        if (IsString(fontName) && AssetType(fontName) == kInitAssetFont) {
            Error("Glint:\nThe default font should be defined using its name as a string.\n(Input was \"" + Str(font) +
                      "\", which might be font \"" + Str(fontName) + "\")\n ",
                  false);
            return "";
        }
    }
    Error("Glint:\nThe default font should be defined using its name as a string.\n(Input was an invalid datatype)\n ",
          false);
    return "";
}

Value MakeVertexFormat(std::initializer_list<int> adds)
{
    Fn(fn::vertex_format_begin);
    for (int add : adds) Fn(add);
    return Fn(fn::vertex_format_end);
}

}  // namespace

KVL_SCRIPT(glint_init)
{
    KVL_FRAME();
    const Value& dirArg = kvl::Arg(argc, args, 0);
    const Value& fontArg = kvl::Arg(argc, args, 1);
    const Value& scanArg = kvl::Arg(argc, args, 2);

    // 1. Guard.
    if (Initialised()) {
        Error(
            "Glint:\nglint_init() should not be called twice!\n(Set GLINT_WARNING_REINITIALIZE to <false> to hide "
            "this warning)\n ",
            false);
        return Return(result, kvl::Bool(false));
    }
    // 2. Banner.
    Debug("Glint: Welcome to Glint! Version 1.6.0, 2021-03-04");

    std::string dir = IsString(dirArg) ? kvl::Text(dirArg) : Str(dirArg);
    // 3. Platforms whose bundled files have no folders.
    double os = kvl::Real(kvl::Get(kvl::Global(), var::os_type));
    if ((os == 3 || os == 4 || os == 20) && !dir.empty()) {
        Debug(
            "Glint: Included Files work a bit strangely on iOS and Android. Please use an empty string for the font "
            "directory and place fonts in the root of Included Files.");
        Error(
            "Glint:\nKorvane's Included Files work a bit strangely on iOS and Android.\nPlease use an empty string for "
            "the font directory and place fonts in the root of Included Files.\n ",
            true);
        return Return(result, kvl::Undefined());
    }
    // 4. Separator.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    // 5. Directory check: only a warning.
    if (!dir.empty() && !kvl::Truthy(Fn(fn::directory_exists, {Value(dir.c_str())})))
        Debug("Glint: WARNING! Font directory \"" + dir + "\" could not be found in \"" +
              Str(kvl::Get(kvl::Global(), var::game_save_id)) + "\"!");
    // 6. Default font.
    std::string defaultFont = DefaultFont(fontArg);

    // 7. Registries, in this order.
    SetG(var::__glint_lcg, Value(kvl::Real(Fn(fn::date_current_datetime)) * 100));
    SetG(var::__glint_font_directory, Value(dir.c_str()));
    SetG(var::__glint_font_data, Fn(fn::ds_map_create));
    SetG(var::__glint_colours, Fn(fn::ds_map_create));
    SetG(var::__glint_effects, Fn(fn::ds_map_create));
    SetG(var::__glint_effects_slash, Fn(fn::ds_map_create));
    SetG(var::__glint_autotype_events, Fn(fn::ds_map_create));
    SetG(var::__glint_default_font, Value(defaultFont.c_str()));
    SetG(var::__glint_global_cache_map, Fn(fn::ds_map_create));
    SetG(var::__glint_global_cache_list, Fn(fn::ds_list_create));
    SetG(var::__glint_cache_test_index, Value(0));
    SetG(var::__glint_sprite_whitelist, kvl::Bool(false));
    SetG(var::__glint_sprite_whitelist_map, Fn(fn::ds_map_create));
    // buffer_grow is 1.
    SetG(var::__glint_buffer, Fn(fn::buffer_create, {Value(1024), Value(1), Value(1)}));
    SetG(var::__glint_window_array_null, NewArray(8, Value(1)));
    SetG(var::__glint_character_delay, kvl::Bool(false));
    SetG(var::__glint_character_delay_map, Fn(fn::ds_map_create));
    SetG(var::__glint_font_family_map, Fn(fn::ds_map_create));
    SetG(var::glint_state_anim_array, NewArray(kAnimationParameters, Value(0)));

    // 8. Draw state.
    kvl::Script(self, other, scr::glint_reset);

    // 9. Colours.
    Value colours = G(var::__glint_colours);
    for (const NamedColour& c : kColours) MapSet(colours, Value(c.name), Value(c.value));
    // 10. The typewriter's own events, which have no script.
    Value events = G(var::__glint_autotype_events);
    MapSet(events, Value("pause"), kvl::Undefined());
    MapSet(events, Value("delay"), kvl::Undefined());
    // 11. Effects, then their closing names.
    Value effects = G(var::__glint_effects), closing = G(var::__glint_effects_slash);
    for (int i = 0; i < 8; ++i) MapSet(effects, Value(kEffects[i]), Value(i + 1));
    for (int i = 0; i < 8; ++i) MapSet(closing, Value((std::string("/") + kEffects[i]).c_str()), Value(i + 1));

    // 12. Vertex formats: the text's (36 bytes) and the baking pass-through.
    SetG(var::__glint_vertex_format, MakeVertexFormat({fn::vertex_format_add_position_3d, fn::vertex_format_add_normal,
                                                       fn::vertex_format_add_colour, fn::vertex_format_add_texcoord}));
    SetG(var::__glint_passthrough_vertex_format,
         MakeVertexFormat(
             {fn::vertex_format_add_position, fn::vertex_format_add_color, fn::vertex_format_add_texcoord}));

    // 13. The text shader's uniforms.
    for (int i = 0; i < 6; ++i)
        SetG(kUniformVars[i], Fn(fn::shader_get_uniform, {Value(int(shader::shd_glint)), Value(kUniforms[i])}));

    // 14. Digit table.
    SetG(var::__glint_hex_min, Value(48));
    SetG(var::__glint_hex_max, Value(102));
    SetG(var::__glint_hex_array, NewArray(1 + 102 - 48, Value(0)));
    for (int d = 0; d < 10; ++d) Put(G(var::__glint_hex_array), '0' + d - 48, Value(d));
    for (int d = 0; d < 6; ++d) {
        Put(G(var::__glint_hex_array), 'A' + d - 48, Value(10 + d));
        Put(G(var::__glint_hex_array), 'a' + d - 48, Value(10 + d));
    }

    // 15. Font scan: indices upward until the first gap, names of fonts made at run time skipped.
    if (kvl::Truthy(scanArg)) {
        SetG(var::__glint_autoscanning, kvl::Bool(true));
        for (int i = 0; i < kMaxScannedFonts; ++i) {
            if (!kvl::Truthy(Fn(fn::font_exists, {Value(i)}))) break;
            Value name = Fn(fn::font_get_name, {Value(i)});
            if (Str(name).compare(0, 9, "__newfont") == 0) continue;
            kvl::Script(self, other, scr::glint_add_font, {name});
        }
        SetG(var::__glint_autoscanning, kvl::Bool(false));
    }
    return Return(result, kvl::Bool(true));
}

GLINT_BIND(glint_init)

// The library's configuration and macro files: their settings are constants of this code.
KVL_GLOBAL_SCRIPT(__glint_config)
{
    KVL_FRAME();
    return result;
}
KVL_GLOBAL_SCRIPT(__glint_macros)
{
    KVL_FRAME();
    return result;
}
