/*
 * Shows a modal box inside the game's view and holds the caller until the player answers it. The
 * two Message_ calls that open a box fill g_windowMessage, switch the mode on and then loop; a
 * step opens a shell frame, draws the box, reads keys and mouse, and may switch the mode off,
 * which ends the loop. That shared struct carries the texts and button states from frame to frame,
 * and the typed line is read back from it after the loop. The high score functions at the end
 * stand apart: one edits the runner's typed string, the other two bracket a frame and must be
 * called as a pair.
 */
#include "runner/run/process/message_window.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "runner/core/console.h"
#include "runner/draw/background.h"
#include "runner/draw/sprite.h"
#include "runner/draw/text.h"
#include "runner/gfx/draw_primitives.h"
#include "runner/gfx/gl/scene.h"
#include "runner/platform/input.h"
#include "runner/platform/input_view.h"
#include "runner/platform/shell.h"
#include "runner/run/rooms/room_table.h"

WindowMessage g_windowMessage;

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kBoxGrey = 0x808080;
constexpr uint32_t kFieldGrey = 0xC0C0C0;
constexpr uint32_t kButtonOutside = 0x404040;
constexpr uint32_t kButtonOver = 0xFFC0C0;  // blue 255 over red and green 192, as the colour word holds it
constexpr uint32_t kButtonPressed = 0xC0C0C0;
constexpr int kKeyDelete = 46;
constexpr int kKeyReturn = 13;
constexpr int kKeySpace = 32;
constexpr size_t kMessageBytes = 250;
constexpr size_t kTypedBytes = 250;
constexpr size_t kButtonBytes = 100;

void Fill(float x1, float y1, float x2, float y2, uint32_t c, bool outline = false)
{
    GR_Draw_Rectangle_Ext(x1, y1, x2, y2, c, c, c, c, outline);
}

