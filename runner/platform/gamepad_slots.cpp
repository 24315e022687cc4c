/*
 * Holds the state of game pads in a table of slots and answers what a button, axis or hat code
 * reads on them. Update moves the current readings into the previous ones before taking new
 * values, and the pressed and released tests compare those two sets. Codes carry flag bits, so a
 * button code can read half an axis and an axis code can read a button. SetConnected reports
 * changes through a callback and empties a pad that goes away. Options are named values that take
 * up a fixed number of slots, set by UpdateOptionCount before the InitOption calls fill them.
 */
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/strings.h"
#include "runner/platform/gamepad.h"
#include "runner/platform/gamepad_mapping.h"

// The index in this table is the slot number that callers and the connection callback use. A null
// entry is an empty slot, so loops over the table must test each pointer.
KVGamePad** KVGamePad::ms_ppGamePads = nullptr;
int KVGamePad::msGamePadCount = 0;
// May stay null, in which case connection changes are simply not reported.
void (*g_pfnGamepadConnectionEvent)(int slot, bool connected) = nullptr;

namespace {

// A negative count gives an empty vector. Growing keeps the old readings and starts the new ones
// at zero.
void Resize(std::vector<float>& v, int n) { v.resize(size_t(std::max(n, 0)), 0.0f); }
void Resize(std::vector<unsigned>& v, int n) { v.resize(size_t(std::max(n, 0)), 0u); }

// Gives -1 for a pad that is not in the table, and Announce passes that on as the slot. A pad has
// to be placed in the table before SetConnected if the callback is to get a real slot number.
int SlotOf(const KVGamePad* pad)
{
    for (int i = 0; i < KVGamePad::msGamePadCount; ++i)
        if (KVGamePad::ms_ppGamePads[i] == pad) return i;
    return -1;
}

void Announce(const KVGamePad* pad, bool connected)
{
    if (g_pfnGamepadConnectionEvent) g_pfnGamepadConnectionEvent(SlotOf(pad), connected);
}

}  // namespace

KVGamePad::KVGamePad() = default;

KVGamePad::KVGamePad(int buttons, int axes) { UpdateCounts(buttons, axes); }

KVGamePad::KVGamePad(int buttons, int axes, int options) : KVGamePad(buttons, axes) { UpdateOptionCount(options); }

KVGamePad::~KVGamePad()
{
    FreeOwnMapping();
    delete[] m_guid;
    for (SGamepadOption& o : m_options) FREE_RValue(&o.value);
}

void KVGamePad::UpdateCounts(int buttons, int axes)
{
    // Current and previous vectors change size together, because CodeValue checks an index once
    // against the count and then uses it on either of them.
    if (buttons != m_buttonCount) {
        Resize(m_buttons, buttons);
        Resize(m_prevButtons, buttons);
    }
    if (axes != m_axisCount) {
        Resize(m_axes, axes);
        Resize(m_prevAxes, axes);
    }
    m_buttonCount = std::max(buttons, 0);
    m_axisCount = std::max(axes, 0);
}

void KVGamePad::UpdateCounts(int buttons, int axes, int hats)
{
    UpdateCounts(buttons, axes);
    if (hats != m_hatCount) {
        Resize(m_hats, hats);
        Resize(m_prevHats, hats);
    }
    m_hatCount = std::max(hats, 0);
}

void KVGamePad::UpdateOptionCount(int count)
{
    count = std::max(count, 0);
    if (size_t(count) == m_options.size()) return;
    // Values in the slots about to be cut are released first, while they can still be reached.
    for (size_t i = size_t(count); i < m_options.size(); ++i) FREE_RValue(&m_options[i].value);
    m_options.resize(size_t(count));
}

void KVGamePad::SetConnected(bool connected)
{
    bool was = m_connected;
    m_connected = connected;
    // The callback runs on a change only, with the new state already stored but before Clear, so
    // on a disconnect it can still read the last values and options.
    if (was != connected) Announce(this, connected);
    if (!connected) Clear();
}

