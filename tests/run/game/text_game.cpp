// The compiled code of the text test game: a three-level object chain whose user events each
// call event_inherited, the string built-ins on text with a truncated character at its end, dates
// in the zone the test sets, a long debug message that goes out in pieces, and the collector's
// statistics.
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/object_base.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Trace;

using test_game::Arg;
using test_game::Call;
using test_game::Num;

namespace {

std::string Text(CInstance* self, int fn, std::initializer_list<Arg> list)
{
    RValue r = Call(self, fn, list);
    const char* t = VXStringText(&r);
    std::string out = t ? t : "<none>";
    FREE_RValue(&r);
    return out;
}

// Bytes as hex, so malformed text shows plainly in the trace.
std::string Hex(const std::string& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

void kvl_Object_obj_a_Other_10(CInstance* self, CInstance*)
{
    Trace(self, "user 0 of obj_a");
    // obj_a has no parent: nothing more runs and nothing is reported.
    Call(self, fn::event_inherited, {});
}

void kvl_Object_obj_b_Other_10(CInstance* self, CInstance*)
{
    Trace(self, "user 0 of obj_b");
    Call(self, fn::event_inherited, {});
}

void kvl_Object_obj_c_Other_10(CInstance* self, CInstance*)
{
    Trace(self, "user 0 of obj_c");
    Call(self, fn::event_inherited, {});
}

void kvl_Object_obj_c_Create_0(CInstance* self, CInstance*)
{
    Call(self, fn::event_user, {0});

    const char* cut = "caf\xC3\xA9 \xF0\x9F";
    Trace(self, "length %g, pos %g, copy %s, upper %s", Num(self, fn::string_length, {cut}),
          Num(self, fn::string_pos, {"\xC3\xA9", cut}), Hex(Text(self, fn::string_copy, {cut, 4, 9})).c_str(),
          Text(self, fn::string_upper, {"caf\xC3\xA9"}).c_str());
    Trace(self, "replace %s", Text(self, fn::string_replace_all, {"a-b-c", "-", "+="}).c_str());

    double jan31 = Num(self, fn::date_create_datetime, {2021, 1, 31, 3, 0, 0});
    double next = Num(self, fn::date_inc_month, {jan31, 1});
    Trace(self, "date %s, month later %g/%g, local hour %g", Text(self, fn::date_date_string, {jan31}).c_str(),
          Num(self, fn::date_get_day, {next}), Num(self, fn::date_get_month, {next}),
          Num(self, fn::date_get_hour, {jan31}));
    Call(self, fn::date_set_timezone, {1});
    Trace(self, "utc hour %g", Num(self, fn::date_get_hour, {jan31}));
    Call(self, fn::date_set_timezone, {0});

    // 2500 bytes: two pieces of 1023 without line ends, then the last 454 with one.
    RValue longText = Call(self, fn::string_repeat, {"x", 2500});
    test_game::Do(self, fn::show_debug_message, {longText});
    FREE_RValue(&longText);

    RValue stats = Call(self, fn::gc_get_stats, {});
    bool isStruct = (stats.kind & MASK_KIND_RVALUE) == VALUE_OBJECT;
    Trace(self, "gc enabled %g, stats a struct %d", Num(self, fn::gc_is_enabled, {}), isStruct ? 1 : 0);
    FREE_RValue(&stats);

    Call(self, fn::alarm_set, {2, 7});
    Trace(self, "alarm 2 is %g, alarm 12 is %g", Num(self, fn::alarm_get, {2}), Num(self, fn::alarm_get, {12}));

    test_game::GameEnd(self);
}
