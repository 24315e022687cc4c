/*
 * Stores each registration at the same index in two parallel arrays, names copied and values
 * copied, so an entry is complete only once const_numb has counted it. Declared names are trimmed
 * and checked before they enter as zero, while direct additions enter unchecked. Exact lookup asks
 * the asset hook first and then walks the list; the lookup that ignores case walks the list alone.
 * Finalizing releases both arrays and resets them, after which registration can start again.
 */
#include "runner/core/constants.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/gc.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

char** const_names = nullptr;
RValue* const_values = nullptr;
int const_numb = 0;
// The options chunk's constant names; none until a loader reads that chunk.
char** option_const_name = nullptr;
int option_const_numb = 0;

int (*g_pfnResourceGetTypeIndex)(const char* name, int* type) = nullptr;

namespace {

void DefaultShowMessage(const char* text) { dbg_csol->Output("%s\n", text); }

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentPart(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// The caller owns the copy and releases it with VXFree. Null and all-blank texts both give an
// empty string, which CheckConstName then rejects.
char* TrimmedCopy(const char* text)
{
    if (!text) text = "";
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
    char* copy = static_cast<char*>(VXAlloc(n + 1));
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

// Folds only A to Z, so bytes above 127 must match exactly and the result does not depend on the
// locale.
bool EqualIgnoreCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// The push and the single pop must stay paired around the copy, so that the context stack has its
// former depth afterwards.
void CopyInFrame(RValue* dst, const RValue* src)
{
    PushContextStack(nullptr);
    COPY_RValue(dst, src);
    PopContextStack(1);
}

}  // namespace

void (*g_pfnConstantShowMessage)(const char* text) = DefaultShowMessage;

void AddConstant(const char* name, const RValue* value)
{
    // Both arrays may move here, so a pointer into const_values does not outlive the next
    // registration.
    const_names = static_cast<char**>(VXRealloc(const_names, sizeof(char*) * (const_numb + 1)));
    const_values = static_cast<RValue*>(VXRealloc(const_values, sizeof(RValue) * (const_numb + 1)));
    const_names[const_numb] = VXStrDup(name);
    RValue* slot = &const_values[const_numb];
    *slot = MakeUndefined();
    CopyInFrame(slot, value);
    // Counted last, so a search never reaches an entry whose name or value is still being filled
    // in.
    ++const_numb;
}

void AddRealConstant(const char* name, double value)
{
    RValue v = MakeReal(value);
    AddConstant(name, &v);
}

void AddStringConstant(const char* name, const char* text)
{
    RValue v = MakeUndefined();
    VXSetString(&v, text);
    AddConstant(name, &v);
    FREE_RValue(&v);  // the table's copy keeps the only reference
}

bool CheckConstName(const char* name)
{
    if (!name || !IsIdentStart(name[0])) return false;
    for (const char* p = name + 1; *p; ++p)
        if (!IsIdentPart(*p)) return false;
    return true;
}

// The value text is ignored. The name is copied on registration, so the trimmed text can be freed
// on both paths.
bool Code_Constant_Add(const char* name, const char*)
{
    char* trimmed = TrimmedCopy(name);
    bool ok = CheckConstName(trimmed);
    if (ok) {
        AddRealConstant(trimmed, 0.0);
    } else {
        char message[1024];
        std::snprintf(message, sizeof message, "Constant name %s  is not valid.", trimmed);
        g_pfnConstantShowMessage(message);
    }
    VXFree(trimmed);
    return ok;
}

bool Code_Constant_Prepare()
{
    // Stops at the first invalid name; the names before it stay registered.
    for (int i = 0; i < option_const_numb; ++i)
        if (!Code_Constant_Add(option_const_name[i], nullptr)) return false;
    return true;
}

bool Code_Constant_Find(const char* name, RValue* result)
{
    // The result must hold a valid value on entry, because its old content is released before -1
    // is written.
    FREE_RValue(result);
    *result = MakeReal(-1.0);
    if (!name) return false;
    // An asset hides a constant of the same name, since the list is searched only when the hook
    // finds nothing.
    if (g_pfnResourceGetTypeIndex) {
        int type = -1;
        int index = g_pfnResourceGetTypeIndex(name, &type);
        if (index >= 0) {
            *result = MakeReal(index);
            return true;
        }
    }
    for (int i = const_numb - 1; i >= 0; --i) {
        if (std::strcmp(const_names[i], name) != 0) continue;
        CopyInFrame(result, &const_values[i]);
        return true;
    }
    return false;
}

// Returns the table's own slot, not a copy: it must not be freed, and it goes stale when a later
// registration moves the array.
RValue* Code_Constant_Find_IgnoreCase(const char* name)
{
    if (!name) return nullptr;
    for (int i = const_numb - 1; i >= 0; --i)
        if (EqualIgnoreCase(const_names[i], name)) return &const_values[i];
    return nullptr;
}

void FINALIZE_Code_Constant()
{
    if (!const_names) return;
    for (int i = 0; i < const_numb; ++i) {
        VXStrFree(const_names[i]);
        FREE_RValue(&const_values[i]);
    }
    VXFree(const_names);
    VXFree(const_values);
    const_names = nullptr;
    const_values = nullptr;
    const_numb = 0;
}