// At most n bytes of a text, never cutting a character of several bytes in two.
std::string Clip(const std::string& s, size_t n)
{
    // Past this return s[n] is a valid index, the first byte that would be cut off. If it
    // continues a character, the cut moves back to that character's start: the two bytes C3 A9
    // clipped to 1 give an empty text, not a lone C3.
    if (s.size() <= n) return s;
    while (n > 0 && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

void Text(float x, float y, const std::string& text, int separation, int wrap)
{
    GR_Text_Draw_Color(x, y, text.c_str(), separation, wrap, kBlack, kBlack, kBlack, kBlack, 1.0f);
}

void RenderBackground(const MessageRect& r)
{
    WindowMessage& m = g_windowMessage;
    // The plain grey box also appears when a background is set but its draw call reports failure.
    if (m.backgroundTexture && m.backgroundTexture->DrawStretched(r.x, r.y, r.w, r.h, 0xFFFFFF, 1.0f)) return;
    Fill(r.x, r.y, r.x + r.w, r.y + r.h, kBoxGrey);
}

void RenderMessage(const MessageRect& r)
{
    const float left = r.x + 30, top = r.y + 50, width = r.w - 60;
    const std::string text = Clip(g_windowMessage.message, kMessageBytes);
    // The width is measured with the same separation and wrap as the drawing, or the centring
    // would be off. For a box at x 100 and 400 wide, the text area runs from 130 to 470; text 100
    // wide starts at 300 - 50 = 250.
    const int textW = GR_Text_Width(text.c_str(), 20, int(width));
    Text(left + width / 2 - float(textW / 2), top, text, 20, int(width));
}

// Answers whether Return finished the line.
bool TakeTypedKeys()
{
    std::string& t = g_windowMessage.getStringText;
    // Delete is handled before the characters, so when both arrive in one frame the old last
    // character goes and the new one stays.
    if (g_mac_keysDownEdge[kKeyDelete] && !t.empty()) {
        // The whole last character, though it may span several bytes.
        size_t n = t.size() - 1;
        while (n > 0 && (uint8_t(t[n]) & 0xC0) == 0x80) --n;
        t.erase(n);
    }
    // Key codes double as character codes here, so letters arrive as capitals. Several keys in one
    // frame are added in code order, not in the order they were pressed.
    for (int k = 'A'; k <= 'Z'; ++k)
        if (g_mac_keysDownEdge[k]) t += char(k);
    for (int k = '0'; k <= '9'; ++k)
        if (g_mac_keysDownEdge[k]) t += char(k);
    if (g_mac_keysDownEdge[kKeySpace]) t += ' ';
    return g_mac_keysDownEdge[kKeyReturn];
}

// The line is drawn before the keys are taken, so a typed character shows from the next frame on.
// Clipping affects only what is drawn; the stored text keeps its full length.
bool RenderGetString(const MessageRect& r)
{
    WindowMessage& m = g_windowMessage;
    const float top = r.y + r.h / 2 - 10;
    Fill(r.x + 40, top, r.x + 40 + (r.w - 80), top + 20, kFieldGrey);
    const std::string text = Clip(m.getStringText, kTypedBytes);
    Text(r.x + 50, top, text, 20, int(r.w - 100));
    if (++m.frameCounter % 3 == 0) {
        const float textW = float(GR_Text_Width(text.c_str(), 20, int(r.w - 100)));
        Fill(r.x + 50 + textW, top + 2, r.x + 52 + textW, top + 18, kBlack);
    }
    return TakeTypedKeys();
}

// Answers whether the button was hit: released over it, the mouse down at its last drawing.
bool RenderButton(MessageButton& b, const MessageRect& r)
{
    const bool down = (g_DoMouseButton & 1) != 0;
    const bool inside = g_MouseX >= r.x && g_MouseX < r.x + r.w && g_MouseY >= r.y && g_MouseY < r.y + r.h;
    // Uses the flag left by the previous drawing, so the flag may be updated only after this test.
    // A release counts in the one frame where the button is up but was still down before.
    const bool hit = !down && inside && b.bMouseWasDownOver;
    CSprite* sprite = g_windowMessage.buttonSprite;
    if (sprite) {
        int frame = inside ? (down ? 2 : 1) : 0;
        // A sprite with fewer than three frames falls back to frame 0 for the states it lacks.
        if (frame >= sprite->m_numb) frame = 0;
        sprite->DrawStretched(float(frame), r.x, r.y, r.w, r.h, 0xFFFFFF, 1.0f);
    } else {
        Fill(r.x, r.y, r.x + r.w, r.y + r.h, !inside ? kButtonOutside : down ? kButtonPressed : kButtonOver);
        Fill(r.x, r.y, r.x + r.w, r.y + r.h, kBlack, true);
    }
    const std::string text = Clip(b.text, kButtonBytes);
    const int textW = GR_Text_Width(text.c_str(), 10, int(r.w));
    Text(r.x + r.w / 2 - float(textW / 2), r.y, text, 10, int(r.w));
    b.bMouseWasDownOver = down;
    return hit;
}

bool RenderButtons(const MessageRect& box)
{
    // Empty slots are squeezed out so the rest are spaced evenly: with texts in slots 0 and 2,
    // shown holds 0, 2 and they take places 0 and 1 of 2.
    int shown[3], n = 0;
    for (int i = 0; i < 3; ++i)
        if (!g_windowMessage.button[i].text.empty()) shown[n++] = i;
    bool hit = false;
    // The |= does not short-circuit, so the remaining buttons are still drawn and their mouse
    // flags updated after one is hit.
    for (int i = 0; i < n; ++i) hit |= RenderButton(g_windowMessage.button[shown[i]], MessageButtonRect(box, i, n));
    return hit;
}

// Blocks the calling thread. The flag tested here is cleared from within the step, and the sleep
// keeps the box to at most 20 frames a second.
void RunMessageLoop(int mode)
{
    enterMessageWindowMode(mode);
    while (g_windowMessage.bIsInMessageMode) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Without a view to draw in nobody can answer; the box ends rather than hang the game.
        if (!performMessageStep()) exitMessageWindowMode();
    }
}

// Message_GetString sets only the first button, so texts left in the other two would bring back
// old buttons. Position, size, background and button sprite are kept for the next box.
void ReleaseOldMessageData()
{
    WindowMessage& m = g_windowMessage;
    m.message.clear();
    m.getStringText.clear();
    for (MessageButton& b : m.button) b.text.clear();
}

// Installed as the shell's hook while the mode is on. It answers true even for the step that ends
// the mode, and false only if no box was up.
bool ShellMessageStep()
{
    if (!g_windowMessage.bIsInMessageMode) return false;
    if (!performMessageStep()) exitMessageWindowMode();
    return true;
}

}  // namespace

// Each field falls back on its own when zero. With nothing set, an 800 by 600 view gives a box at
// 200, 150 that is 400 by 300.
MessageRect getMesageWindowRect(int renderW, int renderH)
{
    const WindowMessage& m = g_windowMessage;
    MessageRect r;
    r.x = m.positionX ? float(m.positionX) : float(renderW) / 4;
    r.y = m.positionY ? float(m.positionY) : float(renderH) / 4;
    r.w = m.width ? float(m.width) : float(renderW) / 2;
    r.h = m.height ? float(m.height) : float(renderH) / 2;
    return r;
}

// n must be at least 1, since the width without a sprite divides by it; RenderButtons calls this
// only for buttons it has counted.
MessageRect MessageButtonRect(const MessageRect& box, int i, int n)
{
    const int W = int(box.w);
    const CSprite* sprite = g_windowMessage.buttonSprite;
    const int spacing = n == 1 ? W / 4 : W / (n + 1);
    const int bw = sprite ? sprite->m_width : (W - (n + 1) * spacing) / n;
    const int bh = sprite ? sprite->m_height : 20;
    int centre;
    // Text input puts its button at three quarters of the width whatever i is, which suits the
    // single button Message_GetString sets up.
    if (g_windowMessage.messageMode == 1) centre = 3 * W / 4;
    else if (n == 1) centre = W / 2;
    else if (n == 2) centre = W / 3 * (i + 1);
    else centre = W / 4 * (i + 1);
    MessageRect r;
    r.x = box.x + float(centre) - float(bw) / 2;
    r.y = box.y + box.h - 20 - float(bh);
    r.w = float(bw);
    r.h = float(bh);
    return r;
}

