/*
 * Parses the language chunk into an array of string ids plus one CLanguage per language, and
 * tracks which language is active. Language_Load drops the previous table, checks the announced
 * counts against the chunk size, then turns file offsets into pointers. The texts are not copied,
 * so the file's memory must outlive the table. SetActiveLanguage and GetActiveLanguage meet in
 * m_nActiveLanguage, which is -1 while no table is loaded.
 */
#include "runner/run/game_file/language.h"

#include <cstdlib>
#include <cstring>

int CLangMan::m_nLanguages = 0;
int CLangMan::m_nStrings = 0;
const char** CLangMan::m_pStringIds = nullptr;
CLanguage* CLangMan::m_pLanguages = nullptr;
int CLangMan::m_nActiveLanguage = -1;

namespace {

// n counts 4-byte words, not bytes; memcpy is used because body need not be aligned.
uint32_t LanguageWord(const uint8_t* body, uint32_t n)
{
    uint32_t v;
    std::memcpy(&v, body + 4 * n, 4);
    return v;
}

const char* At(uint8_t* file, uint32_t offset)
{
    return offset ? reinterpret_cast<const char*>(file + offset) : nullptr;
}

bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

void CLangMan::Free()
{
    // Only the pointer arrays are freed, since the texts they point to lie in the file.
    for (int i = 0; i < m_nLanguages && m_pLanguages; ++i) delete[] m_pLanguages[i].strings;
    delete[] m_pLanguages;
    delete[] m_pStringIds;
    m_pLanguages = nullptr;
    m_pStringIds = nullptr;
    m_nLanguages = m_nStrings = 0;
    m_nActiveLanguage = -1;
}

bool CLangMan::Language_Load(uint8_t* body, uint32_t size, uint8_t* file)
{
    Free();
    // A chunk too short for the counts, or with a count of zero or less, is accepted as a game
    // without languages and leaves the table empty.
    if (size < 12) return true;
    int32_t languages = static_cast<int32_t>(LanguageWord(body, 1));
    int32_t strings = static_cast<int32_t>(LanguageWord(body, 2));
    if (languages <= 0 || strings <= 0) return true;
    // The counts come from the file: the words they announce must be in the chunk.
    uint64_t words =
        3 + static_cast<uint64_t>(strings) + static_cast<uint64_t>(languages) * (static_cast<uint64_t>(strings) + 2);
    // With 2 languages and 3 strings the chunk needs 3 + 3 + 2 * (3 + 2) = 16 words, or 64 bytes.
    if (words * 4 > size) return false;
    m_nLanguages = languages;
    m_nStrings = strings;
    m_pStringIds = new const char*[static_cast<size_t>(strings)];
    for (int s = 0; s < strings; ++s) m_pStringIds[s] = At(file, LanguageWord(body, 3 + static_cast<uint32_t>(s)));
    m_pLanguages = new CLanguage[static_cast<size_t>(languages)];
    uint32_t at = 3 + static_cast<uint32_t>(strings);
    for (int l = 0; l < languages; ++l) {
        CLanguage& lang = m_pLanguages[l];
        lang.name = At(file, LanguageWord(body, at++));
        lang.region = At(file, LanguageWord(body, at++));
        lang.strings = new const char*[static_cast<size_t>(strings)];
        for (int s = 0; s < strings; ++s) lang.strings[s] = At(file, LanguageWord(body, at++));
    }
    m_nActiveLanguage = 0;
    return true;
}

void CLangMan::SetActiveLanguage(const char* language, const char* region)
{
    if (!language || !region || m_nLanguages <= 0) return;
    int firstMatch = -1, emptyRegion = -1;
    for (int i = 0; i < m_nLanguages; ++i) {
        const CLanguage& l = m_pLanguages[i];
        if (!Same(l.name, language)) continue;
        if (Same(l.region, region)) {
            m_nActiveLanguage = i;
            return;
        }
        if (firstMatch < 0) firstMatch = i;
        if (!l.region || !*l.region) emptyRegion = i;
    }
    // Without an exact match the order is the last entry of that name with no region, then the
    // first of that name, then language 0.
    m_nActiveLanguage = emptyRegion >= 0 ? emptyRegion : firstMatch >= 0 ? firstMatch : 0;
}

void CLangMan::GetActiveLanguage(char** language, char** region)
{
    if (!language || !region) return;
    *language = *region = nullptr;
    if (m_nActiveLanguage < 0 || m_nActiveLanguage >= m_nLanguages) return;
    const CLanguage& l = m_pLanguages[m_nActiveLanguage];
    *language = strdup(l.name ? l.name : "");
    *region = strdup(l.region ? l.region : "");
}
