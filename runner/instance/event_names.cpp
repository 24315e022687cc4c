// Readable event names for error reports and debugging.
#include <cstdio>

#include "runner/instance/event.h"
#include "runner/instance/object.h"

namespace {

// The long, short and error event names are all written into this one buffer, so each call
// overwrites the text the last one returned. A caller that needs two names at once must copy the
// first. The caller never frees the pointer.
char s_eventName[512];
// Kept apart from s_eventName because the event functions format KeyToStr's result into that
// buffer, and snprintf must not read from the buffer it is writing.
char s_keyName[64];

const char* const kUnknown = "<unknown>";

// Maps a mouse subtype to a name by ranges: 0 to 11 and 50 to 58 index tables, the joystick ranges
// are computed, and the gaps between them (12 to 15, 20, 59 and so on) give kUnknown. Joystick
// names are built in a static buffer that the next joystick lookup overwrites; the others are
// literals that stay valid.
const char* MouseName(int s)
{
    static const char* const kFirst[] = {"Left Button",    "Right Button",    "Middle Button",  "No Button",
                                         "Left Pressed",   "Right Pressed",   "Middle Pressed", "Left Released",
                                         "Right Released", "Middle Released", "Mouse Enter",    "Mouse Leave"};
    static const char* const kJoy[] = {"Left", "Right", "Up", "Down"};
    static const char* const kGlob[] = {"Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
                                        "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
                                        "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
    static char s_joy[64];
    if (s >= 0 && s <= 11) return kFirst[s];
    for (int j = 0; j < 2; ++j) {
        // The two joysticks have the same layout 15 apart, with bases 16 and 31. Subtype 33 is
        // base 31 plus 2, which gives "Joystick 2 Up".
        int base = 16 + 15 * j;
        if (s >= base && s <= base + 3) {
            std::snprintf(s_joy, sizeof s_joy, "Joystick %d %s", j + 1, kJoy[s - base]);
            return s_joy;
        }
        // Buttons start five above the base, after the four directions and one unused number. They
        // are shown counting from 1: subtype 21 gives 21 - 16 - 4 = 1, and 28 gives button 8.
        if (s >= base + 5 && s <= base + 12) {
            std::snprintf(s_joy, sizeof s_joy, "Joystick %d Button %d", j + 1, s - base - 4);
            return s_joy;
        }
    }
    if (s >= 50 && s <= 58) return kGlob[s - 50];
    if (s == 60) return "Mouse Wheel Up";
    if (s == 61) return "Mouse Wheel Down";
    return kUnknown;
}

// Covers the subtypes of ev_other up to 58; from 60 on they belong to AsyncName. Numbered names
// are shown counting from 0, so 10 is "User Defined 0" and 25 is "User Defined 15". Those names
// share one static buffer, which the next numbered lookup overwrites.
const char* OtherName(int s)
{
    static const char* const kFirst[] = {"Outside Room", "Intersect Boundary", "Game Start",    "Game End",
                                         "Room Start",   "Room End",           "No More Lives", "Animation End",
                                         "End Of Path",  "No More Health"};
    static char s_other[64];
    if (s >= 0 && s <= 9) return kFirst[s];
    if (s >= 10 && s <= 25) {
        std::snprintf(s_other, sizeof s_other, "User Defined %d", s - 10);
        return s_other;
    }
    if (s == 30) return "Close Button";
    // Eight views, 0 to 7: subtype 43 gives "Outside View 3". The boundary range below works the
    // same way from 50, and 58 just after it is a separate event, not a ninth view.
    if (s >= 40 && s <= 47) {
        std::snprintf(s_other, sizeof s_other, "Outside View %d", s - 40);
        return s_other;
    }
    if (s >= 50 && s <= 57) {
        std::snprintf(s_other, sizeof s_other, "Boundary View %d", s - 50);
        return s_other;
    }
    if (s == 58) return "Animation Update";
    return kUnknown;
}

// Asynchronous events are numbered from 60, so the table is indexed by s - 60: 62 gives "HTTP" and
// 75 the last entry. The kUnknown entries hold the places of 64 and 65; removing them would shift
// every later name.
const char* AsyncName(int s)
{
    static const char* const kNames[] = {
        "Image Loaded", "Sound Loaded",    "HTTP",           "Dialog",      kUnknown, kUnknown,
        "IAP",          "Cloud",           "Networking",     "Steam",       "Social", "Push",
        "Save-Load",    "Audio Recording", "Audio Playback", "System Event"};
    if (s >= 60 && s <= 75) return kNames[s - 60];
    return kUnknown;
}

}  // namespace

// Names a key code in two stages: the switch picks keys with a fixed name, then the ranges build
// the rest. The result is in s_keyName and lasts until the next call.
const char* KeyToStr(int key)
{
    const char* fixed = nullptr;
    switch (key) {
    case 0:
        fixed = "<no key>";
        break;
    case 1:
        fixed = "<any key>";
        break;
    case 8:
        fixed = "<Backspace>";
        break;
    case 9:
        fixed = "<Tab>";
        break;
    case 13:
        fixed = "<Enter>";
        break;
    case 16:
        fixed = "<Shift>";
        break;
    case 17:
        fixed = "<Ctrl>";
        break;
    case 18:
        fixed = "<Alt>";
        break;
    case 27:
        fixed = "<Escape>";
        break;
    case 32:
        fixed = "<Space>";
        break;
    case 33:
        fixed = "<Page Up>";
        break;
    case 34:
        fixed = "<Page Down>";
        break;
    case 35:
        fixed = "<End>";
        break;
    case 36:
        fixed = "<Home>";
        break;
    case 37:
        fixed = "<Left>";
        break;
    case 38:
        fixed = "<Up>";
        break;
    case 39:
        fixed = "<Right>";
        break;
    case 40:
        fixed = "<Down>";
        break;
    case 45:
        fixed = "<Insert>";
        break;
    case 46:
        fixed = "<Delete>";
        break;
    case 106:
        fixed = "Keypad *";
        break;
    case 107:
        fixed = "Keypad +";
        break;
    case 109:
        fixed = "Keypad -";
        break;
    case 110:
        fixed = "Keypad .";
        break;
    case 111:
        fixed = "Keypad /";
        break;
    default:
        break;
    }
    // Digits and capital letters have key codes equal to their ASCII characters, so %c prints them
    // directly: 65 gives "A-key". The other ranges subtract an offset: 101 gives "Keypad-5" and
    // 116 gives "F5". A code in no range, such as 108, ends as kUnknown.
    if (fixed) std::snprintf(s_keyName, sizeof s_keyName, "%s", fixed);
    else if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90))
        std::snprintf(s_keyName, sizeof s_keyName, "%c-key", key);
    else if (key >= 96 && key <= 105) std::snprintf(s_keyName, sizeof s_keyName, "Keypad-%d", key - 96);
    else if (key >= 112 && key <= 123) std::snprintf(s_keyName, sizeof s_keyName, "F%d", key - 111);
    else std::snprintf(s_keyName, sizeof s_keyName, "%s", kUnknown);
    return s_keyName;
}

