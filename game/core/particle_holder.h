#pragma once
// What the two particle holders share: a particle type made from its settings row, in the order
// the holders give them, and the Destroy that takes only the emitter, leaving the live particles
// and the types to the particle system.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace particle_holder {

constexpr int kPixel = 0;

// One type's settings; a type not `sized` keeps the particle module's size, and one without
// gravity gets none.
struct TypeRow {
    bool sized;
    double size[4], speed[4], alpha[3], direction[4], life[2], gravity[2];
};

inline kvl::Value MakeType(CInstance* self, CInstance* other, const TypeRow& r)
{
    using kvl::Value;
    const Value type = kvl::Call(self, other, fn::part_type_create);
    kvl::Call(self, other, fn::part_type_shape, {type, Value(kPixel)});
    if (r.sized)
        kvl::Call(self, other, fn::part_type_size,
                  {type, Value(r.size[0]), Value(r.size[1]), Value(r.size[2]), Value(r.size[3])});
    kvl::Call(self, other, fn::part_type_speed,
              {type, Value(r.speed[0]), Value(r.speed[1]), Value(r.speed[2]), Value(r.speed[3])});
    kvl::Call(self, other, fn::part_type_colour1, {type, kvl::Get(kvl::Self(self), var::part_color)});
    kvl::Call(self, other, fn::part_type_alpha3, {type, Value(r.alpha[0]), Value(r.alpha[1]), Value(r.alpha[2])});
    kvl::Call(self, other, fn::part_type_direction,
              {type, Value(r.direction[0]), Value(r.direction[1]), Value(r.direction[2]), Value(r.direction[3])});
    kvl::Call(self, other, fn::part_type_life, {type, Value(r.life[0]), Value(r.life[1])});
    kvl::Call(self, other, fn::part_type_blend, {type, kvl::Bool(false)});
    if (r.gravity[0] != 0)
        kvl::Call(self, other, fn::part_type_gravity, {type, Value(r.gravity[0]), Value(r.gravity[1])});
    return type;
}

// The system of the game controller's `system` variable and the palette's particle colour,
// copied once.
inline void TakeSystem(CInstance* self, int system)
{
    const kvl::Target me = kvl::Self(self), game = kvl::Object(obj::game_obj);
    kvl::Set(me, var::sys, kvl::Get(game, system));
    kvl::Set(me, var::part_color, kvl::Get(game, var::color, 2));
}

inline void MakeEmitter(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Set(me, var::part_emit, kvl::Call(self, other, fn::part_emitter_create, {kvl::Get(me, var::sys)}));
}

// An emitter already gone (its system cleared or destroyed) is left alone.
inline void DropEmitter(CInstance* self, CInstance* other)
{
    const kvl::Target me = kvl::Self(self);
    const kvl::Value sys = kvl::Get(me, var::sys), emit = kvl::Get(me, var::part_emit);
    if (kvl::Truthy(kvl::Call(self, other, fn::part_emitter_exists, {sys, emit})))
        kvl::Call(self, other, fn::part_emitter_destroy, {sys, emit});
}

}  // namespace particle_holder
