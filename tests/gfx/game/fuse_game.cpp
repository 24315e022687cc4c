// The fuse game: its 32 x 24 application surface, painted in colours and alphas that vary over it,
// is shown stretched over its 64 x 48 window. At the start of the GUI the application surface is
// sampled with linear filtering into a surface, and a linearly filtered surface of soft colours is
// laid over the view, as a glow does. Each case is drawn twice: as it is, and after an invisible
// point that has the stretched copy drawn in on its own first, as every draw but a whole-view quad
// of the built-in program has it. The target's pixels are read at the end of the GUI, and each
// case reports how many draws took the copy in with them in either frame, how far the two frames'
// channels lie apart at most, and whether the quad changed the picture at all.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runner/core/memory.h"
#include "runner/gfx/app_surface.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/fused_copy.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Do;
using test_game::Num;
using test_game::Trace;

namespace {

constexpr int kNormal = 0, kAdd = 1, kSubtract = 3;  // blend modes

struct Case {
    const char* what;
    int blend;
    double colour, alpha;
    bool half;  // over the left half of the view only
    bool shader;  // through a user shader that draws what the built-in program draws
    bool own;     // the quad draws the application surface itself, the copy's own texture
};
const Case kCases[] = {
    {"normal", kNormal, 0x40A0FF, 0.6, false, false, false},
    {"additive", kAdd, 0xFFFFFF, 0.8, false, false, false},
    {"additive white", kAdd, 0xFFFFFF, 1.0, false, false, false},
    {"half", kNormal, 0xFFFFFF, 0.6, true, false, false},
    {"user shader", kNormal, 0xFFFFFF, 0.6, false, true, false},
    {"subtract", kSubtract, 0xFFFFFF, 0.6, false, false, false},
    {"own texture", kAdd, 0xFFFFFF, 0.5, false, false, true},
};
constexpr int kCaseCount = int(sizeof kCases / sizeof kCases[0]);
// Frames 1 and 2 settle the window, frame 3 is drawn without the quad, and each case takes two.
constexpr int kBaseFrame = 3, kFirstCaseFrame = 4;

int s_frame = 0;
double s_glow = -1, s_scratch = -1;
std::vector<uint8_t> s_base, s_drawn;
int s_fusedAtStart = 0, s_fusedDrawn = 0;

// The case a frame draws (-1: none), and whether the frame is the case's second.
int CaseOf(int frame, bool* second)
{
    *second = (frame - kFirstCaseFrame) % 2 == 1;
    const int c = frame < kFirstCaseFrame ? -1 : (frame - kFirstCaseFrame) / 2;
    return c < kCaseCount ? c : -1;
}

// A rectangle written as it is, colour and alpha, not blended.
void Band(CInstance* self, double x0, double y0, double x1, double y1, double alpha, double c0, double c1)
{
    Do(self, fn::draw_set_alpha, {alpha});
    Do(self, fn::draw_rectangle_colour, {x0, y0, x1, y1, c0, c1, c1, c0, false});
}

void PaintGlow(CInstance* self)
{
    s_glow = Num(self, fn::surface_create, {16, 12});
    Do(self, fn::surface_set_target, {s_glow});
    Do(self, fn::draw_clear_alpha, {0.0, 0.0});
    Do(self, fn::gpu_set_blendenable, {false});
    Band(self, 0, 0, 16, 3, 0.15, 0x0000FF, 0xFFFF00);
    Band(self, 0, 3, 16, 6, 0.5, 0x00FF80, 0x8000FF);
    Band(self, 0, 6, 16, 9, 0.75, 0xFFFFFF, 0x004080);
    Band(self, 0, 9, 16, 12, 1.0, 0x2080FF, 0xFF8020);
    Do(self, fn::gpu_set_blendenable, {true});
    Do(self, fn::draw_set_alpha, {1.0});
    Do(self, fn::surface_reset_target, {});
}

std::vector<uint8_t> TargetPixels()
{
    int w = 0, h = 0;
    uint8_t* p = GR_D3D_Screenshot_Full(&w, &h);
    std::vector<uint8_t> out;
    if (p) out.assign(p, p + size_t(w) * size_t(h) * 4);
    MemoryManager::Free(p);
    return out;
}

int MostApart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty()) return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

}  // namespace

