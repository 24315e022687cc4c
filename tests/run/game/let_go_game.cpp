// Holders made by the driver are kept through collections until they are older than what is made
// next, given a new array in place of the one they held, written from outside script code, and
// destroyed; young collections run at the ends of the steps that follow, then a collection of
// every generation and the shut-down one free the holders with what they hold. Each round also
// keeps one holder alive past its array's replacement, and reads that array back.
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using kvl::Value;
using test_game::Trace;

namespace {

int g_frame = 0;
int g_kept = -1;
constexpr int kRounds = 3;
constexpr int kRoundFrames = 8;

Value Rows(CInstance* self, int n, int fill)
{
    return kvl::Call(self, self, fn::array_create, {Value(n), Value(fill)});
}

int NewHolder(CInstance* self)
{
    return kvl::Int(
        kvl::Call(self, self, fn::instance_create_depth, {Value(0), Value(0), Value(0), Value(int(obj::obj_holder))}));
}

}  // namespace

void kvl_Object_obj_driver_Step_0(CInstance* self, CInstance*)
{
    const int frame = g_frame++;
    const int round = frame / kRoundFrames, at = frame % kRoundFrames;
    if (round == kRounds) {
        const Value rows = kvl::Get(kvl::Instance(g_kept), var::rows);
        Trace(self, "kept holder: %d rows, the last %d", kvl::Length(rows),
              kvl::Int(kvl::Slot(rows, kvl::Length(rows) - 1)));
        kvl::Call(self, self, fn::game_end);
        return;
    }
    static int doomed = -1;
    if (at == 0) {
        doomed = NewHolder(self);
        if (g_kept < 0) g_kept = NewHolder(self);
        kvl::Set(kvl::Instance(doomed), var::rows, Rows(self, 4, 1));
        kvl::Set(kvl::Instance(g_kept), var::rows, Rows(self, 4, 1));
        kvl::Call(self, self, fn::gc_collect);  // at the end of this step: the holders grow older
    } else if (at == 1) {
        kvl::Set(kvl::Instance(doomed), var::rows, Rows(self, 64, 7));
        kvl::Set(kvl::Instance(g_kept), var::rows, Rows(self, 16, round + 10));
        kvl::Call(self, self, fn::instance_destroy, {Value(doomed)});
    } else if (at == 6) {
        kvl::Call(self, self, fn::gc_collect);
    }
}
