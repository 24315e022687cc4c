#pragma once
// The runner's error window on the desktop: a box of the desktop's own over the game's window,
// which the player closes to end the game (or to go on, where the error allows it). Without a
// display, or where no box can be shown, the text goes to standard error.
class IErrorWindow;

IErrorWindow* ShellErrorWindow();
