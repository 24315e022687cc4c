// The compiled code of the text test game: a three-level object chain whose user events each
// call event_inherited, the string built-ins on text with a truncated character at its end, dates
// in the zone the test sets, a long debug message that goes out in pieces, and the collector's
// statistics.
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/object_base.h"
#include "tests/run/game/game_trace.h"

using test_game::Trace;

using test_game::Arg;
using test_game::Call;
using test_game::Num;

namespace {

enum {
    kEventUser = 2,
    kEventInherited,
    kStringLength,
    kStringCopy,
    kStringReplaceAll,
    kStringUpper,
    kStringPos,
    kDateCreate,
    kDateIncMonth,
    kDateGetDay,
    kDateGetMonth,
    kDateDateString,
    kDateSetTimezone,
    kDateGetHour,
    kStringRepeat,
    kGcGetStats,
    kGcIsEnabled,
    kAlarmSet,
    kAlarmGet,
};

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
    Call(self, kEventInherited, {});
}

void kvl_Object_obj_b_Other_10(CInstance* self, CInstance*)
{
    Trace(self, "user 0 of obj_b");
    Call(self, kEventInherited, {});
}

void kvl_Object_obj_c_Other_10(CInstance* self, CInstance*)
{
    Trace(self, "user 0 of obj_c");
    Call(self, kEventInherited, {});
}

void kvl_Object_obj_c_Create_0(CInstance* self, CInstance*)
{
    Call(self, kEventUser, {0});

    const char* cut = "caf\xC3\xA9 \xF0\x9F";
    Trace(self, "length %g, pos %g, copy %s, upper %s", Num(self, kStringLength, {cut}),
          Num(self, kStringPos, {"\xC3\xA9", cut}), Hex(Text(self, kStringCopy, {cut, 4, 9})).c_str(),
          Text(self, kStringUpper, {"caf\xC3\xA9"}).c_str());
    Trace(self, "replace %s", Text(self, kStringReplaceAll, {"a-b-c", "-", "+="}).c_str());

    double jan31 = Num(self, kDateCreate, {2021, 1, 31, 3, 0, 0});
    double next = Num(self, kDateIncMonth, {jan31, 1});
    Trace(self, "date %s, month later %g/%g, local hour %g", Text(self, kDateDateString, {jan31}).c_str(),
          Num(self, kDateGetDay, {next}), Num(self, kDateGetMonth, {next}), Num(self, kDateGetHour, {jan31}));
    Call(self, kDateSetTimezone, {1});
    Trace(self, "utc hour %g", Num(self, kDateGetHour, {jan31}));
    Call(self, kDateSetTimezone, {0});

    // 2500 bytes: two pieces of 1023 without line ends, then the last 454 with one.
    RValue longText = Call(self, kStringRepeat, {"x", 2500});
    RValue* argv[1] = {&longText};
    RValue none = MakeUndefined();
    VXKVL_CallLegacyFunction(self, self, &none, 1, g_Funcs[test_game::kShowDebugMessage]->index, argv);
    FREE_RValue(&longText);
    FREE_RValue(&none);

    RValue stats = Call(self, kGcGetStats, {});
    bool isStruct = (stats.kind & MASK_KIND_RVALUE) == VALUE_OBJECT;
    Trace(self, "gc enabled %g, stats a struct %d", Num(self, kGcIsEnabled, {}), isStruct ? 1 : 0);
    FREE_RValue(&stats);

    Call(self, kAlarmSet, {2, 7});
    Trace(self, "alarm 2 is %g, alarm 12 is %g", Num(self, kAlarmGet, {2}), Num(self, kAlarmGet, {12}));

    test_game::GameEnd(self);
}
