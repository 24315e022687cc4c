// The compiled code of the saved-game test game. The persistent driver leaves the persistent
// first room for the second, saves the game there (to a file and to a buffer) at the end of a
// step, goes on for a hundred steps (back into the first room for the last ten of them), loads
// the file, and goes through the same hundred steps again; on the way it asks for a load of a
// save cut short and of one with a flipped bit, both of which must be refused. Each step it
// prints where every walker is and what it holds, prefixed with the pass (p0 before the load,
// p1 after), so the test can set the two passes side by side.
#include <string>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"

namespace {

using test_game::Num;

enum { kGrow = 1, kU8 = 1 };
constexpr int kSaveFrame = 10, kBackFrame = 100, kLoadFrame = 110;

// Outside the saved state on purpose: the pass, and the buffer that holds the saved game.
int s_pass = 0;
double s_saved = -1;

double Real(const kvl::Value& v) { return REAL_RValue_Ex(&v); }

std::string Walker(int id)
{
    CInstance* w = CInstance::Find(id);
    if (!w || !w->IsActive()) return " " + std::to_string(id) + " asleep";
    kvl::Value tag = kvl::Get(kvl::Self(w), var::tag);
    char text[160];
    snprintf(text, sizeof text, " %d at %g,%g steps %g tag %s", id, Real(kvl::Get(kvl::Self(w), var::x)),
             Real(kvl::Get(kvl::Self(w), var::y)), Real(kvl::Get(kvl::Self(w), var::steps)),
             KIND_RValue(&tag) == VALUE_STRING ? VXStringText(&tag) : "?");
    return text;
}

// A copy of the saved game's first bytes, or of all of them with one bit flipped.
double Damaged(CInstance* self, bool cut)
{
    const double size = Num(self, fn::buffer_get_size, {s_saved});
    const double copy = Num(self, fn::buffer_create, {1, kGrow, 1});
    Num(self, fn::buffer_copy, {s_saved, 0, cut ? size / 2 : size, copy, 0});
    if (!cut) {
        const double at = size * 2 / 3;
        const double byte = Num(self, fn::buffer_peek, {copy, at, kU8});
        Num(self, fn::buffer_poke, {copy, at, kU8, double(int(byte) ^ 0x10)});
    }
    return copy;
}

}  // namespace

void kvl_Object_obj_walker_Create_0(CInstance* self, CInstance*)
{
    const double id = Real(kvl::Get(kvl::Self(self), var::id));
    kvl::Set(kvl::Self(self), var::hspeed, MakeReal(id - 100001));
    kvl::Set(kvl::Self(self), var::vspeed, MakeReal(0.5));
    kvl::Set(kvl::Self(self), var::steps, MakeReal(0));
}

void kvl_Object_obj_walker_Step_0(CInstance* self, CInstance*)
{
    const double steps = Real(kvl::Get(kvl::Self(self), var::steps)) + 1;
    kvl::Set(kvl::Self(self), var::steps, MakeReal(steps));
    RValue tag = MakeUndefined();
    VXCreateString(&tag, ("w" + std::to_string(int(steps) * 3)).c_str());
    kvl::Set(kvl::Self(self), var::tag, tag);
    FREE_RValue(&tag);
}

void kvl_Object_obj_driver_Create_0(CInstance* self, CInstance*) { kvl::Set(kvl::Self(self), var::frame, MakeReal(0)); }

void kvl_Object_obj_driver_Step_2(CInstance* self, CInstance*)
{
    const int frame = int(Real(kvl::Get(kvl::Self(self), var::frame))) + 1;
    kvl::Set(kvl::Self(self), var::frame, MakeReal(frame));
    if (frame == 3) Num(self, fn::room_goto, {1});
    if (frame > kSaveFrame) {
        std::string line = "p" + std::to_string(s_pass) + " frame " + std::to_string(frame) + " room " +
                           std::to_string(Current_Room) + " walkers " +
                           std::to_string(int(Num(self, fn::instance_number, {obj::obj_walker}))) + ":";
        for (int id = 100002; id <= 100004; ++id) line += Walker(id);
        test_game::Print(self, "trace: " + line);
    }
    if (s_pass == 0 && frame == kSaveFrame) {
        Num(self, fn::game_save, {"slot.sav"});
        s_saved = Num(self, fn::buffer_create, {1, kGrow, 1});
        Num(self, fn::game_save_buffer, {s_saved});
        test_game::Trace(self, "saved %g bytes", Num(self, fn::buffer_tell, {s_saved}));
    }
    if (frame == kBackFrame) Num(self, fn::room_goto, {0});
    if (s_pass == 1 && frame == 40) Num(self, fn::game_load_buffer, {Damaged(self, true)});
    if (s_pass == 1 && frame == 50) Num(self, fn::game_load_buffer, {Damaged(self, false)});
    if (frame == kLoadFrame) {
        if (s_pass == 1) {
            test_game::GameEnd(self);
            return;
        }
        Num(self, fn::game_load, {"slot.sav"});
        s_pass = 1;
    }
}
