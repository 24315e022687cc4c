#pragma once
// The in-window message mode: a message, or a line of text to type, with up to three buttons,
// drawn by the runner's own graphics into the game's view while the caller waits. It stands in
// for the desktop's message box where none can be shown.
#include <string>

class CBackground;
class CSprite;

struct MessageButton {
    bool bMouseWasDownOver = false;  // the mouse button was down at this button's last drawing
    std::string text;  // empty: no button
};

struct WindowMessage {
    bool bIsInMessageMode = false;
    int messageMode = 0;  // 0 message, 1 text input
    int positionX = 0, positionY = 0;  // 0: the default
    int width = 0, height = 0;  // 0: the default
    CBackground* backgroundTexture = nullptr;
    std::string message;
    std::string getStringText;
    CSprite* buttonSprite = nullptr;
    MessageButton button[3];
    int nButtonHit = 0;
    int frameCounter = 0;  // the caret shows on every third frame
};

extern WindowMessage g_windowMessage;

struct MessageRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// The box in render coordinates for a view of the given render size.
MessageRect getMesageWindowRect(int renderW, int renderH);
// The i-th shown button (counting from 0) of n shown buttons in the box.
MessageRect MessageButtonRect(const MessageRect& box, int i, int n);

// Each answers after the player has pressed a button (or Return in the text line). Without a
// running game the message is logged and nothing shown.
void Message_ShowMessage(const char* text, const char* but1, const char* but2, const char* but3);
// The typed text (the default to begin with) goes into out, at most size - 1 bytes.
void Message_GetString(const char* prompt, const char* def, char* out, int size);
void Message_SetBackground(CBackground* background);
void Message_SetButtonSprite(CSprite* sprite);

void enterMessageWindowMode(int mode);
void exitMessageWindowMode();
// Draws one frame of the box and takes in its keys and mouse; ends the mode when a button was
// hit or the typed line finished.
void updateRenderMessageWindow(int renderW, int renderH);
// One whole frame of the mode through the shell's view; false when there is no view to draw in.
bool performMessageStep();

// The runner's typed string takes the fresh presses from 28 to 127.
void processHighScoreChars();
void beginFrameHighScore();
void endFrameHighScore();
