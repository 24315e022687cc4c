// The compiled code of the data-structure test game: the board object builds a grid, a stack and
// a queue through the built-ins and the compiled-code grid entries, the way a falling-block
// board does, and prints what it reads back. A second frame reads the saved texts into fresh
// structures after a collection has had a chance to run.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/core/code_call.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/data/ds_builtins.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;
using test_game::Call;
using test_game::Num;

namespace {

std::string Text(const RValue& v)
{
    const char* t = (v.kind & MASK_KIND_RVALUE) == VALUE_STRING ? VXStringText(&v) : nullptr;
    return t ? t : "<not a string>";
}

void Trace(CInstance* self, const std::string& text)
{
    RValue r = Call(self, fn::show_debug_message, {Arg(("trace: " + text).c_str())});
    FREE_RValue(&r);
}

std::string Fmt(const char* fmt, double a, double b = 0, double c = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

RValue g_gridText = MakeUndefined();
RValue g_queueText = MakeUndefined();
int g_steps = 0;

}  // namespace

void kvl_Object_obj_board_Create_0(CInstance* self, CInstance*)
{
    // The board: 4 x 3 cells of 1, a disk of 10 added around (1, 1).
    double g = Num(self, fn::ds_grid_create, {4, 3});
    RValue r = Call(self, fn::ds_grid_set_region, {g, 0, 0, 3, 2, 1});
    FREE_RValue(&r);
    r = Call(self, fn::ds_grid_add_disk, {g, 1, 1, 1, 10});
    FREE_RValue(&r);
    double sum = Num(self, fn::ds_grid_get_sum, {g, 0, 0, 3, 2});
    double max = Num(self, fn::ds_grid_get_max, {g, 0, 0, 3, 2});
    double mean = Num(self, fn::ds_grid_get_disk_mean, {g, 1, 1, 1});
    Trace(self, Fmt("grid sum %g max %g disk mean %g", sum, max, mean));
    Trace(self, Fmt("value 11 first at x %g", Num(self, fn::ds_grid_value_x, {g, 0, 0, 3, 2, 11})));

    // The compiled board code reaches cells through the direct entries.
    VXKVL_ds_grid_set((int)g, 3, 2, Arg("corner").v);
    VXKVL_ds_grid_set((int)g, -1, 0, MakeReal(99));
    RValue cell = MakeUndefined();
    VXKVL_ds_grid_get(cell, (int)g, 3, 2);
    Trace(self, "grid corner " + Text(cell));
    FREE_RValue(&cell);
    r = Call(self, fn::ds_grid_set, {g, 4, 0, 5});
    FREE_RValue(&r);
    g_gridText = Call(self, fn::ds_grid_write, {g});

    double s = Num(self, fn::ds_stack_create, {});
    r = Call(self, fn::ds_stack_push, {s, 1, 2, 3});
    FREE_RValue(&r);
    double top = Num(self, fn::ds_stack_pop, {s});
    double next = Num(self, fn::ds_stack_pop, {s});
    Trace(self, Fmt("stack pop %g %g", top, next));
    RValue st = Call(self, fn::ds_stack_write, {s});
    Trace(self, "stack text " + Text(st));
    FREE_RValue(&st);

    double q = Num(self, fn::ds_queue_create, {});
    for (int i = 0; i < 40; ++i) {
        r = Call(self, fn::ds_queue_enqueue, {q, (double)i});
        FREE_RValue(&r);
    }
    double last = -1;
    for (int i = 0; i < 21; ++i) last = Num(self, fn::ds_queue_dequeue, {q});
    double size = Num(self, fn::ds_queue_size, {q});
    Trace(self, Fmt("queue last dequeued %g size %g", last, size));
    g_queueText = Call(self, fn::ds_queue_write, {q});
}

void kvl_Object_obj_board_Step_0(CInstance* self, CInstance*)
{
    if (++g_steps < 2) return;
    // Fresh structures from the saved texts.
    double g = Num(self, fn::ds_grid_create, {1, 1});
    RValue r = Call(self, fn::ds_grid_read, {g, Arg(g_gridText)});
    FREE_RValue(&r);
    RValue corner = Call(self, fn::ds_grid_get, {g, 3, 2});
    Trace(self, "read grid corner " + Text(corner) +
                    Fmt(" sum of row 0 %g", Num(self, fn::ds_grid_get_sum, {g, 0, 0, 2, 0})));
    FREE_RValue(&corner);
    double q = Num(self, fn::ds_queue_create, {});
    r = Call(self, fn::ds_queue_read, {q, Arg(g_queueText)});
    FREE_RValue(&r);
    double size = Num(self, fn::ds_queue_size, {q});
    double head = Num(self, fn::ds_queue_head, {q});
    Trace(self, Fmt("read queue size %g head %g", size, head));
    // A hostile text: a grid that claims 2^31 x 2^31 cells and holds none.
    r = Call(self, fn::ds_grid_read, {g, "5B020000FFFFFF7FFFFFFF7F"});
    FREE_RValue(&r);
    corner = Call(self, fn::ds_grid_get, {g, 3, 2});
    Trace(self, "after hostile text corner " + Text(corner));
    FREE_RValue(&corner);
    FREE_RValue(&g_gridText);
    FREE_RValue(&g_queueText);
    r = Call(self, fn::game_end, {});
    FREE_RValue(&r);
}
