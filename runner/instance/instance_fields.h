#pragma once
// Where each built-in float field of the instance lies (by kInstanceFieldNames's order) and how a
// number written to it goes in: the marks the instance module gives those rows, and what compiled
// code that names one of them reads and writes in place.
#include <cstddef>
#include <cstdint>

#include "runner/core/instance_field_names.h"
#include "runner/core/variable_table.h"
#include "runner/instance/instance.h"

struct SInstanceField {
    uint16_t offset;
    uint8_t setKind;
};

// The offsets are those of plain float members; the class has no virtual base, so they are fixed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
inline constexpr SInstanceField kInstanceFields[] = {
    {offsetof(CInstance, i_x), VARFIELD_SET_X},
    {offsetof(CInstance, i_y), VARFIELD_SET_Y},
    {offsetof(CInstance, i_xstart), VARFIELD_SET_PLAIN},
    {offsetof(CInstance, i_ystart), VARFIELD_SET_PLAIN},
    {offsetof(CInstance, i_hspeed), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_vspeed), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_direction), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_speed), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_friction), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_gravity), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_gravitydir), VARFIELD_SET_PLAIN},
    {offsetof(CInstance, i_depth), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_imagescalex), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_imagescaley), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_imageangle), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_imagealpha), VARFIELD_SET_ROUTINE},
    {offsetof(CInstance, i_imagespeed), VARFIELD_SET_PLAIN},
};
#pragma GCC diagnostic pop
static_assert(sizeof kInstanceFields / sizeof kInstanceFields[0] == INSTANCE_FIELD_COUNT,
              "a place for every field's name");
