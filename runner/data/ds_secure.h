#pragma once
// Device-bound map files: a map saved as Base64 of its JSON text behind an 80-character header
// worked out from this device's identifier, so that only the device that wrote a file loads it.
// The JSON conversion and the device identifier live in modules above this one; the module
// table installs them. Unset, a save writes the empty map's text and a load finds no map.
#include <string>

struct SSecureMapHooks {
    // The JSON text of the map with that index; false when the index names no map.
    bool (*mapToJson)(int map, std::string* text) = nullptr;
    // A new map read from JSON text, or -1 when the text does not parse (mapIndex below 0).
    int (*jsonToMap)(const char* text, int mapIndex) = nullptr;
    std::string (*deviceId)(const std::string& salt) = nullptr;
};
extern SSecureMapHooks g_SecureMapHooks;

// The 80 hexadecimal digits that head this device's files.
std::string SecureMap_Header();
// The whole saved form of a map (header, then Base64 of the JSON text and its terminator).
std::string SecureMap_Encode(int map);
// The map read from a saved form of that many bytes, or -1 when the header is not this
// device's or the body is not a map's JSON text.
int SecureMap_Decode(const char* bytes, size_t length);
