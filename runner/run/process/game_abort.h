#pragma once
// A game that an error nobody caught has ended. Wherever the error was raised (an event, a room's
// or an instance's creation code, a script run as the game starts), it goes to the uncaught-error
// handler, which settles the exit status and shows the error; the runner then unwinds to the
// phase the shell called and shuts down as after any other end of the game, without running the
// game's end events.

struct SGameAborted {
    int status;
};

// The uncaught handler's end in the runner: unwinds with the status.
[[noreturn]] void Game_Abort(int status);

// Runs one of the runner's phases. A script error that reaches it goes to the uncaught handler;
// a game the handler ended stops running, and its status becomes the process's exit code. Answers
// whether that happened.
bool Game_RunGuarded(void (*phase)());

// The running game was ended by an uncaught error.
extern bool g_GameAborted;
