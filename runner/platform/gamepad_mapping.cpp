/*
 * Parses controller mapping lines into a linked list, searches it by GUID and turns mappings back
 * into text. CreateFromFileAsString cuts a text into lines, CreateFromString makes a mapping of
 * one line and FromString reads each value in it. Parsed lines go to the head of one shared list
 * and lookups start there, so of two mappings for the same GUID and platform the later one wins.
 */
#include "runner/platform/gamepad_mapping.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "runner/core/console.h"

SGamepadMapping* SGamepadMapping::s_pGPDatabaseEntries = nullptr;

namespace {

// A name's position is its target id and its index in a mapping's entries, so "a" is 0 and "back"
// is 20; reordering the names would change both.
const char* const s_targetNames[kGamepadTargetCount] = {
    "a",     "b",     "x",         "y",          "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger",
    "guide", "start", "leftstick", "rightstick", "dpup",         "dpdown",        "dpleft",      "dpright",
    "leftx", "lefty", "rightx",    "righty",     "back"};

char* CopyText(const char* text)
{
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at text[at..end): false without a digit there or when it does not fit.
bool ReadNumber(const char* text, size_t at, size_t end, int* out, size_t* after)
{
    if (at >= end || !IsDigit(text[at])) return false;
    long long n = 0;
    size_t i = at;
    for (; i < end && IsDigit(text[i]); ++i) {
        n = n * 10 + (text[i] - '0');
        // Checked after every digit, so n never grows far enough to overflow; 2147483648 fails
        // here with out and after untouched.
        if (n > INT_MAX) return false;
    }
    *out = int(n);
    *after = i;
    return true;
}

// An unknown word counts as Windows, whereas a line with no platform field keeps the default, the
// running platform.
int PlatformOfWord(const char* word)
{
    if (strcasecmp(word, "windows") == 0) return kGamepadPlatformWindows;
    if (strcasecmp(word, "mac os x") == 0) return kGamepadPlatformMac;
    if (strcasecmp(word, "linux") == 0) return kGamepadPlatformLinux;
    if (strcasecmp(word, "android") == 0) return kGamepadPlatformAndroid;
    return kGamepadPlatformWindows;
}

const char* WordOfPlatform(int platform)
{
    switch (platform) {
    case kGamepadPlatformMac:
        return "Mac OS X";
    case kGamepadPlatformAndroid:
        return "android";
    case kGamepadPlatformLinux:
        return "linux";
    default:
        return "Windows";
    }
}

}  // namespace

int GamepadTargetId(const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < kGamepadTargetCount; ++i)
        if (strcasecmp(name, s_targetNames[i]) == 0) return i;
    return -1;
}

const char* GamepadTargetName(int id) { return id >= 0 && id < kGamepadTargetCount ? s_targetNames[id] : nullptr; }

std::string GamepadGuidText(const unsigned char* guid)
{
    char text[33];
    // Each call writes two digits and a terminator that the next call overwrites; the last
    // terminator lands in text[32].
    for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", guid[i]);
    return std::string(text, 32);
}

// Numbers go to locals first, so a failed parse leaves the entry alone. "h0.4" gives hat 0 with
// mask 4, and "+a1" gives axis 1 with the positive flag.
bool SGamepadEntry::FromString(const char* value)
{
    if (!value) return false;
    size_t end = std::strlen(value), p = 0;
    int flags = 0;
    if (p < end && value[p] == '+') flags = kGPFlagPositive, ++p;
    else if (p < end && value[p] == '-') flags = kGPFlagNegative, ++p;
    if (p >= end) return false;
    char letter = value[p];
    int index = 0, mask = 0;
    size_t after = 0;
    // Every look-ahead stays inside the value: "h", "h0", "h0." and "a" name nothing.
    switch (letter) {
    case 'h':
        // A hat index has exactly one digit, as after must equal p + 2: "h10.1" is refused.
        if (!ReadNumber(value, p + 1, end, &index, &after) || after != p + 2) return false;
        if (after >= end || value[after] != '.') return false;
        if (!ReadNumber(value, after + 1, end, &mask, &after)) return false;
        kind = kGPEntryHat;
        this->index = index;
        hatMask = mask;
        this->flags = flags;
        return true;
    case 'b':
        if (!ReadNumber(value, p + 1, end, &index, &after)) return false;
        kind = kGPEntryButton;
        this->index = index;
        this->flags = flags;
        return true;
    case 'a':
        if (!ReadNumber(value, p + 1, end, &index, &after)) return false;
        // The inversion mark is seen only right after a one-digit index.
        if (p + 2 < end && value[p + 2] == '~') flags |= kGPFlagInverted;
        kind = kGPEntryAxis;
        this->index = index;
        this->flags = flags;
        return true;
    default:
        return false;
    }
}

// Null texts become empty ones, so the comparison in FindFromGUIDText and the joining in ToString
// get real strings.
SGamepadMapping::SGamepadMapping(const char* guidText, const char* nameText)
    : guid(CopyText(guidText ? guidText : "")), name(CopyText(nameText ? nameText : ""))
{
}

