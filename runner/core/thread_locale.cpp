#include "runner/core/thread_locale.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The user's locale as the environment names it now. Loading one reads and maps the system's
// locale files, far dearer than the case mapping or date text it serves, so each thread keeps
// the one it made until the environment names another.
struct ThreadUserLocale {
    std::string names;
    locale_t locale = (locale_t)0;
    // Ones the environment has moved away from, kept until the thread ends: a scope further out
    // may still have one in use.
    std::vector<locale_t> retired;
    ~ThreadUserLocale()
    {
        if (locale) freelocale(locale);
        for (locale_t l : retired) freelocale(l);
    }
};

std::string EnvironmentNames()
{
    std::string names;
    for (const char* var :
         {"LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        names += v ? v : "";
        names += '\n';
    }
    return names;
}

locale_t UserLocale()
{
    thread_local ThreadUserLocale cached;
    std::string names = EnvironmentNames();
    if (!cached.locale || names != cached.names) {
        if (cached.locale) cached.retired.push_back(cached.locale);
        cached.locale = newlocale(LC_ALL_MASK, "", (locale_t)0);
        cached.names = std::move(names);
    }
    return cached.locale;
}

}  // namespace

VXUserLocaleScope::VXUserLocaleScope() : m_locale((locale_t)0), m_previous((locale_t)0)
{
    m_locale = UserLocale();
    // A user locale the system does not have leaves the thread as it was.
    if (m_locale) m_previous = uselocale(m_locale);
}

VXUserLocaleScope::~VXUserLocaleScope()
{
    if (!m_locale) return;
    uselocale(m_previous);
}
