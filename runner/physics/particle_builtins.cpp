// The particle built-ins: every one acts on the running room's world, and reports a room without
// one under its own name (a few under the older names scripts have long seen).
#include <vector>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/value.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/ds_handles.h"
#include "runner/data/list.h"
#include "runner/physics/particle_system.h"
#include "runner/physics/physics_builtins.h"
#include "runner/physics/physics_hooks.h"
#include "runner/physics/physics_world.h"

namespace {

// Connects script-callable functions to the running room's physics world: each reads its script
// arguments, fetches the world, then hands the values to a world method or to a field of its
// particle system. Built-ins with an answer set the result to -1 first, so an early return leaves
// that value behind. Nothing is kept here between calls; a particle group is put together over
// several of them (begin, a shape or points, end) with the world holding what lies between. The
// table near the end pairs script names with functions and argument counts, and the init function
// registers its rows.
void Put(RValue& r, double v)
{
    r.kind = VALUE_REAL;
    r.val = v;
}

// Raises the error under the caller's name but still returns null, so a caller must test the
// pointer before using it.
CPhysicsWorld* World(const char* name)
{
    CPhysicsWorld* w = Physics_RoomWorld();
    if (!w) VXError("%s() The current room does not have a physics world representation", name);
    return w;
}

// Short readers for argument n. Neither they nor the built-ins look at how many arguments arrived,
// so n must stay below the count registered for the function in the table.
float F(RValue* args, int n) { return VXGetFloat(args, n); }
int I(RValue* args, int n) { return VXGetInt32(args, n); }
uint32_t U(RValue* args, int n) { return VXGetUint32(args, n); }

// Turns the script's buffer index in argument n into the buffer. An unknown index raises an error
// and yields null, on which the caller must return.
IBuffer* Buffer(RValue* args, int n)
{
    IBuffer* b = GetIBuffer(I(args, n));
    if (!b) VXError("Illegal Buffer Index");
    return b;
}

// The two instances and the argument count are unnamed because no built-in here uses them; r and
// args are the names the other macros rely on.
#define PARTICLE_BUILTIN(fn) void fn(RValue& r, CInstance*, CInstance*, int, RValue* args)
// Declares w in the built-in's own scope and returns from the built-in when there is no world. It
// expands to several statements, so it must stand alone in the body, not under an if without
// braces, and can appear once per scope. The void casts keep built-ins without arguments or a
// result free of unused-parameter warnings.
#define WORLD_OR_RETURN(name)       \
    CPhysicsWorld* w = World(name); \
    if (!w) return;                 \
    (void)r;                        \
    (void)args

// A group query: -1 without a world, else the world's answer (0 for no group).
#define GROUP_QUERY(fn, name, call)          \
    PARTICLE_BUILTIN(fn)                     \
    {                                        \
        Put(r, -1);                          \
        WORLD_OR_RETURN(name);               \
        Put(r, double(w->call(I(args, 0)))); \
    }

PARTICLE_BUILTIN(F_PhysicsCreateParticle)
{
    // Written before the world is looked up, so that a room without one gives the script -1.
    Put(r, -1);
    const uint32_t flags = U(args, 0);
    const float x = F(args, 1), y = F(args, 2), vx = F(args, 3), vy = F(args, 4);
    const int colour = I(args, 5);
    const float alpha = F(args, 6);
    const int category = I(args, 7);
    WORLD_OR_RETURN("physics_particle_create");
    // Position and velocity go on in the script's own units; no scaling happens on this side.
    Put(r, w->CreateParticle(flags, x, y, vx, vy, colour, alpha, category));
}
PARTICLE_BUILTIN(F_PhysicsDestroyParticle)
{
    const int index = I(args, 0);
    WORLD_OR_RETURN("physics_particle_delete");
    w->DeleteParticle(index);
}
PARTICLE_BUILTIN(F_PhysicsDestroyParticleRegionCircle)
{
    const float x = F(args, 0), y = F(args, 1), radius = F(args, 2);
    WORLD_OR_RETURN("physics_particle_delete_region_circle");
    w->DeleteParticleCircleRegion(x, y, radius);
}
PARTICLE_BUILTIN(F_PhysicsDestroyParticleRegionBox)
{
    const float x = F(args, 0), y = F(args, 1), hw = F(args, 2), hh = F(args, 3);
    WORLD_OR_RETURN("physics_particle_delete_region_box");
    w->DeleteParticleBoxRegion(x, y, hw, hh);
}
PARTICLE_BUILTIN(F_PhysicsDestroyParticleRegionPoly)
{
    const int handle = I(args, 0);
    WORLD_OR_RETURN("physics_particle_delete_region_poly");
    // Filled under the list lock but used after it is released: the world works on this copy, and
    // the lock is not held while particles are deleted.
    std::vector<float> points;
    {
        // Covers the lookup and the reads together, so the list found is the one read. The inner
        // braces end its scope before the world is called.
        DS_AutoMutex lock;
        auto* list = static_cast<CDS_List*>(DS_TableGet(thelists, handle));
        if (!list) return DS_ReportBadHandle();
        const int size = list->Size();
        // An empty list quietly does nothing. A list of one value goes on with zero points, and it
        // is then the world's answer that decides whether the error is raised.
        if (size == 0) return;
        // The list holds x, y pairs, so an odd value at the end is dropped: 7 entries give 7 / 2 *
        // 2 = 6 floats, which is three points.
        points.resize(size_t(size / 2) * 2);
        for (size_t i = 0; i < points.size(); ++i) points[i] = float(REAL_RValue_Ex(list->GetValue(int(i))));
    }
    // The count is in points, not floats: 6 floats are passed as 3.
    if (!w->DeleteParticlePolyRegion(points.data(), int(points.size() / 2)))
        VXError(
            "physics_particle_delete_region_poly() The region must be a polygon of at least 3 points that "
            "enclose an area");
}
PARTICLE_BUILTIN(F_PhysicsSetParticleFlags)
{
    const int index = I(args, 0);
    const uint32_t flags = U(args, 1);
    WORLD_OR_RETURN("physics_particle_set_flags");
    w->SetParticleFlags(index, flags);
}
PARTICLE_BUILTIN(F_PhysicsSetParticleCategoryFlags)
{
    const int category = I(args, 0);
    const uint32_t flags = U(args, 1);
    WORLD_OR_RETURN("physics_particle_set_category_flags");
    w->SetParticleCategoryFlags(category, flags);
}
PARTICLE_BUILTIN(F_PhysicsDrawParticles)
{
    // The mask is matched against particle flags and a category of 0 stands for every category;
    // the world's draw method does the choosing.
    const uint32_t mask = U(args, 0);
    const int category = I(args, 1), sprite = I(args, 2), frame = I(args, 3);
    WORLD_OR_RETURN("physics_particles_draw");
    w->DrawParticles(mask, category, sprite, frame);
}
PARTICLE_BUILTIN(F_PhysicsDrawParticlesExt)
{
    const uint32_t mask = U(args, 0);
    const int category = I(args, 1), sprite = I(args, 2), frame = I(args, 3);
    const float xs = F(args, 4), ys = F(args, 5), angle = F(args, 6);
    const int colour = I(args, 7);
    const float alpha = F(args, 8);
    WORLD_OR_RETURN("physics_particles_draw");
    // Scripts give the angle in degrees and the draw method feeds it to sine and cosine, so it is
    // turned into radians here: 90 becomes about 1.5708.
    w->DrawParticlesExt(mask, category, sprite, frame, xs, ys, angle * 3.14159265358979f / 180.0f, colour, alpha);
}
PARTICLE_BUILTIN(F_PhysicsParticleCount)
{
    Put(r, -1);
    WORLD_OR_RETURN("physics_particle_count");
    Put(r, w->Particles().Count());
}
PARTICLE_BUILTIN(F_PhysicsParticleData)
{
    Put(r, -1);
    const int flags = I(args, 1);
    // Resolved before the world, so a bad index is reported as such even in a room without a
    // world.
    IBuffer* b = Buffer(args, 0);
    if (!b) return;
    WORLD_OR_RETURN("physics_particle_data");
    w->GetParticleData(b, flags);
}
PARTICLE_BUILTIN(F_PhysicsParticleDataParticle)
{
    Put(r, -1);
    // The particle index comes first here, which moves the buffer to argument 1 and the flags to
    // argument 2; the whole-system call above has them at 0 and 1.
    const int index = I(args, 0), flags = I(args, 2);
    IBuffer* b = Buffer(args, 1);
    if (!b) return;
    WORLD_OR_RETURN("physics_particle_get_data_particle");
    w->GetParticleDataParticle(index, b, flags);
}
PARTICLE_BUILTIN(F_PhysicsBeginParticleGroup)
{
    const uint32_t flags = U(args, 0), groupFlags = U(args, 1);
    // The angle is passed on just as the script gave it; unlike the extended draw call, no
    // conversion is done at this point.
    const float x = F(args, 2), y = F(args, 3), angle = F(args, 4), vx = F(args, 5), vy = F(args, 6);
    const float omega = F(args, 7);
    const int colour = I(args, 8);
    const float alpha = F(args, 9), strength = F(args, 10);
    const int category = I(args, 11);
    WORLD_OR_RETURN("physics_particle_group_begin");
    w->BeginParticleGroup(flags, groupFlags, x, y, angle, vx, vy, omega, colour, alpha, strength, category);
}
PARTICLE_BUILTIN(F_PhysicsParticleGroupSetCircle)
{
    const float radius = F(args, 0);
    WORLD_OR_RETURN("physics_particle_group_circle");
    w->ParticleGroupCircle(radius);
}
PARTICLE_BUILTIN(F_PhysicsParticleGroupSetBox)
{
    const float hw = F(args, 0), hh = F(args, 1);
    WORLD_OR_RETURN("physics_particle_group_box");
    w->ParticleGroupBox(hw, hh);
}
PARTICLE_BUILTIN(F_PhysicsParticleGroupSetPoly)
{
    // The call has no arguments because the corners come one at a time through the add-point
    // built-in.
    WORLD_OR_RETURN("physics_particle_group_polygon");
    w->ParticleGroupPoly();
}
PARTICLE_BUILTIN(F_PhysicsParticleGroupAddPoint)
{
    const float x = F(args, 0), y = F(args, 1);
    WORLD_OR_RETURN("physics_particle_group_add_point");
    w->ParticleGroupAddPoint(x, y);
}
PARTICLE_BUILTIN(F_PhysicsEndParticleGroup)
{
    Put(r, -1);
    WORLD_OR_RETURN("physics_particle_group_end");
    // Replaces the -1 with the world's answer for the group just ended.
    Put(r, w->EndParticleGroup());
}
PARTICLE_BUILTIN(F_PhysicsJoinParticleGroups)
{
    const int a = I(args, 0), b = I(args, 1);
    WORLD_OR_RETURN("physics_particle_group_join");
    w->JoinParticleGroups(a, b);
}
PARTICLE_BUILTIN(F_PhysicsDeleteParticleGroup)
{
    const int slot = I(args, 0);
    WORLD_OR_RETURN("physics_particle_group_delete");
    w->DeleteParticleGroup(slot);
}
// Expands to a complete function whose argument 0 picks the group. The string only labels the
// missing-world error; the name scripts call comes from the table, so a rename has to touch both.
// The cast to double inside the macro lets one form serve getters of different number types.
GROUP_QUERY(F_PhysicsParticleGroupCount, "physics_particle_group_count", GetParticleGroupCount)
PARTICLE_BUILTIN(F_PhysicsParticleDataGroup)
{
    Put(r, -1);
    // Same argument layout as the single-particle call: which one, buffer, flags.
    const int slot = I(args, 0), flags = I(args, 2);
    IBuffer* b = Buffer(args, 1);
    if (!b) return;
    WORLD_OR_RETURN("physics_particle_group_get_data");
    w->GetParticleDataGroup(slot, b, flags);
}
GROUP_QUERY(F_PhysicsParticleGroupMass, "physics_particle_group_get_mass", GetParticleGroupMass)
GROUP_QUERY(F_PhysicsParticleGroupInertia, "physics_particle_group_get_inertia", GetParticleGroupInertia)
GROUP_QUERY(F_PhysicsParticleGroupCentreX, "physics_particle_group_get_centre_x", GetParticleGroupCentreX)
GROUP_QUERY(F_PhysicsParticleGroupCentreY, "physics_particle_group_get_centre_y", GetParticleGroupCentreY)
GROUP_QUERY(F_PhysicsParticleGroupVelX, "physics_particle_group_get_vel_x", GetParticleGroupVelocityX)
GROUP_QUERY(F_PhysicsParticleGroupVelY, "physics_particle_group_get_vel_y", GetParticleGroupVelocityY)
GROUP_QUERY(F_PhysicsParticleGroupAngVel, "physics_particle_group_get_ang_vel", GetParticleGroupOmega)
GROUP_QUERY(F_PhysicsParticleGroupX, "physics_particle_group_get_x", GetParticleGroupX)
GROUP_QUERY(F_PhysicsParticleGroupY, "physics_particle_group_get_y", GetParticleGroupY)
GROUP_QUERY(F_PhysicsParticleGroupAngle, "physics_particle_group_get_angle", GetParticleGroupAngle)
PARTICLE_BUILTIN(F_PhysicsSetParticleGroupFlags)
{
    const int slot = I(args, 0);
    const uint32_t flags = U(args, 1);
    WORLD_OR_RETURN("physics_particle_set_group_flags");
    w->SetParticleGroupFlags(slot, flags);
}
// The flags travel back as a double, which holds any 32-bit value exactly, so no bit is lost.
GROUP_QUERY(F_PhysicsGetParticleGroupFlags, "physics_particle_get_group_flags", GetParticleGroupFlags)

// The whole system's parameters: -1 without a world.
#define SYSTEM_GET(fn, name, expr)            \
    PARTICLE_BUILTIN(fn)                      \
    {                                         \
        Put(r, -1);                           \
        WORLD_OR_RETURN(name);                \
        CParticleSystem& ps = w->Particles(); \
        Put(r, double(expr));                 \
    }
SYSTEM_GET(F_PhysicsParticleMaxCount, "physics_particle_max_count", ps.maxCount)
SYSTEM_GET(F_PhysicsParticleRadius, "physics_particle_radius", ps.radius / w->Scale())
SYSTEM_GET(F_PhysicsParticleDensity, "physics_particle_density", ps.density)
SYSTEM_GET(F_PhysicsParticleDamping, "physics_particle_damping", ps.damping)
SYSTEM_GET(F_PhysicsParticleGravityScale, "physics_particle_gravity_scale", ps.gravityScale)

PARTICLE_BUILTIN(F_PhysicsParticleSetMaxCount)
{
    const int count = I(args, 0);
    WORLD_OR_RETURN("physics_particle_set_max_count");
    // A negative count is stored as 0, so the getter never gives back a negative number set from
    // here: -5 reads back as 0.
    w->Particles().maxCount = count < 0 ? 0 : count;
}
PARTICLE_BUILTIN(F_PhysicsParticleSetRadius)
{
    const float radius = F(args, 0);
    WORLD_OR_RETURN("physics_particle_set_radius");
    // The neighbour grid's cells are a diameter wide: a radius that is not a positive number
    // would make none.
    const float metres = radius * w->Scale();
    // Both tests are negated on purpose: any comparison with NaN is false, so NaN fails here,
    // which a plain metres <= 0 would let through. The upper bound also turns away infinity. A
    // refused radius leaves the old one in force.
    if (!(metres > 0.0f) || !(metres < 1.0e6f))
        return VXError("physics_particle_set_radius() The radius must be a positive number");
    // Kept in metres, while scripts work in room units; the getter divides by the same scale. With
    // a scale of 0.1, a radius of 5 is stored as 0.5 and reads back as 5.
    w->Particles().radius = metres;
}
PARTICLE_BUILTIN(F_PhysicsParticleSetDensity)
{
    const float v = F(args, 0);
    WORLD_OR_RETURN("physics_particle_set_density");
    // Stored without a unit conversion, as are damping and gravity scale below, and their getters
    // read the same fields back without one.
    w->Particles().density = v;
}
PARTICLE_BUILTIN(F_PhysicsParticleSetDamping)
{
    const float v = F(args, 0);
    WORLD_OR_RETURN("physics_particle_set_damping");
    w->Particles().damping = v;
}
PARTICLE_BUILTIN(F_PhysicsParticleSetGravityScale)
{
    const float v = F(args, 0);
    WORLD_OR_RETURN("physics_particle_set_gravity_scale");
    // The value was narrowed to float on the way in, so a script that sets 0.1 reads back about
    // 0.1000000015 and should not compare for equality.
    w->Particles().gravityScale = v;
}

// One registration. The name is a plain pointer that the row does not own; the rows below point at
// string literals, which last as long as the program.
struct SRow {
    const char* name;
    TRoutine fn;
    // Must be one more than the highest argument index the function reads: creation reads up to
    // args 7, so its row says 8.
    int args;
};

// A built-in can be registered only through a row here. These names are the ones scripts call, and
// they need not equal the error labels: physics_particle_draw reports itself as
// physics_particles_draw.
const SRow kParticleRows[] = {
    {"physics_particle_create", F_PhysicsCreateParticle, 8},
    {"physics_particle_delete", F_PhysicsDestroyParticle, 1},
    {"physics_particle_delete_region_circle", F_PhysicsDestroyParticleRegionCircle, 3},
    {"physics_particle_delete_region_box", F_PhysicsDestroyParticleRegionBox, 4},
    {"physics_particle_delete_region_poly", F_PhysicsDestroyParticleRegionPoly, 1},
    {"physics_particle_set_flags", F_PhysicsSetParticleFlags, 2},
    {"physics_particle_set_category_flags", F_PhysicsSetParticleCategoryFlags, 2},
    {"physics_particle_draw", F_PhysicsDrawParticles, 4},
    {"physics_particle_draw_ext", F_PhysicsDrawParticlesExt, 9},
    {"physics_particle_count", F_PhysicsParticleCount, 0},
    {"physics_particle_get_data", F_PhysicsParticleData, 2},
    {"physics_particle_get_data_particle", F_PhysicsParticleDataParticle, 3},
    {"physics_particle_group_begin", F_PhysicsBeginParticleGroup, 12},
    {"physics_particle_group_circle", F_PhysicsParticleGroupSetCircle, 1},
    {"physics_particle_group_box", F_PhysicsParticleGroupSetBox, 2},
    {"physics_particle_group_polygon", F_PhysicsParticleGroupSetPoly, 0},
    {"physics_particle_group_add_point", F_PhysicsParticleGroupAddPoint, 2},
    {"physics_particle_group_end", F_PhysicsEndParticleGroup, 0},
    {"physics_particle_group_join", F_PhysicsJoinParticleGroups, 2},
    {"physics_particle_group_delete", F_PhysicsDeleteParticleGroup, 1},
    {"physics_particle_group_count", F_PhysicsParticleGroupCount, 1},
    {"physics_particle_group_get_data", F_PhysicsParticleDataGroup, 3},
    {"physics_particle_group_get_mass", F_PhysicsParticleGroupMass, 1},
    {"physics_particle_group_get_inertia", F_PhysicsParticleGroupInertia, 1},
    {"physics_particle_group_get_centre_x", F_PhysicsParticleGroupCentreX, 1},
    {"physics_particle_group_get_centre_y", F_PhysicsParticleGroupCentreY, 1},
    {"physics_particle_group_get_vel_x", F_PhysicsParticleGroupVelX, 1},
    {"physics_particle_group_get_vel_y", F_PhysicsParticleGroupVelY, 1},
    {"physics_particle_group_get_ang_vel", F_PhysicsParticleGroupAngVel, 1},
    {"physics_particle_group_get_x", F_PhysicsParticleGroupX, 1},
    {"physics_particle_group_get_y", F_PhysicsParticleGroupY, 1},
    {"physics_particle_group_get_angle", F_PhysicsParticleGroupAngle, 1},
    {"physics_particle_set_group_flags", F_PhysicsSetParticleGroupFlags, 2},
    {"physics_particle_get_group_flags", F_PhysicsGetParticleGroupFlags, 1},
    {"physics_particle_get_max_count", F_PhysicsParticleMaxCount, 0},
    {"physics_particle_get_radius", F_PhysicsParticleRadius, 0},
    {"physics_particle_get_density", F_PhysicsParticleDensity, 0},
    {"physics_particle_get_damping", F_PhysicsParticleDamping, 0},
    {"physics_particle_get_gravity_scale", F_PhysicsParticleGravityScale, 0},
    {"physics_particle_set_max_count", F_PhysicsParticleSetMaxCount, 1},
    {"physics_particle_set_radius", F_PhysicsParticleSetRadius, 1},
    {"physics_particle_set_density", F_PhysicsParticleSetDensity, 1},
    {"physics_particle_set_damping", F_PhysicsParticleSetDamping, 1},
    {"physics_particle_set_gravity_scale", F_PhysicsParticleSetGravityScale, 1},
};

}  // namespace

// Walks the table in order, so adding a built-in needs a new row and no change here.
void InitPhysicsParticleFunctions()
{
    for (const SRow& row : kParticleRows) Function_Add(row.name, row.fn, row.args, false);
}

// Worked out from the array's size at compile time, so it follows the table as rows come and go,
// and it can be called before registration.
int Physics_ParticleBuiltinCount() { return int(sizeof kParticleRows / sizeof kParticleRows[0]); }
