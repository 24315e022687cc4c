/*
 * Passes texts through the typed item calls by way of m_Temp, so whatever a caller left there is
 * lost.
 */
#include "runner/core/ibuffer.h"

#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"

void IBuffer::Write(const char* text)
{
    VXCreateString(&m_Temp, text ? text : "");
    Write(eBuffer_String, &m_Temp);
    FREE_RValue(&m_Temp);
}

char* IBuffer::ReadString()
{
    FREE_RValue(&m_Temp);
    if (Read(eBuffer_String, &m_Temp) != 0) return nullptr;
    char* copy = nullptr;
    // An empty text still gives a copy; the caller owns it.
    if (KIND_RValue(&m_Temp) == VALUE_STRING && m_Temp.pRefString && m_Temp.pRefString->get())
        copy = VXStrDup(m_Temp.pRefString->get());
    FREE_RValue(&m_Temp);
    return copy;
}
