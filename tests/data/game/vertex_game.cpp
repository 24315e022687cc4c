// The compiled code of the vertex buffer test game: at creation it builds three vertex buffers
// through the built-ins (two flat triangles, a textured quad it freezes, and a triangle list too
// long for one batch, written by the unchecked forms), traces what it reads back of them, submits
// them every frame and saves the window at the second frame.
#include <string>

#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::Num;
using test_game::Trace;

namespace {

enum { kFixed = 0, kU32 = 5, kTriangleList = 4 };

int s_flat = -1, s_page = -1, s_long = -1, s_steps = 0;
RValue s_texture = MakeReal(-1);  // the page entry sprite_get_texture hands out

int Format(CInstance* self, bool textured)
{
    Num(self, fn::vertex_format_begin, {});
    Num(self, fn::vertex_format_add_position, {});
    Num(self, fn::vertex_format_add_colour, {});
    if (textured) Num(self, fn::vertex_format_add_texcoord, {});
    return int(Num(self, fn::vertex_format_end, {}));
}

unsigned PeekU32(CInstance* self, double buffer, int offset)
{
    RValue v = test_game::Call(self, fn::buffer_peek, {buffer, offset, kU32});
    unsigned word = unsigned(int64_t(REAL_RValue_Ex(&v)));
    FREE_RValue(&v);
    return word;
}

void Corner(CInstance* self, int vb, double x, double y, double u, double v)
{
    Num(self, fn::vertex_position, {vb, x, y});
    Num(self, fn::vertex_colour, {vb, 0xFFFFFF, 1});
    Num(self, fn::vertex_texcoord, {vb, u, v});
}

}  // namespace

void kvl_Object_obj_mesh_Create_0(CInstance* self, CInstance*)
{
    const int flat = Format(self, false), textured = Format(self, true);

    s_flat = int(Num(self, fn::vertex_create_buffer_ext, {0}));
    Num(self, fn::vertex_begin, {s_flat, flat});
    // A red square's lower half written colour first, then a green triangle by its ARGB word.
    const double red[3][2] = {{4, 4}, {28, 28}, {4, 28}};
    for (const auto& p : red) {
        Num(self, fn::vertex_colour, {s_flat, 0x0000FF, 1});
        Num(self, fn::vertex_position, {s_flat, p[0], p[1]});
    }
    const double green[3][2] = {{8, 4}, {28, 4}, {28, 24}};
    for (const auto& p : green) {
        Num(self, fn::vertex_position, {s_flat, p[0], p[1]});
        Num(self, fn::vertex_argb, {s_flat, double(0xFF00FF00u)});
    }
    Num(self, fn::vertex_end, {s_flat});
    Trace(self, "flat vertices %d capacity %d", int(Num(self, fn::vertex_get_number, {s_flat})),
          int(Num(self, fn::vertex_get_buffer_size, {s_flat})));
    double bytes = Num(self, fn::buffer_create_from_vertex_buffer, {s_flat, kFixed, 1});
    Trace(self, "read back %d bytes, colours %08x %08x", int(Num(self, fn::buffer_get_size, {bytes})),
          PeekU32(self, bytes, 8), PeekU32(self, bytes, 44));
    Do(self, fn::buffer_delete, {bytes});

    s_texture = test_game::Call(self, fn::sprite_get_texture, {0, 0});
    s_page = int(Num(self, fn::vertex_create_buffer, {}));
    Num(self, fn::vertex_begin, {s_page, textured});
    Corner(self, s_page, 34, 4, 0, 0);
    Corner(self, s_page, 58, 4, 1, 0);
    Corner(self, s_page, 58, 16, 1, 1);
    Corner(self, s_page, 34, 4, 0, 0);
    Corner(self, s_page, 58, 16, 1, 1);
    Corner(self, s_page, 34, 16, 0, 1);
    Num(self, fn::vertex_end, {s_page});
    Num(self, fn::vertex_freeze, {s_page});
    Trace(self, "frozen vertices %d", int(Num(self, fn::vertex_get_number, {s_page})));

    // Unchecked from here: 6,667 thin blue triangles in rows across the bottom band.
    Num(self, fn::kvl_release_mode, {1});
    s_long = int(Num(self, fn::vertex_create_buffer, {}));
    Num(self, fn::vertex_begin, {s_long, flat});
    for (int t = 0; t < 6667; ++t) {
        const double x = 4 + (t % 56), y = 36 + (t / 56) % 24;
        const double corners[3][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}};
        for (const auto& p : corners) {
            Num(self, fn::vertex_position, {s_long, p[0], p[1]});
            Num(self, fn::vertex_colour, {s_long, 0xFF0000, 1});
        }
    }
    Num(self, fn::vertex_end, {s_long});
    Num(self, fn::kvl_release_mode, {0});
    Trace(self, "long vertices %d", int(Num(self, fn::vertex_get_number, {s_long})));
}

void kvl_Object_obj_mesh_Step_0(CInstance* self, CInstance*)
{
    if (++s_steps == 3) {
        for (int vb : {s_flat, s_page, s_long}) Num(self, fn::vertex_delete_buffer, {vb});
        test_game::GameEnd(self);
    }
}

void kvl_Object_obj_mesh_Draw_0(CInstance* self, CInstance*)
{
    Num(self, fn::vertex_submit, {s_flat, kTriangleList, -1});
    Num(self, fn::vertex_submit, {s_page, kTriangleList, s_texture});
    Num(self, fn::vertex_submit, {s_long, kTriangleList, -1});
}

void kvl_Object_obj_mesh_Draw_75(CInstance* self, CInstance*)
{
    if (s_steps == 2) Do(self, fn::screen_save, {"vertex_2.png"});
}
