/*
 * Implements the dialog functions and the drawing of the highscore table. Texts are copied out of
 * the arguments, in part with the old "#" line breaks converted, and passed to the platform's
 * panels. The asynchronous ones return an id at once, while the plain message runs between the two
 * modal hooks and the file dialogs return the chosen path. Most dialogs end with IO_Clear, which
 * resets the input state.
 */
#include "runner/builtins/dialog_builtins.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "runner/builtins/dialog_queue.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/replace_hash.h"
#include "runner/core/strings.h"
#include "runner/data/hiscore.h"
#include "runner/data/sandbox.h"
#include "runner/draw/text.h"
#include "runner/instance/run_state.h"
#include "runner/platform/dialog_panels.h"
#include "runner/platform/input.h"
#include "runner/platform/main_window.h"

namespace {

// Sets both the number of rows and the division of the height in Highscore_Rows.
constexpr int kHighscorePlaces = 10;

// Texts of the older generation write a line break as "#" and a "#" as "\#".
std::string HashText(std::string text)
{
    // The replacement works in place on the string's own characters, which leaves its length
    // unchanged, so the resize cuts it at the new terminator.
    String_Replace_Hash(text.data(), g_isPelk);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string PlainText(const RValue* v)
{
    VXTextBuffer buffer;
    buffer.append(v);
    return buffer.c_str();
}

std::string ValueText(const RValue* v) { return HashText(PlainText(v)); }

const char* Caption() { return DisplayedGameName.c_str(); }

void PutId(RValue& result, int id)
{
    FREE_RValue(&result);
    result = MakeReal(id);
}

// Stands in for the blocking dialogs: it shows a notice naming the replacement and leaves the
// script's result as it was.
void Deprecated(const char* old, const char* replacement)
{
    char text[256];
    std::snprintf(text, sizeof text, "'%s' has been deprecated on this platform.\nPlease use '%s' instead.", old,
                  replacement);
    InputQuery::ShowMessageASync(Caption(), text);
    IO_Clear();
}

// The chosen file may then be read or written where it lies, and only that file.
void FileDialog(RValue& result, bool save, RValue* args, bool ext)
{
    std::string filter = VXGetString(args, 0), name = VXGetString(args, 1);
    std::string folder = ext ? VXGetString(args, 2) : "", title = ext ? VXGetString(args, 3) : "";
    std::string path = save ? VXGetSaveFileName(filter.c_str(), name.c_str(), folder.c_str(), title.c_str())
                            : VXGetOpenFileName(filter.c_str(), name.c_str(), folder.c_str(), title.c_str());
    // An empty path means no file was chosen: nothing is whitelisted, and the script gets the
    // empty string.
    if (!path.empty()) AddToWhiteList(save ? &g_pSaveWhitelist : &g_pLoadWhitelist, path.c_str(), false);
    FREE_RValue(&result);
    VXCreateString(&result, path.c_str());
    IO_Clear();
}

}  // namespace

void Highscore_Rows(int y1, int y2, const std::function<void(int, int)>& row)
{
    // Whole-number division: y1 = 100 and y2 = 300 give a step of 20, with rows at 100, 120 and so
    // on to 280. A height below 10 gives step 0 and puts all rows on one line.
    int step = (y2 - y1) / kHighscorePlaces;
    int y = y1;
    for (int place = 1; place <= kHighscorePlaces; ++place, y += step) row(place, y);
}

SModalDialogHooks g_ModalDialogHooks;

MISC_BUILTIN(F_ShowMessage)
{
    std::string text = ValueText(&args[0]);
    // Either hook may be unset. They bracket the message and nothing else, so work added between
    // them runs in the modal state.
    if (g_ModalDialogHooks.begin) g_ModalDialogHooks.begin();
    ShowMessage(Caption(), text.c_str());
    if (g_ModalDialogHooks.end) g_ModalDialogHooks.end();
    IO_Clear();
}

MISC_BUILTIN(F_ShowQuestion) { Deprecated("show_question", "show_question_async"); }

MISC_BUILTIN(F_ShowMessageAsync)
{
    std::string text = ValueText(&args[0]);
    PutId(result, InputQuery::ShowMessageASync(Caption(), text.c_str()));
    IO_Clear();
}

MISC_BUILTIN(F_ShowQuestionAsync)
{
    std::string text = ValueText(&args[0]);
    PutId(result, InputQuery::QuestionAsync(Caption(), text.c_str()));
    IO_Clear();
}

MISC_BUILTIN(F_ShowError)
{
    std::string text = VXGetString(args, 0);
    VXGetBool(args, 1);  // read, as the abort flag changes nothing: every error here is fatal
    VXErrorC(text.c_str());
}

MISC_BUILTIN(F_DrawHighscore)
{
    int x1 = VXGetInt32(args, 0), y1 = VXGetInt32(args, 1), x2 = VXGetInt32(args, 2), y2 = VXGetInt32(args, 3);
    Highscore_Rows(y1, y2, [&](int place, int y) {
        const char* name = HighScore_Name(place);
        GR_Text_Draw(float(x1), float(y), name ? name : "", -1, -1);
        char score[32];
        std::snprintf(score, sizeof score, "%d", HighScore_Value(place));
        // Right-aligns the score by taking its width from x2: at 300 a score 40 wide starts at
        // 260. Names start at x1.
        GR_Text_Draw(float(x2 - GR_Text_Width(score, -1, -1)), float(y), score, -1, -1);
    });
}

MISC_BUILTIN(F_GetInteger) { Deprecated("get_integer", "get_integer_async"); }
MISC_BUILTIN(F_GetString) { Deprecated("get_string", "get_string_async"); }

MISC_BUILTIN(F_GetStringAsync)
{
    // The prompt is passed on as written, while the default text has its "#" converted.
    std::string prompt = PlainText(&args[0]);
    std::string def = ValueText(&args[1]);
    PutId(result, InputQuery::InputAsync(Caption(), prompt.c_str(), def.c_str()));
}

MISC_BUILTIN(F_GetLoginAsync)
{
    std::string name = VXGetString(args, 0), password = VXGetString(args, 1);
    PutId(result, InputQuery::LoginASync(name.c_str(), password.c_str()));
}

MISC_BUILTIN(F_GetOpenFileName) { FileDialog(result, false, args, false); }
MISC_BUILTIN(F_GetSaveFileName) { FileDialog(result, true, args, false); }
MISC_BUILTIN(F_GetOpenFileNameExt) { FileDialog(result, false, args, true); }
MISC_BUILTIN(F_GetSaveFileNameExt) { FileDialog(result, true, args, true); }
