// block_clear_particle_obj (object 6): the holder of the sparks that fly out of a cleared cell, two
// types and an emitter in the foreground particle system. It draws nothing; the clear burst moves
// its emitter and bursts its types.
#include "game/core/particle_holder.h"

namespace {

using particle_holder::TypeRow;

// Fine sparks, then larger curling ones. The first's mid-life alpha of 9 keeps it opaque until
// near its end (the drawn alpha is clamped to 1); both start above 1 likewise.
constexpr TypeRow kSparks = {false, {}, {0, 0.5, -0.01, 0}, {2, 9, 0.1}, {0, 359, 0, 0}, {10, 60}, {0.05, 270}};
constexpr TypeRow kCurls = {false, {}, {1, 3, -0.1, 0}, {2, 0.9, 0.1}, {0, 359, -0.5, 0}, {40, 60}, {0.1, 270}};

}  // namespace

// Every object's pre-create runs only the inherited event.
KVL_EVENT(block_clear_particle_obj, PreCreate, 0)
{
    KVL_FRAME();
    kvl::Call(self, other, fn::event_inherited);
}

KVL_EVENT(block_clear_particle_obj, Create, 0)
{
    KVL_FRAME();
    const kvl::Target me = kvl::Self(self);
    particle_holder::TakeSystem(self, var::foreground_partsys);
    kvl::Set(me, var::part1, particle_holder::MakeType(self, other, kSparks));
    kvl::Set(me, var::part2, particle_holder::MakeType(self, other, kCurls));
    particle_holder::MakeEmitter(self, other);
}

// The types stay, and the sparks in flight finish their lives.
KVL_EVENT(block_clear_particle_obj, Destroy, 0)
{
    KVL_FRAME();
    particle_holder::DropEmitter(self, other);
}
