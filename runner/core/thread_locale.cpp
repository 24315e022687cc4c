#include "runner/core/thread_locale.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the user locale is made from: the variables newlocale reads for "" in every category.
const char* const kLocaleVariables[] = {
    "LC_ALL",         "LC_ADDRESS",   "LC_COLLATE",  "LC_CTYPE", "LC_IDENTIFICATION",
    "LC_MEASUREMENT", "LC_MESSAGES",  "LC_MONETARY", "LC_NAME",  "LC_NUMERIC",
    "LC_PAPER",       "LC_TELEPHONE", "LC_TIME",     "LANG",     "LOCPATH"};

std::string SettingKey()
{
    std::string key;
    for (const char* name : kLocaleVariables) {
        // A separator no value holds, so that no two settings give one key; unset differs from empty.
        const char* v = std::getenv(name);
        key += v ? '=' : '-';
        if (v) key += v;
        key += '\x1f';
    }
    return key;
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
        std::string now = SettingKey();
        if (made && now == key) return locale;
        if (locale) {
            if (open > 0) retired.push_back(locale);
            else freelocale(locale);
        }
        key = std::move(now);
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
