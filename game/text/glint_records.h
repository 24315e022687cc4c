#pragma once
// The slots of every record the text renderer keeps as a script array, named once. Records are
// script arrays changed in place and shared by reference; every producer and reader indexes them
// by these numbers.

namespace glint {

// Font record (11 slots), one per registered font in __glint_font_data.
enum FontSlot {
    font_name = 0,
    font_path = 1,
    font_family = 2,
    font_kind = 3,  // 0 standard, 1 sprite font, 2 composite or baked (a 64-bit integer)
    font_glyph_map = 4,
    font_glyph_array = 5,
    font_min_code = 6,
    font_max_code = 7,
    font_space_width = 8,
    font_map_string = 9,
    font_separation = 10,
    kFontSlots = 11,
};

// Glyph record (12 slots); the slot is also the glyph property number.
enum GlyphSlot {
    glyph_character = 0,
    glyph_code = 1,
    glyph_width = 2,
    glyph_height = 3,
    glyph_x_offset = 4,
    glyph_y_offset = 5,
    glyph_advance = 6,
    glyph_texture = 7,
    glyph_u0 = 8,
    glyph_v0 = 9,
    glyph_u1 = 10,
    glyph_v1 = 11,
    kGlyphSlots = 12,
};

// Draw-state array (17 slots), the order of glint_get_state and glint_set_state.
enum StateSlot {
    state_starting_font = 0,
    state_starting_color = 1,
    state_starting_halign = 2,
    state_xscale = 3,
    state_yscale = 4,
    state_angle = 5,
    state_colour = 6,
    state_alpha = 7,
    state_line_min_height = 8,
    state_line_max_height = 9,
    state_max_width = 10,
    state_max_height = 11,
    state_character_wrap = 12,
    state_box_halign = 13,
    state_box_valign = 14,
    state_box_align_page = 15,
    state_anim_array = 16,
    kStateSlots = 17,
};
constexpr int kAnimationParameters = 20;

// Font kinds.
constexpr long long kFontStandard = 0, kFontSprite = 1, kFontComposite = 2;

// Sizes of the records the layout, drawing and typewriter keep: text element, page, line, texture
// batch and typewriter state.
constexpr int kElementSlots = 26;
constexpr int kPageSlots = 10;
constexpr int kLineSlots = 6;
constexpr int kBatchSlots = 9;
constexpr int kTypewriterSlots = 27;

// Typewriter state slots: one named reveal of a text element.
enum TypewriterSlot {
    typewriter_page = 1,
    typewriter_fade_direction = 2,  // -1 not started, true fading in, false fading out
    typewriter_speed = 3,
    typewriter_skip = 4,
    typewriter_window_position = 5,  // 0, 2, 4 or 6
    typewriter_window = 6,  // four (head, tail) windows
    typewriter_method = 7,  // 0 none, 1 per character, 2 per line
    typewriter_smoothness = 8,
    typewriter_sounds = 10,
    typewriter_sound_overlap = 11,
    typewriter_sound_per_char = 12,
    typewriter_pitch_min = 13,
    typewriter_pitch_max = 14,
    typewriter_paused = 16,
    typewriter_delay_active = 17,
    typewriter_delay_end = 18,
    typewriter_function = 19,
    typewriter_next_sound_time = 20,
    typewriter_last_drawn = 21,
    typewriter_time = 22,
    typewriter_last_event = 24,
    typewriter_last_character = 25,
    typewriter_events_done = 26,
};

}  // namespace glint
