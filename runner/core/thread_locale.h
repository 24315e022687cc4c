#pragma once
// The user's locale for the calling thread only, for as long as the scope lives. Switching the
// process-wide locale would let other threads (audio, HTTP, the collector) print numbers with
// the user's decimal comma while the switch lasts.
#include <locale.h>

class VXUserLocaleScope {
public:
    VXUserLocaleScope();
    ~VXUserLocaleScope();
    VXUserLocaleScope(const VXUserLocaleScope&) = delete;
    VXUserLocaleScope& operator=(const VXUserLocaleScope&) = delete;

private:
    locale_t m_locale;
    locale_t m_previous;
};
