// The compiled code of the background save test game: three saves gathered in one group, the
// event 72 that reports them, a load of one of the files back into a buffer with its own event,
// and a map kept in a device-bound file and read back.
#include <string>

#include "runner/core/conversions.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "tests/run/game/game_trace.h"

namespace {

using test_game::Num;
using test_game::Text;

enum { kGrow = 1, kString = 11, kText = 13 };
constexpr int kFrameLimit = 600;

double s_group = -1, s_load = -1, s_target = -1;
int s_events = 0, s_frames = 0;

double Field(CInstance* self, double map, const char* key) { return Num(self, fn::ds_map_find_value, {map, key}); }

}  // namespace

void kvl_Object_obj_slots_Create_0(CInstance* self, CInstance*)
{
    const double b = Num(self, fn::buffer_create, {8, kGrow, 1});
    Num(self, fn::buffer_write, {b, kText, "abcdefgh"});
    Num(self, fn::buffer_async_group_begin, {"slot1"});
    const double a = Num(self, fn::buffer_save_async, {b, "a.dat", 0, 4});
    const double second = Num(self, fn::buffer_save_async, {b, "b.dat", 4, 4});
    const double c = Num(self, fn::buffer_save_async, {b, "c.dat", 0, 8});
    s_group = Num(self, fn::buffer_async_group_end, {});
    test_game::Trace(self, "in the group %g %g %g, the group's request %g", a, second, c, s_group);

    const double m = Num(self, fn::ds_map_create, {});
    Num(self, fn::ds_map_add, {m, "level", 7});
    Num(self, fn::ds_map_secure_save, {m, "player.dat"});
    const double back = Num(self, fn::ds_map_secure_load, {"player.dat"});
    test_game::Trace(self, "device-bound map: new %d level %g", back != m && back >= 0, Field(self, back, "level"));
}

void kvl_Object_obj_slots_Other_72(CInstance* self, CInstance*)
{
    kvl::Value load = kvl::Get(kvl::Self(self), var::async_load);
    const double map = REAL_RValue_Ex(&load);
    ++s_events;
    const double id = Field(self, map, "id");
    test_game::Trace(self, "event 72: %s status %g error %g",
                     id == s_group  ? "the group"
                     : id == s_load ? "the load"
                                    : "?",
                     Field(self, map, "status"), Field(self, map, "error"));
    if (id == s_group) {
        s_target = Num(self, fn::buffer_create, {0, kGrow, 1});
        Num(self, fn::buffer_async_group_begin, {"slot1"});
        Num(self, fn::buffer_load_async, {s_target, "b.dat", 0, -1});
        s_load = Num(self, fn::buffer_async_group_end, {});
    } else if (id == s_load) {
        // A terminator after the four bytes, so they read back as one string.
        Num(self, fn::buffer_seek, {s_target, 0, 4});
        Num(self, fn::buffer_write, {s_target, kString, ""});
        Num(self, fn::buffer_seek, {s_target, 0, 0});
        test_game::Trace(self, "loaded back: %s", Text(self, fn::buffer_read, {s_target, kString}).c_str());
        test_game::Trace(self, "events %d", s_events);
        test_game::GameEnd(self);
    }
}

void kvl_Object_obj_slots_Step_0(CInstance* self, CInstance*)
{
    if (++s_frames == kFrameLimit) {
        test_game::Trace(self, "timed out after %d events", s_events);
        test_game::GameEnd(self);
    }
}
