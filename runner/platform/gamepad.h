#pragma once
// The gamepad slots: one global table of pads, each with its connection state, the values of its
// buttons, axes and hats for this step and the last, the threshold and dead zone through which
// buttons are read, and its identity (description, GUID, mapping). The back end fills them once
// a step; the gamepad built-ins read them.
#include <cstdint>
#include <vector>

#include "runner/core/value.h"

struct SGamepadMapping;

// Codes a slot reads (the back end's translation gives them).
constexpr int kGamepadCodeAxisButton = 0x1000;  // a button made from an axis
constexpr int kGamepadCodeNegativeHalf = 0x2000;  // with 0x1000: the axis's negative half
constexpr int kGamepadCodeReserved = 0x4000;  // cleared from an axis-as-button code
constexpr int kGamepadCodeInvert = 0x8000;  // on an axis code: the axis inverted

constexpr int kGamepadDescriptionSize = 512;

struct SGamepadOption {
    const char* name = nullptr;  // borrowed; null marks a free record
    RValue value = MakeUndefined();
    bool initialised = false;
};

class KVGamePad {
public:
    KVGamePad();
    KVGamePad(int buttons, int axes);
    KVGamePad(int buttons, int axes, int options);
    ~KVGamePad();
    KVGamePad(const KVGamePad&) = delete;
    KVGamePad& operator=(const KVGamePad&) = delete;

    void UpdateCounts(int buttons, int axes);
    void UpdateCounts(int buttons, int axes, int hats);
    void UpdateOptionCount(int count);
    int ButtonCount() const { return m_connected ? m_buttonCount : 0; }
    int AxisCount() const { return m_connected ? m_axisCount : 0; }
    int HatCount() const { return m_connected ? m_hatCount : 0; }

    bool Connected() const { return m_connected; }
    // A change posts "gamepad discovered" or "gamepad lost" for the pad's slot; a pad that goes
    // away is cleared.
    void SetConnected(bool connected);
    void SetDeviceId(const char* text);
    const char* Description() const { return m_description; }
    void Clear();

    // The current values become the previous ones and the given arrays (null for none) the
    // current ones.
    void Update(const float* buttons, const float* axes);
    void Update(const float* buttons, const float* axes, const unsigned* hats);

    bool ButtonDown(int code) const;
    bool ButtonPressed(int code) const;
    bool ButtonReleased(int code) const;
    float ButtonValue(int code) const;
    float GetButtonValueFromAxis(int code, const float* axes) const;
    float AxisValue(int code) const;
    unsigned HatValue(int index) const;

    void AddMapping(const char* text);
    void RemoveMapping();
    void FindMappingFromGUID(const unsigned char* guid);
    // A new text of the mapping, or null without one; the caller frees it with delete[].
    char* GetMappingString() const;
    const SGamepadMapping* Mapping() const { return m_mapping; }
    void SetGuid(const char* text);
    const char* GetGuid() const { return m_guid; }

    void SetMotorSpeeds(float left, float right);
    float LeftMotor() const { return m_leftMotor; }
    float RightMotor() const { return m_rightMotor; }
    void SetColour(int index, unsigned colour);

    void InitOptionBool(const char* name, bool value);
    void InitOptionInt32(const char* name, int value);
    void InitOptionInt64(const char* name, long long value);
    void InitOptionDouble(const char* name, double value);
    void InitOptionString(const char* name, const char* value);
    SGamepadOption* SelectNextUninitializedOption(const char* name);
    const SGamepadOption* GetOption(const char* name) const;
    bool SetOption(const char* name, const RValue& value);

    float m_buttonThreshold = 0.5f;
    float m_axisDeadZone = 0.0f;

private:
    // The value code names on the current (or previous) side; false when it names nothing.
    bool CodeValue(int code, bool previous, float* v) const;
    void FreeOwnMapping();
    SGamepadOption* FreeOption();

    bool m_connected = false;
    int m_buttonCount = 0, m_axisCount = 0, m_hatCount = 0;
    std::vector<float> m_prevButtons, m_buttons, m_axes, m_prevAxes;
    std::vector<unsigned> m_hats, m_prevHats;
    SGamepadMapping* m_mapping = nullptr;
    char* m_guid = nullptr;
    float m_leftMotor = 0, m_rightMotor = 0;
    char m_description[kGamepadDescriptionSize] = {};
    std::vector<SGamepadOption> m_options;

public:
    // The slot table: an entry may be null.
    static KVGamePad** ms_ppGamePads;
    static int msGamePadCount;
};

// What a connection change tells the game (installed above this module, which queues the
// asynchronous system event); unset, changes go unannounced.
extern void (*g_pfnGamepadConnectionEvent)(int slot, bool connected);

void SetGamePadCount(int count);
void ForgetAllGamePads();
void GamePadRestart();
// The slot's pad, or null for an index out of range or an empty slot.
KVGamePad* GamePad_Slot(int slot);
