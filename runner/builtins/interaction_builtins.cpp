#include "runner/builtins/interaction_builtins.h"

#include <cstring>

#include "runner/builtins/dialog_builtins.h"
#include "runner/builtins/gesture_builtins.h"
#include "runner/builtins/misc_internal.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/hiscore.h"
#include "runner/instance/run_state.h"
#include "runner/platform/input.h"
#include "runner/platform/input_view.h"

namespace {

constexpr int kNoKey = 0, kAnyKey = 1;
constexpr int kNoButton = 0, kAnyButton = -1;

using KeyQuery = bool (*)(int);
using ButtonQuery = bool (*)(int, int);

// vk_nokey: nothing held; vk_anykey: something held; other codes outside the table: never.
bool KeyRule(KeyQuery q, int k)
{
    if (k == kNoKey || k == kAnyKey) {
        bool any = false;
        for (int c = 0; c < IO_KEY_COUNT && !any; ++c) any = q(c);
        return k == kAnyKey ? any : !any;
    }
    return k > kAnyKey && k < IO_KEY_COUNT && q(k);
}

bool ButtonRule(ButtonQuery q, int b, int device)
{
    if (b == kAnyButton || b == kNoButton) {
        bool any = false;
        for (int i = 1; i <= IO_MOUSE_BUTTONS && !any; ++i) any = q(i, device);
        return b == kAnyButton ? any : !any;
    }
    return q(b, device);
}

void PutBool(RValue& result, bool on)
{
    FREE_RValue(&result);
    result = MakeReal(on ? 1.0 : 0.0);
}

MISC_BUILTIN(F_KeyboardCheck) { PutBool(result, KeyRule(IO_Key_Down, VXGetInt32(args, 0))); }
MISC_BUILTIN(F_KeyboardCheckPressed) { PutBool(result, KeyRule(IO_Key_Pressed, VXGetInt32(args, 0))); }
MISC_BUILTIN(F_KeyboardCheckReleased) { PutBool(result, KeyRule(IO_Key_Released, VXGetInt32(args, 0))); }
// This platform reads no keyboard state outside its own window.
MISC_BUILTIN(F_KeyboardCheckDirect) {}
MISC_BUILTIN(F_KeyboardNumlock) {}
MISC_BUILTIN(F_KeyboardKeyPress) { FakeKeyDown(VXGetInt32(args, 0)); }
MISC_BUILTIN(F_KeyboardKeyRelease) { FakeKeyUp(VXGetInt32(args, 0)); }
MISC_BUILTIN(F_KeyboardSetMap) { IO_Keymap_Set(VXGetInt32(args, 0), VXGetInt32(args, 1)); }
MISC_BUILTIN(F_KeyboardGetMap)
{
    FREE_RValue(&result);
    result = MakeReal(IO_Keymap_Get(VXGetInt32(args, 0)));
}
MISC_BUILTIN(F_KeyboardUnsetMap) { IO_Keymap_Clear(); }
MISC_BUILTIN(F_MouseCheckButton) { PutBool(result, ButtonRule(IO_Button_Down, VXGetInt32(args, 0), 0)); }
MISC_BUILTIN(F_MouseCheckButtonPressed) { PutBool(result, ButtonRule(IO_Button_Pressed, VXGetInt32(args, 0), 0)); }
MISC_BUILTIN(F_MouseCheckButtonReleased) { PutBool(result, ButtonRule(IO_Button_Released, VXGetInt32(args, 0), 0)); }
}  // namespace

// The device forms of the platform-service table: device argument 0, button argument 1.
MISC_BUILTIN(F_Vexo_MouseCheckButton)
{
    PutBool(result, ButtonRule(IO_Button_Down, VXGetInt32(args, 1), VXGetInt32(args, 0)));
}
MISC_BUILTIN(F_Vexo_MouseCheckButtonPressed)
{
    PutBool(result, ButtonRule(IO_Button_Pressed, VXGetInt32(args, 1), VXGetInt32(args, 0)));
}
MISC_BUILTIN(F_Vexo_MouseCheckButtonReleased)
{
    PutBool(result, ButtonRule(IO_Button_Released, VXGetInt32(args, 1), VXGetInt32(args, 0)));
}

