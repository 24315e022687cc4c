// labels: gl
// links: EGL
// The frame trace: with VX_GL_TRACE set, each frame writes its totals, a listed frame each call
// with the fragments the rasteriser wrote, and the window's digest tells two frames' pictures
// apart; a context made without it keeps the driver's own entry points.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/core/memory.h"
#include "runner/gfx/gl/gl_api.h"
#include "runner/gfx/gl/gl_trace.h"
#include "tests/gfx/draw_fixture.h"

namespace {

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string After(const std::string& line, const std::string& key)
{
    const size_t at = line.find(key);
    return at == std::string::npos ? "" : line.substr(at + key.size(), line.find_first_of(";,", at) - at - key.size());
}

class GLTraceWindow : public DrawWindow {
protected:
    void SetUp() override
    {
        m_path = ::testing::TempDir() + "gl_trace_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        setenv("VX_GL_TRACE", m_path.c_str(), 1);
        setenv("VX_GL_TRACE_FRAMES", "1-1", 1);
        setenv("VX_GL_TRACE_PICTURES", "1", 1);
        DrawWindow::SetUp();
    }
    void TearDown() override
    {
        DrawWindow::TearDown();
        unsetenv("VX_GL_TRACE");
        std::remove(m_path.c_str());
    }
    std::string m_path;
};

TEST_F(GLTraceWindow, FramesWriteTheirTotalsAListedFrameItsCallsAndTheWindowsDigestOnlyWhenAsked)
{
    ASSERT_TRUE(GLTrace_On());
    GLTrace_EndFrame();  // what the set-up drew
    // Frames 1 and 2 the same picture, frame 3 another.
    int lit = 0;
    for (uint32_t colour : {0x0000FFu, 0x0000FFu, 0x00FF00u}) {
        GR_Draw_Clear(0);
        VXKVL_draw_set_colour(colour);
        VXKVL_draw_rectangle(0, 0, 9, kSize - 1, false);
        lit = LitCount();
        GLTrace_EndFrame();
    }
    const std::vector<std::string> lines = Lines(m_path);
    std::vector<std::string> frames, calls;
    for (const std::string& line : lines)
        if (line.rfind("frame ", 0) == 0) frames.push_back(line);
        else if (line.rfind("  clear", 0) == 0 || line.rfind("  draw", 0) == 0) calls.push_back(line);
    ASSERT_EQ(frames.size(), 4u) << m_path;
    ASSERT_GT(lit, 0);
    EXPECT_EQ(frames[1].rfind("frame 1: 1 draws, " + std::to_string(lit) + " fragments;", 0), 0u) << frames[1];
    EXPECT_NE(frames[1].find("1 clears " + std::to_string(kSize * kSize) + " pixels"), std::string::npos) << frames[1];
    // Only frame 1 lists its calls (its reads and the texture the rectangle takes among them): the
    // clear and the draw, on the window, with the fragments.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("clear colour"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("draw on window 32x32"), std::string::npos) << calls[1];
    EXPECT_EQ(After(calls[1], ": "), std::to_string(lit) + " fragments") << calls[1];
    const std::string d1 = After(frames[1], "picture "), d2 = After(frames[2], "picture "),
                      d3 = After(frames[3], "picture ");
    EXPECT_EQ(d1.size(), 16u) << frames[1];
    EXPECT_EQ(d1, d2);
    EXPECT_NE(d1, d3);

    // A context made without the setting keeps the driver's entry points.
    m_gl.Destroy();
    unsetenv("VX_GL_TRACE");
    ASSERT_TRUE(m_gl.Create(kSize, kSize)) << m_gl.Error();
    EXPECT_FALSE(GLTrace_On());
}

// The passes a frame makes for the rasteriser: a run of work into one target, ended by a change
// of target, a read or a flush; a framebuffer copy is a pass of its own. Work into a target bound
// again with nothing drawn elsewhere between stays in its pass.
TEST_F(GLTraceWindow, FramesCountThePassesTheirTargetsMake)
{
    ASSERT_TRUE(GLTrace_On());
    const int surface = GR_Surface_Create(kSize / 2, kSize / 2, -1);
    GLTrace_EndFrame();
    struct Case {
        const char* what;
        void (*frame)(int surface);
        int passes;
    };
    const Case cases[] = {
        {"two draws into the window",
         [](int) {
             VXKVL_draw_rectangle(0, 0, 3, 3, false);
             Graphics::Flush();
             VXKVL_draw_rectangle(5, 5, 9, 9, false);
             Graphics::Flush();
         },
         1},
        {"the surface between two draws into the window, and a target bound again with nothing drawn",
         [](int s) {
             VXKVL_draw_rectangle(0, 0, 3, 3, false);
             VXKVL_surface_set_target_ext(0, s);
             VXKVL_draw_rectangle(0, 0, 3, 3, false);
             VXKVL_surface_reset_target();
             VXKVL_surface_set_target_ext(0, s);
             VXKVL_draw_rectangle(5, 5, 9, 9, false);
             VXKVL_surface_reset_target();
             VXKVL_draw_rectangle(5, 5, 9, 9, false);
             Graphics::Flush();
         },
         3},
        {"a read and a flush",
         [](int) {
             VXKVL_draw_rectangle(0, 0, 3, 3, false);
             int w = 1, h = 1;
             MemoryManager::Free(GR_D3D_Screenshot_Part(0, 0, &w, &h));
             VXKVL_draw_rectangle(5, 5, 9, 9, false);
             Graphics::Flush();
             g_GL.Flush();
             VXKVL_draw_rectangle(0, 0, 3, 3, false);
             Graphics::Flush();
         },
         3},
    };
    for (const Case& c : cases) {
        c.frame(surface);
        GLTrace_EndFrame();
    }
    std::vector<std::string> frames;
    for (const std::string& line : Lines(m_path))
        if (line.rfind("frame ", 0) == 0) frames.push_back(line);
    ASSERT_EQ(frames.size(), 1u + std::size(cases)) << m_path;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(frames[1 + i].find("made; " + std::to_string(cases[i].passes) + " passes"), std::string::npos)
            << cases[i].what << ": " << frames[1 + i];
    GR_Surface_Free(surface, true);
}

}  // namespace