const char* MouseToStr(int subtype) { return MouseName(subtype); }
const char* OtherToStr(int subtype) { return OtherName(subtype); }
const char* WebToStr(int subtype) { return AsyncName(subtype); }

// Gives a prefix for "Step" in the short name, so a begin step reads "BeginStep". Any other
// subtype yields an empty string, not null, which leaves plain "Step" and is valid for %s.
const char* StepToStr(int subtype)
{
    if (subtype == ev_step_begin) return "Begin";
    if (subtype == ev_step_end) return "End";
    return "";
}

// Builds the long name; what the subtype means depends on the type: an alarm number, a key code, a
// mouse subtype and so on. A type without a case gives "<Unknown Event>", so the result is never
// null.
const char* Get_Event_Name(int type, int subtype)
{
    char* b = s_eventName;
    const size_t n = sizeof s_eventName;
    switch (type) {
    case ev_create:
        std::snprintf(b, n, "Create Event");
        break;
    case ev_destroy:
        std::snprintf(b, n, "Destroy Event");
        break;
    case ev_alarm:
        std::snprintf(b, n, "Alarm Event for alarm %d", subtype);
        break;
    case ev_step:
        std::snprintf(b, n, " Step Event%d", subtype);
        break;
    case ev_collision:
        std::snprintf(b, n, " Step Event%s", Object_Name(subtype));
        break;
    case ev_keyboard:
        std::snprintf(b, n, "%s%s%s", "Keyboard Event for ", KeyToStr(subtype), " Key");
        break;
    case ev_keypress:
        std::snprintf(b, n, "%s%s%s", "Key Press Event for ", KeyToStr(subtype), " Key");
        break;
    case ev_keyrelease:
        std::snprintf(b, n, "%s%s%s", "Key Release Event for ", KeyToStr(subtype), " Key");
        break;
    case ev_mouse:
        std::snprintf(b, n, "%s%s", "Mouse Event for ", MouseName(subtype));
        break;
    case ev_other:
        // One event type carries both families, and the subtype picks the lookup: 58 goes to
        // OtherName, 62 to AsyncName. The short name splits at the same number, so the two must
        // change together.
        if (subtype > 59) std::snprintf(b, n, "Async Event: %s", AsyncName(subtype));
        else std::snprintf(b, n, "%s%s", "Other Event: ", OtherName(subtype));
        break;
    case ev_draw:
        std::snprintf(b, n, "Draw Event");
        break;
    case ev_pre_create:
        std::snprintf(b, n, "PreCreate Event");
        break;
    default:
        std::snprintf(b, n, "<Unknown Event>");
        break;
    }
    return b;
}

