#include "runner/core/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

bool g_fSuppressErrors = false;

namespace {
void copyMessage(char* dest, const char* src)
{
    std::snprintf(dest, VXKVLException::MESSAGE_SIZE, "%s", src ? src : "");
}
}

VXKVLException::VXKVLException() : m_message{}, m_value(MakeUndefined()) {}

VXKVLException::VXKVLException(const char* message) : m_value(MakeUndefined())
{
    copyMessage(m_message, message);
}

VXKVLException::VXKVLException(const char* message, const RValue& value)
{
    copyMessage(m_message, message);
    COPY_RValue(&m_value, &value);
}

VXKVLException::VXKVLException(const VXKVLException& other)
{
    std::memcpy(m_message, other.m_message, sizeof m_message);
    COPY_RValue(&m_value, &other.m_value);
}

VXKVLException& VXKVLException::operator=(const VXKVLException& other)
{
    if (this != &other) {
        std::memcpy(m_message, other.m_message, sizeof m_message);
        RValue keep;
        COPY_RValue(&keep, &other.m_value);
        FREE_RValue(&m_value);
        m_value = keep;
    }
    return *this;
}

VXKVLException::~VXKVLException() { FREE_RValue(&m_value); }

void VXError(const char* fmt, ...)
{
    char text[VXKVLException::MESSAGE_SIZE];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (g_fSuppressErrors)
        return;
    throw VXKVLException(text);
}
