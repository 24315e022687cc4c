#pragma once
// The desktop's message and question boxes hold the thread that shows them until they are
// closed, so the game's own dialogs show them from a helper process: the runner's own program
// started again with the box to show, whose exit status is the answer.
#include <sys/types.h>

#include <string>

// Starts the helper; false when it cannot start. question: Yes and No buttons, else one OK.
bool PanelProcess_Start(bool question, const std::string& caption, const std::string& text, pid_t* pid);
// -1 while the box is open; 1 for yes or OK, 0 for no or closed, 2 when no box could be shown.
int PanelProcess_Poll(pid_t pid);
// Closes a box nobody will answer (the runner is ending).
void PanelProcess_Stop(pid_t pid);
// Called first by the program's entry: in the helper it shows the box and ends the process with
// the answer; otherwise it returns at once.
void PanelProcess_Main(int argc, char** argv);
