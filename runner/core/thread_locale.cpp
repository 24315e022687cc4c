#include "runner/core/thread_locale.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// What the user locale is made from: the variables newlocale reads for "" in every category.
const char* const kLocaleVariables[] = {
    "LC_ALL",         "LC_ADDRESS",   "LC_COLLATE",  "LC_CTYPE", "LC_IDENTIFICATION",
    "LC_MEASUREMENT", "LC_MESSAGES",  "LC_MONETARY", "LC_NAME",  "LC_NUMERIC",
    "LC_PAPER",       "LC_TELEPHONE", "LC_TIME",     "LANG",     "LOCPATH"};

bool LocaleVariable(const char* entry, size_t nameLength)
{
    for (const char* name : kLocaleVariables)
        if (std::strlen(name) == nameLength && std::memcmp(name, entry, nameLength) == 0) return true;
    return false;
}

// The setting's variables as the environment holds them, in its order, taken in one walk of the
// environment: the key is taken at every case mapping (a page of key names makes twenty a
// frame), and a getenv for each variable walked it fifteen times. Every entry of a variable is
// kept, so any change to the one getenv finds changes the key.
void SettingKey(std::string& key)
{
    key.clear();
    for (char** e = environ; e && *e; ++e) {
        const char* entry = *e;
        // Every variable of the setting starts with an L.
        if (entry[0] != 'L') continue;
        const char* eq = std::strchr(entry, '=');
        if (!eq || !LocaleVariable(entry, size_t(eq - entry))) continue;
        key += entry;
        // A separator no value holds, so that no two settings give one key.
        key += '\x1f';
    }
}

// Making a locale costs far more than a case mapping, so each thread keeps the one it made until
// the setting changes. One replaced while a scope still uses it is freed once no scope is open.
struct ThreadLocale {
    std::string key;
    locale_t locale = (locale_t)0;
    bool made = false;
    int open = 0;
    std::vector<locale_t> retired;

    ~ThreadLocale()
    {
        FreeRetired();
        if (locale) freelocale(locale);
    }
    void FreeRetired()
    {
        for (locale_t l : retired) freelocale(l);
        retired.clear();
    }
    locale_t Current()
    {
        // The thread's own buffer: taking the key allocates nothing once it has grown.
        static thread_local std::string now;
        SettingKey(now);
        if (made && now == key) return locale;
        if (locale) {
            if (open > 0) retired.push_back(locale);
            else freelocale(locale);
        }
        key = now;
        locale = newlocale(LC_ALL_MASK, "", (locale_t)0);
        made = true;
        return locale;
    }
};

thread_local ThreadLocale t_locale;

}  // namespace

VXUserLocaleScope::VXUserLocaleScope() : m_locale((locale_t)0), m_previous((locale_t)0)
{
    m_locale = t_locale.Current();
    // A user locale the system does not have leaves the thread as it was.
    if (!m_locale) return;
    ++t_locale.open;
    m_previous = uselocale(m_locale);
}

VXUserLocaleScope::~VXUserLocaleScope()
{
    if (!m_locale) return;
    uselocale(m_previous);
    if (--t_locale.open == 0) t_locale.FreeRetired();
}
