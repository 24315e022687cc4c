#pragma once
// The message, question, text-input, login and file dialogs of the interaction built-ins, and the
// high-score table's drawing; registered by InitInteractionFunctions in its order.
#include <functional>

#include "runner/builtins/misc_internal.h"

// Around a modal message box, which holds the main thread: the debugger link serves from a thread
// of its own meanwhile. Installed by the debugger's row; unset, nothing happens.
struct SModalDialogHooks {
    void (*begin)() = nullptr;
    void (*end)() = nullptr;
};
extern SModalDialogHooks g_ModalDialogHooks;

MISC_BUILTIN(F_ShowMessage);
MISC_BUILTIN(F_ShowQuestion);
MISC_BUILTIN(F_ShowMessageAsync);
MISC_BUILTIN(F_ShowQuestionAsync);
MISC_BUILTIN(F_ShowError);
MISC_BUILTIN(F_DrawHighscore);
MISC_BUILTIN(F_GetInteger);
MISC_BUILTIN(F_GetString);
MISC_BUILTIN(F_GetStringAsync);
MISC_BUILTIN(F_GetLoginAsync);
MISC_BUILTIN(F_GetOpenFileName);
MISC_BUILTIN(F_GetSaveFileName);
MISC_BUILTIN(F_GetOpenFileNameExt);
MISC_BUILTIN(F_GetSaveFileNameExt);

// The rows of the high-score table between y1 and y2: place, top edge.
void Highscore_Rows(int y1, int y2, const std::function<void(int place, int y)>& row);