namespace {

MISC_BUILTIN(F_MouseWheelUp) { PutBool(result, IO_Wheel_Up(0)); }
MISC_BUILTIN(F_MouseWheelDown) { PutBool(result, IO_Wheel_Down(0)); }
MISC_BUILTIN(F_KeyboardClear) { IO_Key_Clear(VXGetInt32(args, 0)); }
MISC_BUILTIN(F_MouseClear)
{
    int b = VXGetInt32(args, 0);
    if (b == kAnyButton) {
        for (int i = 1; i <= IO_MOUSE_BUTTONS; ++i) IO_Button_Clear(i, 0);
    } else {
        IO_Button_Clear(b, 0);
    }
}
MISC_BUILTIN(F_IOClear) { IO_Clear(); }
MISC_BUILTIN(F_DoNothing) {}

// The splash options: stored, read by nothing on this platform.
bool s_splashBool[9];
int s_splashWidth = 0, s_splashHeight = 0, s_splashColour = 0;
double s_splashScale = 1.0;
char* s_splashCaption = nullptr;
bool g_fDoubleClickAsMbRight = false;

template <int N>
MISC_BUILTIN(F_SplashSetBool)
{
    s_splashBool[N] = VXGetBool(args, 0);
}
MISC_BUILTIN(F_SplashSetCaption)
{
    const char* text = VXGetString(args, 0);
    delete[] s_splashCaption;
    s_splashCaption = new char[std::strlen(text) + 1];
    std::strcpy(s_splashCaption, text);
}
MISC_BUILTIN(F_SplashSetSize)
{
    s_splashWidth = VXGetInt32(args, 0);
    s_splashHeight = VXGetInt32(args, 1);
}
MISC_BUILTIN(F_SplashSetColour) { s_splashColour = VXGetInt32(args, 0); }
MISC_BUILTIN(F_SplashSetScale) { s_splashScale = VXGetReal(args, 0); }
// The splash hooks show nothing here and report success; the input the splash would have
// swallowed is cleared all the same.
MISC_BUILTIN(F_SplashShow) { IO_Clear(); }
MISC_BUILTIN(F_ShowFull)
{
    s_splashBool[0] = VXGetBool(args, 1);
    s_splashBool[5] = !s_splashBool[0];
    if (argc == 4) s_splashColour = VXGetInt32(args, 2);
    IO_Clear();
}
MISC_BUILTIN(F_ShowInfo)
{
    dbg_csol->Output("show_info(str) not supported\n");
    IO_Clear();
}
MISC_BUILTIN(F_LoadInfo)
{
    dbg_csol->Output("load_info(str) not supported\n");
    FREE_RValue(&result);
    result = MakeReal(0);
}
MISC_BUILTIN(F_HighscoreClear) { HighScore_Clear(); }
MISC_BUILTIN(F_HighscoreAdd) { HighScore_Add(VXGetString(args, 0), VXGetInt32(args, 1)); }
MISC_BUILTIN(F_HighscoreValue)
{
    FREE_RValue(&result);
    result = MakeReal(HighScore_Value(VXGetInt32(args, 0)));
}
MISC_BUILTIN(F_HighscoreName)
{
    const char* name = HighScore_Name(VXGetInt32(args, 0));
    FREE_RValue(&result);
    VXCreateString(&result, name ? name : "");
}
MISC_BUILTIN(F_DoubleClick) { g_fDoubleClickAsMbRight = VXGetBool(args, 0); }
MISC_BUILTIN(F_IAP_Deprecated)
{
    rel_csol->Output(
        "IAP routine has been deprecated. Please see Helpdesk for more details. "
        "https://help.korvane.example/in-app-purchases \n");
}

}  // namespace

bool VXKVL_keyboard_check(int key) { return KeyRule(IO_Key_Down, key); }
bool VXKVL_keyboard_check_direct(int) { return false; }