KVL_EVENT(obj_fuse, Create, 0)
{
    KVL_FRAME();
    (void)other;
    Do(self, fn::surface_resize, {double(g_ApplicationSurface), 32, 24});
}

KVL_EVENT(obj_fuse, Step, 0)
{
    KVL_FRAME();
    (void)other;
    if (++s_frame >= kFirstCaseFrame + 2 * kCaseCount) test_game::GameEnd(self);
}

KVL_EVENT(obj_fuse, Draw, 0)
{
    KVL_FRAME();
    (void)other;
    if (Num(self, fn::surface_exists, {s_glow}) < 0.5) PaintGlow(self);
    Do(self, fn::gpu_set_blendenable, {false});
    Band(self, 0, 0, 64, 24, 0.35, 0x204060, 0xE0C0A0);
    Band(self, 0, 24, 64, 48, 0.9, 0xA0FF10, 0x1020F0);
    Do(self, fn::gpu_set_blendenable, {true});
    Do(self, fn::draw_set_alpha, {1.0});
}

KVL_EVENT(obj_fuse, Draw, 74)
{
    KVL_FRAME();
    (void)other;
    s_fusedAtStart = g_FusedCopies;
    bool second = false;
    const int c = CaseOf(s_frame, &second);
    if (c < 0) return;
    const Case& k = kCases[c];
    if (second) {
        Do(self, fn::draw_set_alpha, {0.0});
        Do(self, fn::draw_point, {1, 1});
        Do(self, fn::draw_set_alpha, {1.0});
    }
    const double w = Num(self, fn::display_get_gui_width, {}), h = Num(self, fn::display_get_gui_height, {});
    // As a glow takes the picture it blurs: the application surface sampled with linear filtering,
    // which its texture then keeps.
    Do(self, fn::gpu_set_tex_filter, {true});
    if (Num(self, fn::surface_exists, {s_scratch}) < 0.5) s_scratch = Num(self, fn::surface_create, {32, 24});
    Do(self, fn::surface_set_target, {s_scratch});
    Do(self, fn::draw_surface_stretched_ext, {double(g_ApplicationSurface), 0, 0, 32, 24, 0xFFFFFF, 1.0});
    Do(self, fn::surface_reset_target, {});
    if (k.shader) {
        Do(self, fn::shader_set, {double(shader::sh_tint)});
        const double tint = Num(self, fn::shader_get_uniform, {double(shader::sh_tint), "u_tint"});
        Do(self, fn::shader_set_uniform_f, {tint, 1.0, 1.0, 1.0, 1.0});
    }
    Do(self, fn::gpu_set_blendmode, {k.blend});
    const double drawn = k.own ? double(g_ApplicationSurface) : s_glow;
    Do(self, fn::draw_surface_stretched_ext, {drawn, 0, 0, k.half ? w / 2 : w, h, k.colour, k.alpha});
    Do(self, fn::gpu_set_blendmode, {kNormal});
    Do(self, fn::gpu_set_tex_filter, {false});
    if (k.shader) Do(self, fn::shader_reset, {});
}

KVL_EVENT(obj_fuse, Draw, 75)
{
    KVL_FRAME();
    (void)other;
    bool second = false;
    const int c = CaseOf(s_frame, &second);
    if (s_frame != kBaseFrame && c < 0) return;
    std::vector<uint8_t> pixels = TargetPixels();
    const int fused = g_FusedCopies - s_fusedAtStart;
    if (s_frame == kBaseFrame) {
        s_base = std::move(pixels);
    } else if (!second) {
        s_drawn = std::move(pixels);
        s_fusedDrawn = fused;
    } else {
        Trace(self, "%s: fused %d then %d, apart %d, changed %d", kCases[c].what, s_fusedDrawn, fused,
              MostApart(s_drawn, pixels), int(MostApart(s_drawn, s_base) > 0));
    }
}
