// links: EGL
// A paragraph of 2,000 characters drawn with a font read from a TrueType file, its glyphs
// already resident in the glyph cache: the text layer splits and wraps it, the font writes one
// quad per glyph into the batch, and the batch is drawn and finished before the clock stops.
// The figure is glyphs per millisecond.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/draw/font.h"
#include "runner/draw/sprite_hooks.h"
#include "runner/draw/text.h"
#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/texture_table.h"
#include "tests/gfx/gl_context.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
const char* const kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

uint8_t* ReadReal(const char* name, int* length)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto* p = static_cast<uint8_t*>(malloc(bytes.size() + 1));
    std::memcpy(p, bytes.data(), bytes.size());
    *length = int(bytes.size());
    return p;
}
bool ExistsReal(const char* name) { return std::ifstream(name).good(); }

void BM_TextParagraph(benchmark::State& state)
{
    g_fInhibitDefaultOutput = true;
    OffscreenGL gl;
    if (!gl.Create(kWidth, kHeight)) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    g_DeviceWidth = kWidth;
    g_DeviceHeight = kHeight;
    g_RenderTargetActive = 1;
    g_GraphicsInitialised = true;
    GR_Texture_Init();
    InitTextureResources();
    INITIALIZE_Graphics_Draw();
    g_States.SetRenderState(eRS_AlphaBlendEnable, 1);
    g_States.SetRenderState(eRS_SrcBlend, 5);
    g_States.SetRenderState(eRS_DestBlend, 6);
    g_States.Flush();
    GR_D3D_Set_View_Port(0, 0, kWidth, kHeight);
    GR_D3D_Set_View_Area(0, 0, kWidth, kHeight, 0);
    VXKVL_draw_set_colour(0xFFFFFF);
    g_SpriteHooks.readFile = ReadReal;
    g_SpriteHooks.fileExists = ExistsReal;
    Font_Init();
    const int font = Font_Add(kFace, 10, false, false, 32, 127);
    if (font < 0) {
        state.SkipWithError("no font file");
        return;
    }
    GR_Text_Set_Font(font);

    const std::string words = "The quick brown fox jumps over the lazy dog while 12 zebras quietly graze. ";
    std::string text;
    while (text.size() < 2000) text += words;
    text.resize(2000);
    int glyphs = 0;
    for (char c : text) glyphs += c != ' ';
    // Warm the cache: every glyph of the paragraph resident.
    GR_Text_Draw(0, 0, text.c_str(), -1, kWidth);
    Graphics::Flush();

    for (auto _ : state) {
        GR_Text_Draw(0, 0, text.c_str(), -1, kWidth);
        Graphics::Flush();
        g_GL.Finish();
    }
    state.counters["glyphs_per_ms"] =
        benchmark::Counter(double(text.size()) * double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
    state.counters["visible_glyphs"] = glyphs;

    FINALIZE_Graphics_Text();
    FINALIZE_Font_Main();
    GR_Draw_Finish();
    GR_Texture_Init();
    g_SpriteHooks = {};
    g_GraphicsInitialised = false;
}
BENCHMARK(BM_TextParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