void KVGamePad::SetDeviceId(const char* text)
{
    if (!text || std::strncmp(text, m_description, kGamepadDescriptionSize - 1) == 0) return;
    std::strncpy(m_description, text, kGamepadDescriptionSize - 1);
    // strncpy writes no terminator when the text fills the whole length, so the last byte is set
    // by hand.
    m_description[kGamepadDescriptionSize - 1] = '\0';
}

// Zeroes both current and previous readings, so a button held at the time gives no release
// afterwards. Options lose their names too, which makes their slots free for the InitOption calls
// again. Counts, mapping and guid stay.
void KVGamePad::Clear()
{
    std::fill(m_buttons.begin(), m_buttons.end(), 0.0f);
    std::fill(m_prevButtons.begin(), m_prevButtons.end(), 0.0f);
    std::fill(m_axes.begin(), m_axes.end(), 0.0f);
    std::fill(m_prevAxes.begin(), m_prevAxes.end(), 0.0f);
    std::fill(m_hats.begin(), m_hats.end(), 0u);
    std::fill(m_prevHats.begin(), m_prevHats.end(), 0u);
    for (SGamepadOption& o : m_options) {
        o.name = nullptr;
        o.initialised = false;
        FREE_RValue(&o.value);
        o.value = MakeUndefined();
    }
}

void KVGamePad::Update(const float* buttons, const float* axes)
{
    // The shift happens even when a null array is passed. The readings then repeat, previous
    // equals current, and no press or release is seen. Calling this twice in a step would lose the
    // edges of the first call.
    m_prevButtons = m_buttons;
    m_prevAxes = m_axes;
    // The caller's array must hold at least m_buttonCount values, as no length is passed along.
    if (buttons) std::copy(buttons, buttons + m_buttonCount, m_buttons.begin());
    if (axes) std::copy(axes, axes + m_axisCount, m_axes.begin());
}

void KVGamePad::Update(const float* buttons, const float* axes, const unsigned* hats)
{
    Update(buttons, axes);
    m_prevHats = m_hats;
    if (hats) std::copy(hats, hats + m_hatCount, m_hats.begin());
}

float KVGamePad::GetButtonValueFromAxis(int code, const float* axes) const
{
    int axis = code & ~(kGamepadCodeAxisButton | kGamepadCodeNegativeHalf | kGamepadCodeReserved);
    if (axis < 0 || axis >= m_axisCount || !axes) return 0.0f;
    float a = axes[axis], d = m_axisDeadZone;
    // With a dead zone of 0.2, an axis at -0.5 gives 0.5 here and one at -0.1 gives 0. The result
    // is positive, so it can be compared with the button threshold.
    if (code & kGamepadCodeNegativeHalf) return a < -d ? std::fabs(a) : 0.0f;
    // The positive half is taken from minus the dead zone up, as the pads always read it.
    return a > -d ? a : 0.0f;
}

// Resolves a button code to a reading, current or previous. It returns false for a negative code
// or an index past the pad's counts, with the value left at 0, so the callers can tell a missing
// button from one at rest.
bool KVGamePad::CodeValue(int code, bool previous, float* v) const
{
    *v = 0.0f;
    if (code < 0) return false;
    if (code & kGamepadCodeAxisButton) {
        int axis = code & ~(kGamepadCodeAxisButton | kGamepadCodeNegativeHalf | kGamepadCodeReserved);
        if (axis >= m_axisCount) return false;
        *v = GetButtonValueFromAxis(code, previous ? m_prevAxes.data() : m_axes.data());
        return true;
    }
    if (code >= m_buttonCount) return false;
    *v = previous ? m_prevButtons[size_t(code)] : m_buttons[size_t(code)];
    return true;
}

bool KVGamePad::ButtonDown(int code) const
{
    float now;
    return CodeValue(code, false, &now) && now >= m_buttonThreshold;
}

// True for the one update in which the value crosses the threshold upwards. With a threshold of
// 0.5, going from 0.2 to 0.7 is a press, and staying at 0.7 on the next update is not.
bool KVGamePad::ButtonPressed(int code) const
{
    float now, before;
    return CodeValue(code, false, &now) && CodeValue(code, true, &before) && now >= m_buttonThreshold &&
           before < m_buttonThreshold;
}