SGamepadMapping::~SGamepadMapping()
{
    delete[] guid;
    delete[] name;
}

// For "G,Pad,a:b1," the commas at 1 and 5 give the GUID "G" and the name "Pad"; the loop then
// reads "a:b1" into entry 0 as button 1 and stops at the empty field after the last comma.
SGamepadMapping* SGamepadMapping::CreateFromString(const char* line)
{
    if (!line) return nullptr;
    std::string text(line);
    size_t first = text.find(',');
    if (first == std::string::npos) return nullptr;
    size_t second = text.find(',', first + 1);
    if (second == std::string::npos) return nullptr;
    auto* m = new SGamepadMapping(text.substr(0, first).c_str(), text.substr(first + 1, second - first - 1).c_str());
    size_t at = second + 1;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        size_t fieldEnd = comma == std::string::npos ? text.size() : comma;
        std::string field = text.substr(at, fieldEnd - at);
        size_t colon = field.find(':');
        // A field without a colon (the empty one after a trailing comma too) ends the line.
        if (colon == std::string::npos) break;
        std::string key = field.substr(0, colon), value = field.substr(colon + 1);
        if (strcasecmp(key.c_str(), "platform") == 0) {
            m->platform = PlatformOfWord(value.c_str());
        } else if (!value.empty()) {
            // Unknown names are skipped silently; a bad value is logged and leaves that entry as
            // it was, while the rest of the line still counts.
            int target = GamepadTargetId(key.c_str());
            if (target >= 0 && !m->entries[target].FromString(value.c_str()))
                rel_csol->Output("Unable to parse gamepad mapping value - %s\n", value.c_str());
        }
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return m;
}

// The mapping must come from new, as FreeDatabase deletes it, and must not be linked already:
// adding the head again would make next point to itself and the walks endless.
void SGamepadMapping::AddToDatabase(SGamepadMapping* mapping)
{
    mapping->next = s_pGPDatabaseEntries;
    mapping->inDatabase = true;
    s_pGPDatabaseEntries = mapping;
}

int SGamepadMapping::CreateFromFileAsString(const unsigned char* bytes, int length)
{
    if (!bytes || length <= 0) return 0;
    std::string text(reinterpret_cast<const char*>(bytes), size_t(length));
    int count = 0;
    size_t at = 0;
    while (at < text.size()) {
        // A run of line ends counts as one break, so "\r\n" and blank lines add nothing; only a
        // text that starts with a line end gives an empty line, skipped below.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = text.find_first_not_of("\r\n", end);
        if (at == std::string::npos) at = text.size();
        if (line.empty() || line[0] == '#') continue;
        if (SGamepadMapping* m = CreateFromString(line.c_str())) {
            AddToDatabase(m);
            ++count;
        } else {
            dbg_csol->Output("Unable to parse mapping string - %s\n", line.c_str());
        }
    }
    return count;
}

SGamepadMapping* SGamepadMapping::FindFromGUIDText(const char* guidText)
{
    if (!guidText) return nullptr;
    // Mappings of other platforms stay in the list, and in DatabaseText, but are passed over here.
    for (SGamepadMapping* m = s_pGPDatabaseEntries; m; m = m->next)
        if (m->platform == kGamepadRunningPlatform && strcasecmp(m->guid, guidText) == 0) return m;
    return nullptr;
}

SGamepadMapping* SGamepadMapping::FindFromGUID(const unsigned char* guidBytes)
{
    if (!guidBytes) return nullptr;
    return FindFromGUIDText(GamepadGuidText(guidBytes).c_str());
}

char* SGamepadMapping::ToString() const
{
    std::string t = std::string(guid) + "," + name + ",platform:" + WordOfPlatform(platform) + ",";
    for (int i = 0; i < kGamepadTargetCount; ++i) {
        const SGamepadEntry& e = entries[i];
        char value[48];
        switch (e.kind) {
        case kGPEntryAxis:
            std::snprintf(value, sizeof value, "a%d", e.index);
            break;
        case kGPEntryButton:
            std::snprintf(value, sizeof value, "b%d", e.index);
            break;
        case kGPEntryHat:
            std::snprintf(value, sizeof value, "h%d.%d", e.index, e.hatMask);
            break;
        default:
            // Continues the for loop, not just the switch, so an unset target adds nothing to the
            // text.
            continue;
        }
        t += std::string(s_targetNames[i]) + ":" + value + ",";
    }
    return CopyText(t.c_str());
}

std::string SGamepadMapping::DatabaseText()
{
    std::string all;
    for (SGamepadMapping* m = s_pGPDatabaseEntries; m; m = m->next) {
        char* t = m->ToString();
        all += t;
        all += "\n";
        delete[] t;
    }
    return all;
}

void SGamepadMapping::FreeDatabase()
{
    // The head moves on before the delete, since next cannot be read afterwards, and ends up null,
    // so a second call does nothing. Pointers from the find functions are dead after this;
    // GamepadQuitM deletes the pads first.
    while (SGamepadMapping* m = s_pGPDatabaseEntries) {
        s_pGPDatabaseEntries = m->next;
        delete m;
    }
}
