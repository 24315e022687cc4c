#pragma once
// Registration and shut-down of the file built-ins.

void InitFileFunctions();
// The HTTP and JSON built-ins take their places among the file built-ins but live in modules
// above this one; the module table installs their registrations. Unset, they are left out.
struct SFileFunctionHooks {
    void (*registerHttp)() = nullptr;
    void (*registerJson)() = nullptr;
};
extern SFileFunctionHooks g_FileFunctionHooks;
// Writes back what scripts left open, saves a changed high-score table and frees the file
// layer's lists.
void FINALIZE_Function_File();
// Start-up of the file layer for a game file: the folder that holds it is both the working
// directory and the game's own files; saves go to the user's save folder for the game.
void Files_InitForGame(const char* gameFile);
