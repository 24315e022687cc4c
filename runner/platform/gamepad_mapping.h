#pragma once
// Controller mappings: which device button, axis or hat of one kind of controller (named by its
// GUID) plays which role of a standard pad. Mapping lines are read from outside files and the
// environment, so the parser takes any bytes without reading past a value's end.
#include <string>

enum GamepadEntryKind { kGPEntryNone = 0, kGPEntryAxis = 1, kGPEntryButton = 2, kGPEntryHat = 3 };
enum GamepadEntryFlags { kGPFlagPositive = 1, kGPFlagNegative = 2, kGPFlagInverted = 4 };

constexpr int kGamepadTargetCount = 21;
constexpr int kGamepadPlatformWindows = 0, kGamepadPlatformMac = 1, kGamepadPlatformAndroid = 4,
              kGamepadPlatformLinux = 6;
// The mappings this build looks up are those of the system it runs on.
constexpr int kGamepadRunningPlatform = kGamepadPlatformLinux;

struct SGamepadEntry {
    int kind = kGPEntryNone;
    int index = -1;
    int hatMask = -1;
    int flags = 0;

    // One value (the text after the colon); false, with the entry unchanged, when it names no
    // button, axis or hat.
    bool FromString(const char* value);
};

struct SGamepadMapping {
    SGamepadMapping(const char* guid, const char* name);
    ~SGamepadMapping();
    SGamepadMapping(const SGamepadMapping&) = delete;
    SGamepadMapping& operator=(const SGamepadMapping&) = delete;

    // One mapping line; null with fewer than two commas. The mapping is not in the database.
    static SGamepadMapping* CreateFromString(const char* line);
    // Every line of a text into the database; the number added.
    static int CreateFromFileAsString(const unsigned char* bytes, int length);
    // Links a mapping in at the head of the database, which owns it from then on.
    static void AddToDatabase(SGamepadMapping* mapping);
    static SGamepadMapping* FindFromGUID(const unsigned char* guid);
    static SGamepadMapping* FindFromGUIDText(const char* guid);
    // Every database mapping's text, newest first, each with a line end.
    static std::string DatabaseText();
    // The texts built into the program, and the database emptied (tests start clean with it).
    static const char* EmbeddedText();
    static void FreeDatabase();

    // A new text; the caller frees it with delete[].
    char* ToString() const;

    SGamepadMapping* next = nullptr;
    char* guid = nullptr;
    char* name = nullptr;
    int platform = kGamepadRunningPlatform;
    bool inDatabase = false;
    SGamepadEntry entries[kGamepadTargetCount];

    static SGamepadMapping* s_pGPDatabaseEntries;
};

// The target id of a name (ignoring case), -1 when none; the name of a target id.
int GamepadTargetId(const char* name);
const char* GamepadTargetName(int id);
// 32 lower-case hexadecimal digits of 16 GUID bytes.
std::string GamepadGuidText(const unsigned char* guid);
