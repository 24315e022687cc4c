#pragma once
// The dialog panels the scripts' dialogs open: text input, yes/no, login, the message window and
// the open and save panels, over the shell host's panels. Each panel answers through the hooks
// below as the player closes it. With no one to answer (headless, or no window bound) a panel
// answers at once as if it had been closed: no text, no, cancel; a message is logged and counts
// as seen.
#include <string>
#include <vector>

struct DialogAnswerHooks {
    void (*text)(const char* text) = nullptr;  // the entered text; "" when closed
    void (*question)(bool yes) = nullptr;
    // OK: the name, "#" and the password as one text, with the name's length in bytes; cancel:
    // "" and 0.
    void (*login)(int nameLength, const char* joined) = nullptr;
    void (*messageOk)() = nullptr;
};
// Installed by the dialog queue's module row.
extern DialogAnswerHooks g_DialogAnswerHooks;

void DisplayMessageView(const char* caption, const char* prompt, const char* defaultText);
void DisplayQuestionView(const char* caption, const char* question);
void LoginDialog(const char* caption, const char* name, const char* password);
// The message window for a script's message dialog; OK answers it.
void ShowMessageWindow(const char* caption, const char* text);
// The modal message of show_message: waits until it is closed, then logs the text.
void ShowMessage(const char* caption, const char* text);

// The extensions a filter of "description|patterns|description|patterns..." allows; empty when
// it allows every file.
std::vector<std::string> ParseFilterString(const char* filter);
// The chosen path, or "" when the panel was cancelled.
std::string VXGetOpenFileName(const char* filter, const char* name, const char* folder, const char* title);
std::string VXGetSaveFileName(const char* filter, const char* name, const char* folder, const char* title);
