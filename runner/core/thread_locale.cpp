#include "runner/core/thread_locale.h"

VXUserLocaleScope::VXUserLocaleScope() : m_locale((locale_t)0), m_previous((locale_t)0)
{
    m_locale = newlocale(LC_ALL_MASK, "", (locale_t)0);
    // A user locale the system does not have leaves the thread as it was.
    if (m_locale) m_previous = uselocale(m_locale);
}

VXUserLocaleScope::~VXUserLocaleScope()
{
    if (!m_locale) return;
    uselocale(m_previous);
    freelocale(m_locale);
}
