#include "runner/builtins/gamepad_builtins.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/builtins/misc_internal.h"
#include "runner/core/console.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/strings.h"
#include "runner/data/whole_file.h"
#include "runner/platform/gamepad.h"
#include "runner/platform/gamepad_backend.h"
#include "runner/platform/gamepad_mapping.h"

namespace {

void PutReal(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

void PutText(RValue& result, const char* text)
{
    FREE_RValue(&result);
    VXCreateString(&result, text ? text : "");
}

// The slot of the first argument, null when out of range or empty.
KVGamePad* SlotArg(RValue* args, int* slot = nullptr)
{
    int s = VXGetInt32(args, 0);
    if (slot) *slot = s;
    return GamePad_Slot(s);
}

// Reading built-ins ask first; this platform always has gamepads.
bool Supported()
{
    if (GamepadSupportedM()) return true;
    GamepadReportFailureM();
    return false;
}

MISC_BUILTIN(F_GamepadIsSupported) { PutReal(result, GamepadSupportedM() ? 1 : 0); }
MISC_BUILTIN(F_GamepadGetDeviceCount) { PutReal(result, KVGamePad::msGamePadCount); }
MISC_BUILTIN(F_GamepadIsConnected)
{
    KVGamePad* pad = SlotArg(args);
    PutReal(result, pad && pad->Connected() ? 1 : 0);
}
MISC_BUILTIN(F_GamepadGetDescription)
{
    KVGamePad* pad = SlotArg(args);
    PutText(result, pad ? pad->Description() : "");
}
MISC_BUILTIN(F_GamepadGetButtonThreshold)
{
    KVGamePad* pad = SlotArg(args);
    PutReal(result, pad ? pad->m_buttonThreshold : 0);
}
MISC_BUILTIN(F_GamepadSetButtonThreshold)
{
    KVGamePad* pad = SlotArg(args);
    if (!pad) return;
    float v = VXGetFloat(args, 1);
    if (!(v >= 0 && v <= 1)) return VXError("Button threshold is outside the accepted range");
    pad->m_buttonThreshold = v;
}
MISC_BUILTIN(F_GamepadGetAxisDeadzone)
{
    KVGamePad* pad = SlotArg(args);
    PutReal(result, pad ? pad->m_axisDeadZone : 0);
}
MISC_BUILTIN(F_GamepadSetAxisDeadzone)
{
    KVGamePad* pad = SlotArg(args);
    if (!pad) return;
    float v = VXGetFloat(args, 1);
    if (!(v >= 0 && v <= 1)) return VXError("Axis dead zone is outside the accepted range");
    pad->m_axisDeadZone = v;
}

template <int (KVGamePad::*Count)() const>
MISC_BUILTIN(F_GamepadCount)
{
    KVGamePad* pad = SlotArg(args);
    PutReal(result, pad && Supported() ? (pad->*Count)() : 0);
}

template <bool (KVGamePad::*Check)(int) const>
MISC_BUILTIN(F_GamepadButtonCheck)
{
    PutReal(result, 0);
    int slot;
    KVGamePad* pad = SlotArg(args, &slot);
    if (!pad || !Supported()) return;
    PutReal(result, (pad->*Check)(TranslateGamepadButtonM(slot, VXGetInt32(args, 1))) ? 1 : 0);
}
MISC_BUILTIN(F_GamepadButtonValue)
{
    PutReal(result, 0);
    int slot;
    KVGamePad* pad = SlotArg(args, &slot);
    if (!pad || !Supported()) return;
    PutReal(result, pad->ButtonValue(TranslateGamepadButtonM(slot, VXGetInt32(args, 1))));
}
MISC_BUILTIN(F_GamepadAxisValue)
{
    PutReal(result, 0);
    int slot;
    KVGamePad* pad = SlotArg(args, &slot);
    if (!pad || !Supported()) return;
    PutReal(result, pad->AxisValue(TranslateGamepadAxisM(slot, VXGetInt32(args, 1))));
}
MISC_BUILTIN(F_GamepadHatValue)
{
    PutReal(result, 0);
    KVGamePad* pad = SlotArg(args);
    if (!pad || !Supported()) return;
    PutReal(result, pad->HatValue(VXGetInt32(args, 1)));
}
MISC_BUILTIN(F_GamepadRemoveMapping)
{
    if (KVGamePad* pad = SlotArg(args)) pad->RemoveMapping();
}
MISC_BUILTIN(F_GamepadTestMapping)
{
    if (KVGamePad* pad = SlotArg(args)) pad->AddMapping(VXGetString(args, 1));
}
MISC_BUILTIN(F_GamepadGetMapping)
{
    KVGamePad* pad = SlotArg(args);
    if (!pad) return PutText(result, "device index out of range");
    char* text = pad->GetMappingString();
    PutText(result, text ? text : "no mapping");
    delete[] text;
}
MISC_BUILTIN(F_GamepadGetGuid)
{
    KVGamePad* pad = SlotArg(args);
    if (!pad) return PutText(result, "device index out of range");
    PutText(result, pad->GetGuid() ? pad->GetGuid() : "none");
}
MISC_BUILTIN(F_GamepadSetVibration)
{
    KVGamePad* pad = SlotArg(args);
    if (pad && Supported()) pad->SetMotorSpeeds(VXGetFloat(args, 1), VXGetFloat(args, 2));
}
MISC_BUILTIN(F_GamepadAddMappingFromString)
{
    const char* line = VXGetString(args, 0);
    if (SGamepadMapping* m = SGamepadMapping::CreateFromString(line)) SGamepadMapping::AddToDatabase(m);
    else rel_csol->Output("Unable to parse mapping string - %s\n", line ? line : "");
}
MISC_BUILTIN(F_GamepadAddMappingFromFile) { PutReal(result, Gamepad_AddMappingsFromFile(VXGetString(args, 0))); }
MISC_BUILTIN(F_GamepadGetHardwareMappings) { PutText(result, SGamepadMapping::DatabaseText().c_str()); }
MISC_BUILTIN(F_GamepadSetColour)
{
    PutReal(result, 0);
    int slot;
    KVGamePad* pad = SlotArg(args, &slot);
    if (pad && Supported()) pad->SetColour(slot, (unsigned(VXGetInt32(args, 1)) & 0xFFFFFFu) | 0x1000000u);
}
MISC_BUILTIN(F_GamepadSetOption)
{
    FREE_RValue(&result);
    result = MakeBool(false);
    int slot;
    KVGamePad* pad = SlotArg(args, &slot);
    if (!pad || !Supported()) return;
    const char* name = KIND_RValue(&args[1]) == VALUE_STRING ? VXStringText(&args[1]) : nullptr;
    if (pad->SetOption(name, args[2])) result = MakeBool(true);
    else rel_csol->Output("Failed to set option '%s' for gamepad %d.\n", name ? name : "", slot);
}
MISC_BUILTIN(F_GamepadGetOption)
{
    FREE_RValue(&result);
    result = MakeUndefined();
    int slot;
    KVGamePad* pad = SlotArg(args, &slot);
    const char* name = KIND_RValue(&args[1]) == VALUE_STRING ? VXStringText(&args[1]) : nullptr;
    const SGamepadOption* o = pad && Supported() ? pad->GetOption(name) : nullptr;
    if (o) COPY_RValue(&result, &o->value);
    else rel_csol->Output("Could not get option '%s' for gamepad %d.\n", name ? name : "", slot);
}

}  // namespace

int Gamepad_AddMappingsFromFile(const char* name)
{
    if (!name || !*name) return 0;
    int length = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave::SaveFileExists(name)) bytes = LoadSave::ReadSaveFile(name, &length);
    else if (LoadSave::BundleFileExists(name)) bytes = LoadSave::ReadBundleFile(name, &length);
    if (!bytes) return 0;
    int count = SGamepadMapping::CreateFromFileAsString(bytes, length);
    std::free(bytes);
    return count;
}

