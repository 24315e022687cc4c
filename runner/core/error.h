#pragma once
// Least form of the runtime error path: VXError formats a message and throws it as a script
// exception. The full error Part (error struct, long message, stack trace, the window for
// uncaught errors) builds on this type and function.
#include "runner/core/value.h"

// When set, VXError returns after formatting instead of throwing; callers must survive that.
extern bool g_fSuppressErrors;

class VXKVLException {
public:
    static constexpr int MESSAGE_SIZE = 1024;

    VXKVLException();
    explicit VXKVLException(const char* message);
    VXKVLException(const char* message, const RValue& value);
    VXKVLException(const VXKVLException& other);
    VXKVLException& operator=(const VXKVLException& other);
    ~VXKVLException();

    const char* what() const noexcept { return m_message; }

    char m_message[MESSAGE_SIZE];  // zero-terminated, at most 1023 bytes of text
    RValue m_value;                // the thrown value (undefined for plain runtime errors)
};

// printf-style; the message is cut to 1023 bytes.
void VXError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