// Handles clean-up before delegating, since Get_Event_Name would return its default text for it.
// Both paths write s_eventName, so the result lasts just as long either way.
const char* Error_Event_Name(int type, int subtype)
{
    // The readable names leave the clean-up event unnamed; an error's heading must say where it
    // was raised, and clean-up is where a game's last code runs.
    if (type == ev_cleanup) {
        std::snprintf(s_eventName, sizeof s_eventName, "CleanUp Event");
        return s_eventName;
    }
    return Get_Event_Name(type, subtype);
}

// Shares its buffer with Get_Event_Name, so the long and short names of an event cannot both be
// held without a copy.
const char* Get_Event_Name_Short(int type, int subtype)
{
    char* b = s_eventName;
    const size_t n = sizeof s_eventName;
    switch (type) {
    case ev_create:
        std::snprintf(b, n, "Create");
        break;
    case ev_destroy:
        std::snprintf(b, n, "Destroy");
        break;
    case ev_alarm:
        std::snprintf(b, n, "Alarm %d", subtype);
        break;
    case ev_step:
        std::snprintf(b, n, "%sStep", StepToStr(subtype));
        break;
    // The subtype is handed to Object_Name as an object index, and that name alone is the short
    // name, with no word for the collision.
    case ev_collision:
        std::snprintf(b, n, "%s", Object_Name(subtype));
        break;
    case ev_keyboard:
        std::snprintf(b, n, "%s", KeyToStr(subtype));
        break;
    case ev_mouse:
        std::snprintf(b, n, "%s", MouseName(subtype));
        break;
    case ev_other:
        std::snprintf(b, n, "%s", subtype > 59 ? AsyncName(subtype) : OtherName(subtype));
        break;
    case ev_draw:
        std::snprintf(b, n, "Draw");
        break;
    // The prefix is what tells a press or a release from the held-key event, which shows the bare
    // key name: "press F5" against "F5".
    case ev_keypress:
        std::snprintf(b, n, "press %s", KeyToStr(subtype));
        break;
    case ev_keyrelease:
        std::snprintf(b, n, "release %s", KeyToStr(subtype));
        break;
    case ev_pre_create:
        std::snprintf(b, n, "PreCreate");
        break;
    default:
        std::snprintf(b, n, "<Unknown Event>");
        break;
    }
    return b;
}
