// labels: dialogs gl
// links: EGL
// The in-window message box drawn on a real offscreen GL context: its box and buttons placed from
// the view's size, the text line taking Delete, letters, digits and Return from scripted key
// presses, a button hit only when the mouse is let go over it, and both boxes' pictures compared
// with the stored ones. Without a view to draw in, a box ends at once rather than hang the game.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/draw/font.h"
#include "runner/draw/text.h"
#include "runner/gfx/display.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/device.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_target.h"
#include "runner/gfx/gl/texture.h"
#include "runner/gfx/texture_table.h"
#include "runner/platform/input.h"
#include "runner/run/process/message_window.h"
#include "runner/run/rooms/room_table.h"
#include "tests/gfx/gl_context.h"
#include "tests/gfx/text_draw_setup.h"
#include "tests/run/saved_pictures.h"
#include "tests/support/tree_path.h"

namespace {

constexpr int kW = 320, kH = 240;

void ResetMessage()
{
    exitMessageWindowMode();
    g_windowMessage = WindowMessage{};
    std::memset(g_mac_keysDownEdge, 0, sizeof g_mac_keysDownEdge);
    g_DoMouseButton = 0;
    g_MouseX = g_MouseY = -1;
}

TEST(MessageWindowLayout, BoxAndButtonsFollowTheViewAndTheButtonCount)
{
    ResetMessage();
    const MessageRect box = getMesageWindowRect(800, 600);
    EXPECT_EQ(box.x, 200);
    EXPECT_EQ(box.y, 150);
    EXPECT_EQ(box.w, 400);
    EXPECT_EQ(box.h, 300);
    g_windowMessage.positionX = 10;
    g_windowMessage.height = 90;
    const MessageRect placed = getMesageWindowRect(800, 600);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 150);
    EXPECT_EQ(placed.h, 90);

    struct Case {
        int mode, i, n;
        float left, width;
    } cases[] = {
        {0, 0, 1, 100, 200},  // spacing 100: the one button spans the middle half
        {0, 0, 2, 133, 0},  // spacing 133 leaves (400 - 399) / 2, no width at all
        {0, 1, 2, 266, 0},   {0, 0, 3, 100, 0},
        {0, 2, 3, 300, 0},   {1, 0, 1, 200, 200},  // the text line's button sits at three quarters
    };
    for (const Case& c : cases) {
        g_windowMessage.messageMode = c.mode;
        const MessageRect b = MessageButtonRect(box, c.i, c.n);
        EXPECT_EQ(b.x - box.x, c.left) << c.mode << " " << c.i << "/" << c.n;
        EXPECT_EQ(b.w, c.width) << c.mode << " " << c.i << "/" << c.n;
        EXPECT_EQ(b.h, 20);
        EXPECT_EQ(b.y, box.y + box.h - 40);
    }
    ResetMessage();
}

TEST(MessageWindowLayout, WithoutAViewTheBoxEndsAndAnswersTheDefault)
{
    ResetMessage();
    char out[16] = "x";
    Message_GetString("Name?", "abc", out, sizeof out);
    EXPECT_STREQ(out, "abc");
    EXPECT_FALSE(g_windowMessage.bIsInMessageMode);
    EXPECT_FALSE(Run_Paused);
    // The answer is cut to the caller's room.
    char small[3];
    Message_GetString("Name?", "abcdef", small, sizeof small);
    EXPECT_STREQ(small, "ab");

    const bool running = Run_Running;
    Run_Running = false;
    g_windowMessage.message = "before";
    Message_ShowMessage("quitting", "OK", "", "");
    EXPECT_EQ(g_windowMessage.message, "before");  // nothing shown once the game is ending
    Run_Running = running;
    ResetMessage();
}

class MessageWindowDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fInhibitDefaultOutput = true;
        if (!m_gl.Create(kW, kH)) GTEST_SKIP() << "no offscreen GL: " << m_gl.Error();
        TextDraw_Start(kW, kH);
        Font_Init();
        ResetMessage();
    }
    void TearDown() override
    {
        ResetMessage();
        if (g_UsingGL2 != 1) return;
        TextDraw_End();
        m_gl.Destroy();
    }

    // One frame of the box with these keys freshly pressed, as the view's edges hold them.
    void Frame(std::initializer_list<int> keys = {})
    {
        std::memset(g_mac_keysDownEdge, 0, sizeof g_mac_keysDownEdge);
        for (int k : keys) g_mac_keysDownEdge[k] = true;
        GR_Draw_Clear(0);
        updateRenderMessageWindow(kW, kH);
        Graphics::Flush();
    }

    int OffFromStored(const char* name)
    {
        const std::vector<uint8_t> rgba = m_gl.TopDownPixels();
        return saved_pictures::CompareWithStored(rgba, kW, kH, std::string(VX_MESSAGE_PICTURES) + "/" + name,
                                                 [](int, int) { return false; });
    }

    OffscreenGL m_gl;
};

TEST_F(MessageWindowDraw, TheTextLineTakesDeleteLettersDigitsAndEndsOnReturn)
{
    g_windowMessage.message = "NAME";
    g_windowMessage.getStringText = "abc";
    g_windowMessage.button[0].text = "Ok";
    enterMessageWindowMode(1);
    EXPECT_TRUE(Run_Paused);
    Frame({46});
    EXPECT_EQ(g_windowMessage.getStringText, "ab");
    Frame({'1', 'A'});  // letters before digits, whatever the order of the presses
    EXPECT_EQ(g_windowMessage.getStringText, "abA1");
    Frame({32, 'Z'});
    EXPECT_EQ(g_windowMessage.getStringText, "abA1Z ");
    Frame({200, 'a'});  // keys of no letter, digit or blank add nothing
    EXPECT_EQ(g_windowMessage.getStringText, "abA1Z ");
    Frame({46});
    Frame();  // the sixth frame: the caret shows
    EXPECT_EQ(g_windowMessage.getStringText, "abA1Z");
    EXPECT_TRUE(g_windowMessage.bIsInMessageMode);
    EXPECT_EQ(OffFromStored("message_text_line.png"), 0);
    Frame({13});
    EXPECT_FALSE(g_windowMessage.bIsInMessageMode);
    EXPECT_FALSE(Run_Paused);
    EXPECT_FALSE(g_mac_keysDownEdge[13]);  // the view's keys are cleared when the box ends
}

TEST_F(MessageWindowDraw, AButtonIsHitWhenTheMouseIsLetGoOverIt)
{
    g_windowMessage.message = "GO ON";
    // The one button the error text gets (the third slot: empty ones before it are skipped).
    g_windowMessage.button[2].text = "OK";
    enterMessageWindowMode(0);
    const MessageRect box = getMesageWindowRect(kW, kH);
    const MessageRect button = MessageButtonRect(box, 0, 1);
    // Over a button without a press first: no hit.
    g_MouseX = int(button.x + 2);
    g_MouseY = int(button.y + 5);
    Frame();
    EXPECT_TRUE(g_windowMessage.bIsInMessageMode);
    EXPECT_EQ(OffFromStored("message_buttons.png"), 0);
    // Pressed outside, let go over it: a hit, since only the last frame's button state counts.
    g_MouseX = 5;
    g_MouseY = 5;
    g_DoMouseButton = 1;
    Frame();
    EXPECT_TRUE(g_windowMessage.bIsInMessageMode);
    g_MouseX = int(button.x + 2);
    g_MouseY = int(button.y + 5);
    g_DoMouseButton = 0;
    Frame();
    EXPECT_FALSE(g_windowMessage.bIsInMessageMode);
    EXPECT_FALSE(Run_Paused);
}

}  // namespace
