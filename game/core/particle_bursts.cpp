// clear_particle_burst(x, y, colour), movement_particle_burst() and combo_particle_burst(count):
// the particles that answer play, through the two particle holders, in the palette's colours and
// more of them as the song moves on to its later sections. With particles switched off in the
// settings, none of them touches a type or an emitter.
#include "game/game_ids.h"
#include "game/kvl/kvl.h"

namespace {

using kvl::Value;

constexpr int kParticleSetting = 8;
constexpr int kEllipse = 1, kDiamond = 2;
constexpr int kGaussian = 1, kInverseGaussian = 2;
constexpr double kClearSpread = 4, kComboSpread = 128;

bool ParticlesOn(const kvl::Target& game) { return kvl::Truthy(kvl::Get(game, var::user_settings, kParticleSetting)); }

// Read only where a holder is there to burst: until a song is loaded the music has no section,
// and without a holder a burst does nothing at all.
double SongSection() { return kvl::Real(kvl::Get(kvl::Object(obj::audio_obj), var::song_section)); }

// The holder's emitter over the box, in `shape` with `distribution`; a box of one point puts every
// particle there.
void Region(CInstance* self, CInstance* other, double x0, double x1, double y0, double y1, int shape, int distribution)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Call(self, other, fn::part_emitter_region,
              {kvl::Get(me, var::sys), kvl::Get(me, var::part_emit), Value(x0), Value(x1), Value(y0), Value(y1),
               Value(shape), Value(distribution)});
}

void Burst(CInstance* self, CInstance* other, int type, const Value& count)
{
    const kvl::Target me = kvl::Self(self);
    kvl::Call(self, other, fn::part_emitter_burst,
              {kvl::Get(me, var::sys), kvl::Get(me, var::part_emit), kvl::Get(me, type), count});
}

void Tint(CInstance* self, CInstance* other, int type, const Value& colour)
{
    kvl::Call(self, other, fn::part_type_colour1, {kvl::Get(kvl::Self(self), type), colour});
}

// Entry irandom_range(low, high) of the palette in use.
Value RandomEntry(CInstance* self, CInstance* other, const kvl::Target& game, int low, int high)
{
    const int k = kvl::Int(kvl::Call(self, other, fn::irandom_range, {Value(low), Value(high)}));
    return kvl::Get(game, var::color, k);
}

}  // namespace

KVL_SCRIPT(clear_particle_burst)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    if (!ParticlesOn(game)) return result;
    const double x = kvl::Real(kvl::Arg(argc, args, 0)), y = kvl::Real(kvl::Arg(argc, args, 1));
    const Value c = kvl::Get(game, var::color, kvl::Int(kvl::Arg(argc, args, 2)));
    for (kvl::With w(self, other, obj::block_clear_particle_obj); w.Next();) {
        const double s = SongSection();
        Tint(self, other, var::part2, c);
        Region(self, other, x - kClearSpread, x + kClearSpread, y - kClearSpread, y + kClearSpread, kEllipse,
               kGaussian);
        Burst(self, other, var::part1, Value(10 + 5 * s));
        Burst(self, other, var::part2, Value(10 + 5 * s));
    }
    for (kvl::With w(self, other, obj::background_particle_obj); w.Next();) {
        const double s = SongSection();
        Region(self, other, x, x, y, y, kEllipse, kGaussian);
        Burst(self, other, var::part2, Value(30));
        if (s >= 1) Burst(self, other, var::part3, Value(15 * s));
        Tint(self, other, var::part4, c);
        Tint(self, other, var::part5, c);
        if (s >= 2) Burst(self, other, var::part4, Value(30));
    }
    return result;
}

// Scattered motes anywhere on the screen; none at all in the song's first section, though the point
// and the colour are still drawn.
KVL_SCRIPT(movement_particle_burst)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    if (!ParticlesOn(game)) return result;
    for (kvl::With w(self, other, obj::background_particle_obj); w.Next();) {
        const double s = SongSection();
        const Value px = kvl::Call(self, other, fn::random, {kvl::Get(game, var::width)});
        const Value py = kvl::Call(self, other, fn::random, {kvl::Get(game, var::height)});
        const Value c = RandomEntry(self, other, game, 1, 5);
        Region(self, other, kvl::Real(px), kvl::Real(px), kvl::Real(py), kvl::Real(py), kEllipse, kGaussian);
        Tint(self, other, var::part5, c);
        const double n = kvl::Real(kvl::Call(self, other, fn::irandom_range, {Value(0), Value(30)}));
        Burst(self, other, var::part5, Value(s * n));
    }
    return result;
}

// A diamond ring around the screen's centre, most motes towards its edge.
KVL_SCRIPT(combo_particle_burst)
{
    KVL_FRAME();
    const kvl::Target game = kvl::Object(obj::game_obj);
    if (!ParticlesOn(game)) return result;
    const Value count = kvl::Arg(argc, args, 0);
    for (kvl::With w(self, other, obj::background_particle_obj); w.Next();) {
        // Whole halves, as the script language's div gives them.
        const double cx = kvl::Int(kvl::Get(game, var::width)) / 2, cy = kvl::Int(kvl::Get(game, var::height)) / 2;
        const Value c = RandomEntry(self, other, game, 2, 5);
        Region(self, other, cx - kComboSpread, cx + kComboSpread, cy - kComboSpread, cy + kComboSpread, kDiamond,
               kInverseGaussian);
        Tint(self, other, var::part5, c);
        Burst(self, other, var::part5, count);
    }
    return result;
}

KVL_GLOBAL_SCRIPT(particle_bursts)
{
    KVL_FRAME();
    kvl::Set(kvl::Global(), var::clear_particle_burst, kvl::Method(&kvl_Script_clear_particle_burst, self));
    kvl::Set(kvl::Global(), var::movement_particle_burst, kvl::Method(&kvl_Script_movement_particle_burst, self));
    kvl::Set(kvl::Global(), var::combo_particle_burst, kvl::Method(&kvl_Script_combo_particle_burst, self));
    return result;
}