bool KVGamePad::ButtonReleased(int code) const
{
    float now, before;
    return CodeValue(code, false, &now) && CodeValue(code, true, &before) && now < m_buttonThreshold &&
           before >= m_buttonThreshold;
}

float KVGamePad::ButtonValue(int code) const
{
    float now;
    return CodeValue(code, false, &now) ? now : 0.0f;
}

float KVGamePad::AxisValue(int code) const
{
    if (code < 0) return 0.0f;
    // An axis code with this flag reads a button's value as it is, with neither dead zone nor
    // inversion.
    if (code & kGamepadCodeAxisButton) {
        int button = code & ~kGamepadCodeAxisButton;
        return button < m_buttonCount ? m_buttons[size_t(button)] : 0.0f;
    }
    int index = code & ~kGamepadCodeInvert;
    if (index >= m_axisCount) return 0.0f;
    float a = m_axes[size_t(index)], d = m_axisDeadZone, r = a;
    if (d > 0) {
        if (std::fabs(a) < d) {
            r = 0.0f;
        } else {
            float s = a >= 0 ? 1.0f : -1.0f;
            // What lies beyond the dead zone is stretched back to the full range, so the value
            // starts from 0 at the edge: with a dead zone of 0.2, 0.6 gives (0.6 - 0.2) / 0.8 =
            // 0.5. A dead zone of 1 or more would divide by zero or less, so it yields the bare
            // sign.
            r = d >= 1 ? s : s * (std::fabs(a) - d) / (1 - d);
        }
    }
    return (code & kGamepadCodeInvert) ? -r : r;
}

unsigned KVGamePad::HatValue(int index) const { return index >= 0 && index < m_hatCount ? m_hats[size_t(index)] : 0u; }

void KVGamePad::FreeOwnMapping()
{
    // A mapping from the database is shared and must outlive the pad. One that is not in the
    // database belongs to this pad and is deleted with it or when replaced.
    if (m_mapping && !m_mapping->inDatabase) delete m_mapping;
    m_mapping = nullptr;
}

void KVGamePad::AddMapping(const char* text)
{
    FreeOwnMapping();
    m_mapping = SGamepadMapping::CreateFromString(text);
}

void KVGamePad::RemoveMapping() { FreeOwnMapping(); }

// The old mapping goes even when guid is null, but the stored guid text is then left as it was.
void KVGamePad::FindMappingFromGUID(const unsigned char* guid)
{
    FreeOwnMapping();
    if (!guid) return;
    // SetGuid copies the text, so the temporary string may end with this statement.
    SetGuid(GamepadGuidText(guid).c_str());
    m_mapping = SGamepadMapping::FindFromGUID(guid);
}

char* KVGamePad::GetMappingString() const { return m_mapping ? m_mapping->ToString() : nullptr; }

void KVGamePad::SetGuid(const char* text)
{
    delete[] m_guid;
    m_guid = nullptr;
    if (!text) return;
    size_t n = std::strlen(text);
    m_guid = new char[n + 1];
    std::memcpy(m_guid, text, n + 1);
}

// Stores the speeds limited to the range 0 to 1: 1.7 becomes 1 and -0.3 becomes 0.
void KVGamePad::SetMotorSpeeds(float left, float right)
{
    // NaN reads as still.
    m_leftMotor = left > 0 ? std::min(left, 1.0f) : 0.0f;
    m_rightMotor = right > 0 ? std::min(right, 1.0f) : 0.0f;
}

void KVGamePad::SetColour(int, unsigned) {}

// A slot is free while its name is null, whatever its initialised flag says.
SGamepadOption* KVGamePad::FreeOption()
{
    for (SGamepadOption& o : m_options)
        if (!o.name) return &o;
    return nullptr;
}

SGamepadOption* KVGamePad::SelectNextUninitializedOption(const char* name)
{
    SGamepadOption* o = FreeOption();
    if (!o) return nullptr;
    // The pointer is kept and the text is not copied, so the name must live as long as the option
    // does. With no free slot left, the InitOption calls do nothing.
    o->name = name;
    o->initialised = true;
    return o;
}

