#pragma once
// Helpers shared by the core tests.
#include <functional>
#include <string>

#include "runner/core/error.h"

// The message of the script error that f raises, or "" when it raises none.
inline std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VXKVLException& e) {
        return e.what();
    }
    return "";
}

// Errors suppressed for one scope.
struct SuppressErrors {
    bool old = g_fSuppressErrors;
    SuppressErrors() { g_fSuppressErrors = true; }
    ~SuppressErrors() { g_fSuppressErrors = old; }
};