void InitInteractionFunctions()
{
    Function_Add("splash_set_caption", F_SplashSetCaption, 1, false);
    Function_Add("splash_set_fullscreen", F_SplashSetBool<0>, 1, false);
    Function_Add("splash_set_border", F_SplashSetBool<1>, 1, false);
    Function_Add("splash_set_size", F_SplashSetSize, 2, false);
    Function_Add("splash_set_adapt", F_SplashSetBool<2>, 1, false);
    Function_Add("splash_set_top", F_SplashSetBool<3>, 1, false);
    Function_Add("splash_set_color", F_SplashSetColour, 1, false);
    Function_Add("splash_set_main", F_SplashSetBool<5>, 1, false);
    Function_Add("splash_set_scale", F_SplashSetScale, 1, false);
    Function_Add("splash_set_cursor", F_SplashSetBool<4>, 1, false);
    Function_Add("splash_set_interrupt", F_SplashSetBool<6>, 1, false);
    Function_Add("splash_set_stop_key", F_SplashSetBool<7>, 1, false);
    Function_Add("splash_set_stop_mouse", F_SplashSetBool<8>, 1, false);
    Function_Add("splash_show_video", F_SplashShow, 2, false);
    Function_Add("splash_show_image", F_SplashShow, 2, false);
    Function_Add("splash_show_text", F_SplashShow, 2, false);
    Function_Add("show_image", F_ShowFull, 3, false);
    Function_Add("show_video", F_ShowFull, 3, false);
    Function_Add("show_text", F_ShowFull, 4, false);
    Function_Add("show_message", F_ShowMessage, 1, false);
    Function_Add("show_question", F_ShowQuestion, 1, false);
    Function_Add("show_message_async", F_ShowMessageAsync, 1, false);
    Function_Add("show_question_async", F_ShowQuestionAsync, 1, false);
    Function_Add("show_error", F_ShowError, 2, false);
    Function_Add("show_info", F_ShowInfo, 0, false);
    Function_Add("load_info", F_LoadInfo, 1, false);
    Function_Add("highscore_clear", F_HighscoreClear, 0, false);
    Function_Add("highscore_add", F_HighscoreAdd, 2, false);
    Function_Add("highscore_value", F_HighscoreValue, 1, false);
    Function_Add("highscore_name", F_HighscoreName, 1, false);
    Function_Add("draw_highscore", F_DrawHighscore, 4, false);
    Function_Add("get_integer", F_GetInteger, 2, false);
    Function_Add("get_integer_async", F_GetStringAsync, 2, false);
    Function_Add("get_string", F_GetString, 2, false);
    Function_Add("get_string_async", F_GetStringAsync, 2, false);
    Function_Add("get_login_async", F_GetLoginAsync, 2, false);
    Function_Add("get_open_filename", F_GetOpenFileName, 2, false);
    Function_Add("get_save_filename", F_GetSaveFileName, 2, false);
    Function_Add("get_open_filename_ext", F_GetOpenFileNameExt, 4, false);
    Function_Add("get_save_filename_ext", F_GetSaveFileNameExt, 4, false);
    Function_Add("keyboard_get_numlock", F_KeyboardNumlock, 0, false);
    Function_Add("keyboard_set_numlock", F_KeyboardNumlock, 1, false);
    Function_Add("keyboard_key_press", F_KeyboardKeyPress, 1, false);
    Function_Add("keyboard_key_release", F_KeyboardKeyRelease, 1, false);
    Function_Add("keyboard_set_map", F_KeyboardSetMap, 2, false);
    Function_Add("keyboard_get_map", F_KeyboardGetMap, 1, false);
    Function_Add("keyboard_unset_map", F_KeyboardUnsetMap, 0, false);
    Function_Add("keyboard_check", F_KeyboardCheck, 1, false);
    Function_Add("keyboard_check_pressed", F_KeyboardCheckPressed, 1, false);
    Function_Add("keyboard_check_released", F_KeyboardCheckReleased, 1, false);
    Function_Add("keyboard_check_direct", F_KeyboardCheckDirect, 1, false);
    Function_Add("mouse_check_button", F_MouseCheckButton, 1, false);
    Function_Add("mouse_check_button_pressed", F_MouseCheckButtonPressed, 1, false);
    Function_Add("mouse_check_button_released", F_MouseCheckButtonReleased, 1, false);
    Function_Add("mouse_wheel_up", F_MouseWheelUp, 0, false);
    Function_Add("mouse_wheel_down", F_MouseWheelDown, 0, false);
    if (g_isPelk) {
        // A desktop has its own keyboard: there is no on-screen one to show.
        Function_Add("keyboard_virtual_show", F_DoNothing, 4, false);
        Function_Add("keyboard_virtual_hide", F_DoNothing, 0, false);
        Function_Add("keyboard_virtual_status", F_DoNothing, 0, false);
        Function_Add("keyboard_virtual_height", F_DoNothing, 0, false);
    }
    Function_Add("keyboard_clear", F_KeyboardClear, 1, false);
    Function_Add("mouse_clear", F_MouseClear, 1, false);
    Function_Add("io_clear", F_IOClear, 0, false);
    Function_Add("device_mouse_dbclick_enable", F_DoubleClick, 1, false);
    Function_Add("browser_input_capture", F_DoNothing, 1, false);
    if (g_isPelk) AddGestureFunctions();
}

void InitIAPFunctions()
{
    Function_Add("iap_activate", F_IAP_Deprecated, 1, false);
    Function_Add("iap_status", F_IAP_Deprecated, 0, false);
    Function_Add("iap_acquire", F_IAP_Deprecated, 2, false);
    Function_Add("iap_consume", F_IAP_Deprecated, 1, false);
    Function_Add("iap_enumerate_products", F_IAP_Deprecated, 1, false);
    Function_Add("iap_restore_all", F_IAP_Deprecated, 0, false);
    Function_Add("iap_product_details", F_IAP_Deprecated, 2, false);
    Function_Add("iap_purchase_details", F_IAP_Deprecated, 2, false);
}