void enterMessageWindowMode(int mode)
{
    g_windowMessage.messageMode = mode;
    g_windowMessage.bIsInMessageMode = true;
    Run_Paused = true;
    g_pfnShellMessageStep = ShellMessageStep;
}

// Leaves the texts in place, because Message_GetString reads the typed line after the mode has
// ended.
void exitMessageWindowMode()
{
    g_windowMessage.bIsInMessageMode = false;
    Run_Paused = false;
    g_pfnShellMessageStep = nullptr;
}

void updateRenderMessageWindow(int renderW, int renderH)
{
    WindowMessage& m = g_windowMessage;
    if (!m.bIsInMessageMode) return;
    const MessageRect box = getMesageWindowRect(renderW, renderH);
    RenderBackground(box);
    RenderMessage(box);
    // The test on the mode comes first, so the text field is neither drawn nor fed keys for a
    // plain message.
    bool finished = m.messageMode == 1 && RenderGetString(box);
    // A box with no button at all ends on Return, so it can never hold the game for good.
    bool anyButton = false;
    for (const MessageButton& b : m.button) anyButton |= !b.text.empty();
    if (!anyButton && g_mac_keysDownEdge[kKeyReturn]) finished = true;
    // Called before the outcome is tested, so the last frame still shows its buttons when Return
    // has already finished the box.
    const bool hit = RenderButtons(box);
    if (finished || hit) {
        exitMessageWindowMode();
        View_ClearKeys();
    }
}

bool performMessageStep()
{
    int w = 0, h = 0;
    // Nothing has been started when this fails, so there is nothing to close. After success, both
    // the graphics frame and the shell frame must be finished, the inner one first.
    if (!Shell_BeginOwnFrame(&w, &h)) return false;
    GR_D3D_Start_Frame();
    updateRenderMessageWindow(w, h);
    GR_D3D_Finish_Frame(true);
    Shell_EndOwnFrame();
    return true;
}

void Message_ShowMessage(const char* text, const char* but1, const char* but2, const char* but3)
{
    if (!Run_Running) {
        dbg_csol->Output("Messages are disabled whilst game is quitting (%s)\n", text ? text : "");
        return;
    }
    ReleaseOldMessageData();
    WindowMessage& m = g_windowMessage;
    m.message = text ? text : "";
    // A null or empty caption means no button. If all three are empty, Return is what closes the
    // box.
    m.button[0].text = but1 ? but1 : "";
    m.button[1].text = but2 ? but2 : "";
    m.button[2].text = but3 ? but3 : "";
    RunMessageLoop(0);
}

void Message_GetString(const char* prompt, const char* def, char* out, int size)
{
    ReleaseOldMessageData();
    WindowMessage& m = g_windowMessage;
    m.message = prompt ? prompt : "";
    m.getStringText = def ? def : "";
    m.button[0].text = "Ok";
    RunMessageLoop(1);
    dbg_csol->Output("Exiting message loop\n");
    // The player's own line, not a fixed answer: what was typed is what the caller asked for.
    if (out && size > 0) {
        // One byte is kept for the terminator, which the copy below includes: with size 5, HELLO
        // comes back as HELL plus the zero. If the box ended for want of a view, this is the text
        // as it stood, at first the default.
        const std::string answer = Clip(m.getStringText, size_t(size - 1));
        std::memcpy(out, answer.c_str(), answer.size() + 1);
    }
}

// Only the pointer is kept, and it stays in use for later boxes, so the background must outlive
// them or be replaced. Null brings back the grey box.
void Message_SetBackground(CBackground* background) { g_windowMessage.backgroundTexture = background; }
void Message_SetButtonSprite(CSprite* sprite) { g_windowMessage.buttonSprite = sprite; }

void processHighScoreChars()
{
    for (int k = 28; k <= 127; ++k) {
        if (!g_mac_keysDownEdge[k]) continue;
        // Consuming the press keeps it from being entered again by a later call, even when the
        // string is full and the character is dropped.
        g_mac_keysDownEdge[k] = false;
        int len = 0;
        while (len < IO_STRING_SIZE - 1 && IO_InputString[len]) ++len;
        // Code 46 lies inside the scanned range but erases the last character instead of being
        // added.
        if (k == kKeyDelete) {
            if (len > 0) IO_InputString[len - 1] = 0;
        } else if (len <= 1023 && len < IO_STRING_SIZE - 1) {
            IO_InputString[len] = uint32_t(k);
            IO_InputString[len + 1] = 0;
        }
    }
}

namespace {
// Remembers whether the frame really began, so that endFrameHighScore does nothing after a failed
// begin or when called twice.
bool s_highScoreFrame = false;
}

void beginFrameHighScore()
{
    int w = 0, h = 0;
    s_highScoreFrame = Shell_BeginOwnFrame(&w, &h);
    if (s_highScoreFrame) GR_D3D_Start_Frame();
}

void endFrameHighScore()
{
    if (!s_highScoreFrame) return;
    s_highScoreFrame = false;
    GR_D3D_Finish_Frame(true);
    Shell_EndOwnFrame();
}
