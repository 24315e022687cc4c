#pragma once
// The runner's error window on the desktop: a box of the desktop's own over the game's window,
// which the player closes to end the game (or to go on, where the error allows it). Without a
// display the text goes to standard error.
class IErrorWindow;

IErrorWindow* ShellErrorWindow();

// Where the desktop shows no box though a display exists, the runner draws the text in its own
// window with an OK button and waits for it; unset, the text goes to standard error.
extern void (*g_pfnShowInWindowMessage)(const char* text);
