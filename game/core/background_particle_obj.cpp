// background_particle_obj (object 7): the holder of the background motes, its types and an emitter
// in the background particle system: the motes a clear spreads, the scattered ones of a move and
// the ring of a combo. It draws nothing; the bursts move its emitter and burst its types.
#include "game/core/particle_holder.h"

namespace {

using particle_holder::TypeRow;

// A wave kept in the palette's colour though no burst uses it; slow motes curling one way; longer
// lived ones curling faster; fast flecks that leave two of the last, wobbling motes, where they die.
constexpr TypeRow kWave = {true, {1, 1, 0, 0}, {1, 2, -0.01, 0}, {0.1, 0.5, 0.5}, {0, 360, 0, 0}, {60, 60}, {}};
constexpr TypeRow kSlow = {false, {}, {1, 2, 0, 0}, {1, 0.9, 0.1}, {0, 359, 1, 0}, {60, 120}, {}};
constexpr TypeRow kLong = {false, {}, {1, 2, 0, 0}, {1, 0.9, 0.1}, {0, 359, 1.2, 0}, {80, 240}, {}};
constexpr TypeRow kFlecks = {false, {}, {3, 5, -0.05, 0}, {1, 0.9, 0.8}, {0, 359, 0, 0}, {30, 60}, {}};
constexpr TypeRow kWobble = {false, {}, {0.1, 1, 0, 0}, {0.8, 0.5, 0.1}, {0, 359, -1, 3}, {60, 240}, {}};
constexpr int kMotesPerFleck = 2;

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(background_particle_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(background_particle_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    particle_holder::TakeSystem(self, var::background_partsys);
    kvl::Set(me, var::part_wave, particle_holder::MakeType(self, other, kWave));
    kvl::Set(me, var::part2, particle_holder::MakeType(self, other, kSlow));
    kvl::Set(me, var::part3, particle_holder::MakeType(self, other, kLong));
    kvl::Set(me, var::part4, particle_holder::MakeType(self, other, kFlecks));
    kvl::Set(me, var::part5, particle_holder::MakeType(self, other, kWobble));
    kvl::Call(self, other, fn::part_type_death,
              {kvl::Get(me, var::part4), kvl::Value(kMotesPerFleck), kvl::Get(me, var::part5)});
    particle_holder::MakeEmitter(self, other);
}

// The types stay, and the motes alive finish their lives.
KVL_EVENT(background_particle_obj, Destroy, 0)
{
    KVL_FRAME();
    particle_holder::DropEmitter(self, other);
}
