#include "runner/core/strings.h"

#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/value_ops.h"

char* g_pStringNursery = nullptr;
char* g_pCurrStringNursery = nullptr;
int g_nStringNurserySize = 0;

void VXCreateString(RValue* v, const char* text)
{
    // The copy is made before the release: text may be the value's own text.
    RefString* holder = new RefString(text);
    FREE_RValue(v);
    v->pRefString = holder;
    v->kind = VALUE_STRING;
}

void VXCreateString(RValue* v, RefString* holder)
{
    if (holder) holder->inc();  // before the release: v may hold the last reference to holder
    FREE_RValue(v);
    v->pRefString = holder;
    v->kind = VALUE_STRING;
}

void VXSetString(RValue* v, const char* text)
{
    v->pRefString = new RefString(text);
    v->kind = VALUE_STRING;
}

void VXSetString(RValue* v, RefString* holder)
{
    if (holder) holder->inc();
    v->pRefString = holder;
    v->kind = VALUE_STRING;
}

const char* VXStringText(const RValue* v)
{
    if ((v->kind & MASK_KIND_RVALUE) != VALUE_STRING || !v->pRefString) return nullptr;
    return v->pRefString->m_text;
}

int VXstrnlen(const char* s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] == 0) return i;
    return n;
}

char* VXKVL_AddString(const char* a, const char* b)
{
    if (!a && !b) return nullptr;
    size_t la = a ? std::strlen(a) : 0;
    size_t lb = b ? std::strlen(b) : 0;
    char* r = static_cast<char*>(VXAlloc(la + lb + 1));
    if (!r) return nullptr;
    if (la) std::memcpy(r, a, la);
    if (lb) std::memcpy(r + la, b, lb);
    r[la + lb] = 0;
    return r;
}

// ---- nursery --------------------------------------------------------------------------------
// Texts handed out earlier in a frame must stay where they are until the reset (a built-in
// holds the texts of all its arguments at once), so a full block is not moved: it is retired
// to a chain and a larger one takes over. The reset frees the retired blocks.

namespace {
// Each block starts with the block it took over from and its own size.
struct NurseryHeader {
    NurseryHeader* previous;
    int64_t size;
};
constexpr int NURSERY_HEADER = sizeof(NurseryHeader);

NurseryHeader* headerOf(char* start) { return reinterpret_cast<NurseryHeader*>(start - NURSERY_HEADER); }
int nurseryUsed() { return g_pStringNursery ? static_cast<int>(g_pCurrStringNursery - g_pStringNursery) : 0; }

bool newNurseryBlock(int64_t size, NurseryHeader* previous)
{
    char* block = static_cast<char*>(VXAlloc(static_cast<size_t>(size) + NURSERY_HEADER));
    if (!block) return false;
    NurseryHeader* h = reinterpret_cast<NurseryHeader*>(block);
    h->previous = previous;
    h->size = size;
    g_pStringNursery = block + NURSERY_HEADER;
    g_pCurrStringNursery = g_pStringNursery;
    g_nStringNurserySize = static_cast<int>(size);
    return true;
}
}  // namespace

char* NurseryAlloc(int n)
{
    if (n < 0) n = 0;
    if (!g_pStringNursery || g_nStringNurserySize - nurseryUsed() < n) {
        int64_t grown = static_cast<int64_t>(g_nStringNurserySize) * 3 / 2;
        int64_t need = (static_cast<int64_t>(nurseryUsed()) + n) * 3 / 2;
        if (need > grown) grown = need;
        if (grown < 64) grown = 64;
        if (!newNurseryBlock(grown, g_pStringNursery ? headerOf(g_pStringNursery) : nullptr)) return nullptr;
    }
    char* p = g_pCurrStringNursery;
    g_pCurrStringNursery += n;
    return p;
}

void NurseryReset()
{
    if (!g_pStringNursery) return;
    NurseryHeader* current = headerOf(g_pStringNursery);
    if (current->previous) {
        // The frame needed several blocks: one block of their total size serves the next.
        int64_t total = 0;
        for (NurseryHeader* h = current; h;) {
            NurseryHeader* previous = h->previous;
            total += h->size;
            VXFree(h);
            h = previous;
        }
        g_pStringNursery = nullptr;
        g_pCurrStringNursery = nullptr;
        g_nStringNurserySize = 0;
        newNurseryBlock(total, nullptr);
        return;
    }
    g_pCurrStringNursery = g_pStringNursery;
}

void NurseryCheck() {}

// ---- builder --------------------------------------------------------------------------------

char* VXStrBuilder::ensureSpace(int need)
{
    if (m_capacity - m_length - 1 < need) {
        int64_t cap = m_capacity == 0 ? static_cast<int64_t>(need) * 3 / 2 : static_cast<int64_t>(m_capacity) * 3 / 2;
        if (cap < static_cast<int64_t>(m_length) + need) cap = (static_cast<int64_t>(m_length) + need) * 3 / 2;
        char* nb = static_cast<char*>(VXAlloc(static_cast<size_t>(cap)));
        if (!nb) return m_buffer ? m_buffer + m_length : nullptr;
        if (m_buffer) {
            std::memcpy(nb, m_buffer, static_cast<size_t>(m_capacity));
            VXFree(m_buffer);
        }
        m_buffer = nb;
        m_capacity = static_cast<int32_t>(cap);
    }
    return m_buffer + m_length;
}

VXStrBuilder& VXStrBuilder::operator<<(const char* text)
{
    if (text == nullptr) return *this;
    int len = static_cast<int>(std::strlen(text));
    char* dest = ensureSpace(len + 1);
    if (dest) {
        std::memcpy(dest, text, static_cast<size_t>(len) + 1);
        m_length += len;
    }
    return *this;
}

VXStrBuilder& VXStrBuilder::operator<<(const VXRValue& v)
{
    if ((v.kind & MASK_KIND_RVALUE) == VALUE_UNDEFINED) {
        VXError("unable to add undefined to a string");
        return *this;
    }
    VXTextBuffer text(256);
    text.append(&v);
    int len = text.length();
    char* dest = ensureSpace(len + 1);
    if (dest) {
        std::memcpy(dest, text.c_str(), static_cast<size_t>(len) + 1);
        m_length += len;
    }
    return *this;
}