void Gamepad_LoadMappingDatabase()
{
    const char* embedded = SGamepadMapping::EmbeddedText();
    SGamepadMapping::CreateFromFileAsString(reinterpret_cast<const unsigned char*>(embedded),
                                            int(std::strlen(embedded)));
    Gamepad_AddMappingsFromFile("gamecontrollerdb.txt");
    // A line that does not parse is dropped without a word, as the environment always was.
    if (const char* env = std::getenv("SDL_GAMECONTROLLERCONFIG"))
        if (SGamepadMapping* m = SGamepadMapping::CreateFromString(env)) SGamepadMapping::AddToDatabase(m);
}

void InitGamepadFunctions()
{
    Function_Add("gamepad_is_supported", F_GamepadIsSupported, 0, true);
    Function_Add("gamepad_get_device_count", F_GamepadGetDeviceCount, 0, true);
    Function_Add("gamepad_is_connected", F_GamepadIsConnected, 1, true);
    Function_Add("gamepad_get_description", F_GamepadGetDescription, 1, true);
    Function_Add("gamepad_get_button_threshold", F_GamepadGetButtonThreshold, 1, true);
    Function_Add("gamepad_set_button_threshold", F_GamepadSetButtonThreshold, 2, true);
    Function_Add("gamepad_get_axis_deadzone", F_GamepadGetAxisDeadzone, 1, true);
    Function_Add("gamepad_set_axis_deadzone", F_GamepadSetAxisDeadzone, 2, true);
    Function_Add("gamepad_button_count", F_GamepadCount<&KVGamePad::ButtonCount>, 1, true);
    Function_Add("gamepad_button_check", F_GamepadButtonCheck<&KVGamePad::ButtonDown>, 2, true);
    Function_Add("gamepad_button_check_pressed", F_GamepadButtonCheck<&KVGamePad::ButtonPressed>, 2, true);
    Function_Add("gamepad_button_check_released", F_GamepadButtonCheck<&KVGamePad::ButtonReleased>, 2, true);
    Function_Add("gamepad_button_value", F_GamepadButtonValue, 2, true);
    Function_Add("gamepad_axis_count", F_GamepadCount<&KVGamePad::AxisCount>, 1, true);
    Function_Add("gamepad_axis_value", F_GamepadAxisValue, 2, true);
    Function_Add("gamepad_hat_value", F_GamepadHatValue, 2, true);
    Function_Add("gamepad_hat_count", F_GamepadCount<&KVGamePad::HatCount>, 1, true);
    Function_Add("gamepad_remove_mapping", F_GamepadRemoveMapping, 1, true);
    Function_Add("gamepad_test_mapping", F_GamepadTestMapping, 2, true);
    Function_Add("gamepad_get_mapping", F_GamepadGetMapping, 1, true);
    Function_Add("gamepad_get_guid", F_GamepadGetGuid, 1, true);
    Function_Add("gamepad_set_vibration", F_GamepadSetVibration, 3, true);
    Function_Add("gamepad_add_hardware_mapping_from_string", F_GamepadAddMappingFromString, 1, true);
    Function_Add("gamepad_add_hardware_mapping_from_file", F_GamepadAddMappingFromFile, 1, true);
    Function_Add("gamepad_get_hardware_mappings", F_GamepadGetHardwareMappings, 0, true);
    Function_Add("gamepad_set_color", F_GamepadSetColour, 2, true);
    Function_Add("gamepad_set_colour", F_GamepadSetColour, 2, true);
    Function_Add("gamepad_set_option", F_GamepadSetOption, 3, true);
    Function_Add("gamepad_get_option", F_GamepadGetOption, 2, true);
    Gamepad_LoadMappingDatabase();
    GamepadInitM();
}
