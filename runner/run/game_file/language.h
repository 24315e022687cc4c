#pragma once
// The language table of the game data: per language a name, a region and one text per string
// id, all used in place in the file.
#include <cstdint>

struct CLanguage {
    const char* name;
    const char* region;
    const char** strings;
};

class CLangMan {
public:
    static bool Language_Load(uint8_t* body, uint32_t size, uint8_t* file);
    static void SetActiveLanguage(const char* language, const char* region);
    // Owned copies (free with std::free) of the active language's name and region, or nulls.
    static void GetActiveLanguage(char** language, char** region);
    static void Free();

    static int m_nLanguages;
    static int m_nStrings;
    static const char** m_pStringIds;
    static CLanguage* m_pLanguages;
    static int m_nActiveLanguage;
};
