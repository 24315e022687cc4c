#pragma once
// The built-in instance variables that are each one float field of the instance, in a fixed
// order. The instance module marks their rows in the built-in table from this list (each field's
// place in the instance is in runner/instance/instance_fields.h), and the game data tool gives
// compiled code each variable's position in it (game_ids.h's FieldBeforeLoad), so that a
// compiled access of one reaches the field itself where the code names it, not through its row.
// Only names: the tool reads this list too.

inline constexpr const char* kInstanceFieldNames[] = {
    "x",
    "y",
    "xstart",
    "ystart",
    "hspeed",
    "vspeed",
    "direction",
    "speed",
    "friction",
    "gravity",
    "gravity_direction",
    "depth",
    "image_xscale",
    "image_yscale",
    "image_angle",
    "image_alpha",
    "image_speed",
};
inline constexpr int INSTANCE_FIELD_COUNT = sizeof kInstanceFieldNames / sizeof kInstanceFieldNames[0];