void KVGamePad::InitOptionBool(const char* name, bool value)
{
    if (SGamepadOption* o = SelectNextUninitializedOption(name)) {
        FREE_RValue(&o->value);
        o->value = MakeBool(value);
    }
}

void KVGamePad::InitOptionInt32(const char* name, int value)
{
    if (SGamepadOption* o = SelectNextUninitializedOption(name)) {
        FREE_RValue(&o->value);
        o->value = MakeInt32(value);
    }
}

void KVGamePad::InitOptionInt64(const char* name, long long value)
{
    if (SGamepadOption* o = SelectNextUninitializedOption(name)) {
        FREE_RValue(&o->value);
        o->value = MakeInt64(value);
    }
}

void KVGamePad::InitOptionDouble(const char* name, double value)
{
    if (SGamepadOption* o = SelectNextUninitializedOption(name)) {
        FREE_RValue(&o->value);
        o->value = MakeReal(value);
    }
}

void KVGamePad::InitOptionString(const char* name, const char* value)
{
    if (SGamepadOption* o = SelectNextUninitializedOption(name)) {
        FREE_RValue(&o->value);
        // The released value is reset before the string is created in it, so nothing stale is left
        // there.
        o->value = MakeUndefined();
        VXCreateString(&o->value, value ? value : "");
    }
}

// Names compare without regard to case. If two options share a name, the first slot wins.
const SGamepadOption* KVGamePad::GetOption(const char* name) const
{
    if (!name) return nullptr;
    for (const SGamepadOption& o : m_options)
        if (o.name && strcasecmp(o.name, name) == 0) return &o;
    return nullptr;
}

bool KVGamePad::SetOption(const char* name, const RValue& value)
{
    auto* o = const_cast<SGamepadOption*>(GetOption(name));
    if (!o) return false;
    // The new value is copied before the old one is released, so passing the option's own value
    // back in works.
    RValue copy = MakeUndefined();
    COPY_RValue(&copy, &value);
    FREE_RValue(&o->value);
    o->value = copy;
    o->initialised = true;
    return true;
}

// Pads keep their slots up to the smaller of the two counts, and added slots start as null: going
// from 2 to 4 leaves slots 2 and 3 empty. Pads beyond a smaller count drop out of the table but
// are not deleted here.
void SetGamePadCount(int count)
{
    rel_csol->Output("Attempting to set gamepadcount to %d\n", count);
    count = std::max(count, 0);
    if (count == KVGamePad::msGamePadCount) return;
    auto** table = count ? new KVGamePad*[size_t(count)] : nullptr;
    for (int i = 0; i < count; ++i) table[i] = i < KVGamePad::msGamePadCount ? KVGamePad::ms_ppGamePads[i] : nullptr;
    delete[] KVGamePad::ms_ppGamePads;
    KVGamePad::ms_ppGamePads = table;
    KVGamePad::msGamePadCount = count;
}

// Connected pads go through SetConnected so that the callback hears of each one. The pad objects
// stay in their slots, ready to be connected again.
void ForgetAllGamePads()
{
    for (int i = 0; i < KVGamePad::msGamePadCount; ++i) {
        KVGamePad* pad = KVGamePad::ms_ppGamePads[i];
        if (!pad) continue;
        if (pad->Connected()) pad->SetConnected(false);
        pad->Clear();
    }
}

// Reports the pads that are already connected once more, since SetConnected speaks only on a
// change and would stay silent about them.
void GamePadRestart()
{
    for (int i = 0; i < KVGamePad::msGamePadCount; ++i) {
        KVGamePad* pad = KVGamePad::ms_ppGamePads[i];
        if (pad && pad->Connected() && g_pfnGamepadConnectionEvent) g_pfnGamepadConnectionEvent(i, true);
    }
}

KVGamePad* GamePad_Slot(int slot)
{
    if (slot < 0 || slot >= KVGamePad::msGamePadCount) return nullptr;
    return KVGamePad::ms_ppGamePads[slot];
}
