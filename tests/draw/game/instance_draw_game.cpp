// The compiled code of the instance drawing game: on its first step it draws, into a surface, the
// instance's sprite with the instance's own scale, angle, alpha and blend, a surface tiled over
// the room and turned through the surface built-ins, and the sprite tiled over the whole view,
// reading chosen pixels back each time; then it loads a sprite from a web address, whose end
// (a failure: nothing listens on that loopback port) comes as the image-loaded event, and ends
// the game.
#include <cstdint>
#include <string>

#include "runner/core/memory.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/surface.h"
#include "runner/instance/instance.h"
#include "runner/instance/run_state.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Num;
using test_game::Trace;

namespace {

constexpr int kSize = 64;

int s_steps = 0;

// A pixel of the surface by name: red, blue, black, clear (transparent black), "half red", or
// its bytes.
std::string Pixel(int surface, int x, int y)
{
    uint8_t* p = GR_Surface_Screenshot_Part(surface, x, y, 1, 1);
    if (!p) return "none";
    const uint32_t c = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    MemoryManager::Free(p);
    if (c == 0xFF0000FFu) return "red";
    if (c == 0x0000FFFFu) return "blue";
    if (c == 0x000000FFu) return "black";
    if (c == 0) return "clear";
    // The instance's alpha halves red on transparent black, or reaches the alpha byte alone when
    // the frame is drawn with blending off.
    auto half = [](uint32_t v) { return v >= 0x7C && v <= 0x84; };
    if ((c & 0x00FFFF00u) == 0 && (half(c >> 24) || (c >> 24 == 0xFF && half(c & 0xFF)))) return "half red";
    char text[16];
    std::snprintf(text, sizeof text, "%08x", c);
    return text;
}

std::string Pixels(int surface, std::initializer_list<std::pair<int, int>> at)
{
    std::string out;
    for (const auto& p : at) out += (out.empty() ? "" : ", ") + Pixel(surface, p.first, p.second);
    return out;
}

void DrawInstance(CInstance* self, int target)
{
    CInstance* shown = CInstance::Find(100001);
    CSprite* sprite = Sprite_Data(shown->i_spriteindex);
    // Twice as wide, turned a quarter anticlockwise about (20, 20): x 20 to 24, y 12 to 20.
    shown->i_imagescalex = 2;
    shown->i_imageangle = 90;
    sprite->Draw(shown);
    Trace(self, "turned and scaled: %s", Pixels(target, {{21, 18}, {23, 18}, {21, 14}, {25, 18}, {21, 11}}).c_str());
    GR_Draw_Clear_Alpha(0, 0);
    shown->i_imagescalex = 1;
    shown->i_imageangle = 0;
    shown->i_imagealpha = 0.5f;
    shown->SetPosition(40, 40);
    sprite->Draw(shown);
    // A red blend keeps the red quarter and darkens the blue.
    shown->i_imagealpha = 1;
    shown->i_imageblend = 0x0000FF;
    shown->SetPosition(50, 10);
    sprite->Draw(shown);
    Trace(self, "alpha and blend: %s", Pixels(target, {{40, 40}, {50, 10}, {53, 13}}).c_str());
}

// A 4 x 4 surface holding the sprite's frame: red top-left quarter on blue.
int QuadSurface()
{
    const int quad = GR_Surface_Create(4, 4, -1);
    VXKVL_surface_set_target_ext(0, quad);
    GR_Draw_Clear_Alpha(0, 0);
    Sprite_Data(0)->DrawSimple(0, 0, 0);
    VXKVL_surface_reset_target();
    return quad;
}

void DrawSurfaces(CInstance* self, int target, int quad)
{
    GR_Draw_Clear_Alpha(0, 0);
    // Tiles from (2, 1) over the room, starting at -2 across and -3 down.
    Num(self, fn::draw_surface_tiled, {quad, 2, 1});
    Trace(self, "surface tiled: %s", Pixels(target, {{0, 0}, {2, 1}, {63, 62}, {63, 63}}).c_str());
    GR_Draw_Clear_Alpha(0, 0);
    // The red quarter, twice its size, turned about (10, 20): x 10 to 14, y 16 to 20.
    Num(self, fn::draw_surface_general,
        {quad, 0, 0, 2, 2, 10, 20, 2, 2, 90, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1});
    Trace(self, "surface general: %s", Pixels(target, {{11, 17}, {13, 19}, {15, 17}, {11, 21}}).c_str());
}

void DrawSpriteTiled(CInstance* self, int target)
{
    GR_Draw_Clear_Alpha(0, 0);
    Sprite_Data(0)->DrawTiled(0, 9, 6, 1, 1, true, true, 0, 0, kSize, kSize, 0xFFFFFF, 1);
    uint8_t* p = GR_Surface_Screenshot_Part(target, 0, 0, kSize, kSize);
    int right = 0;
    for (int y = 0; p && y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool red = ((x - 9) % 4 + 4) % 4 < 2 && ((y - 6) % 4 + 4) % 4 < 2;
            const uint8_t* q = p + (y * kSize + x) * 4;
            right += red ? q[0] == 255 && q[2] == 0 : q[0] == 0 && q[2] == 255;
        }
    MemoryManager::Free(p);
    Trace(self, "sprite tiled: %d of %d pixels as the frame repeats", right, kSize * kSize);
}

std::string AsyncText(CInstance* self, const char* key)
{
    return test_game::AsyncText(self, fn::ds_map_find_value, key);
}

}  // namespace

void kvl_Object_obj_probe_Step_0(CInstance* self, CInstance*)
{
    if (++s_steps == 1) {
        // Made before the target is set: a surface drawn into while another is the target would
        // need the frame's own level on the render-buffer stack, which the window does not push.
        const int quad = QuadSurface();
        const int target = GR_Surface_Create(kSize, kSize, -1);
        Trace(self, "target set %d", int(VXKVL_surface_set_target_ext(0, target)));
        GR_Draw_Clear_Alpha(0, 0);
        DrawInstance(self, target);
        DrawSurfaces(self, target, quad);
        DrawSpriteTiled(self, target);
        VXKVL_surface_reset_target();
        Trace(self, "target back %d, stack %d", VXKVL_surface_get_target(), StackSP);
        GR_Surface_Free(target, false);
        GR_Surface_Free(quad, false);
        const int index = Sprite_Add("http://127.0.0.1:1/ship.png", 1, false, false, false, true, 0, 0);
        Trace(self, "web sprite %d exists %d frames %d", index, int(Sprite_Exists(index)), Sprite_Data(index)->m_numb);
    } else if (s_steps > 30) {
        Trace(self, "no image-loaded event");
        test_game::GameEnd(self);
    }
}

void kvl_Object_obj_probe_Other_60(CInstance* self, CInstance*)
{
    Trace(self, "image loaded: %s id %s status %s http %s", AsyncText(self, "filename").c_str(),
          AsyncText(self, "id").c_str(), AsyncText(self, "status").c_str(), AsyncText(self, "http_status").c_str());
    test_game::GameEnd(self);
}
