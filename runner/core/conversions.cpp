/*
 * Converts runner values to text and to numbers, booleans, pointers and hashes. The printer
 * appends to a growing buffer and calls itself for array elements, while shared globals hold the
 * nesting depth, the quoting level and the sorted set of containers being printed, which stops
 * cycles. Two families read numbers: the RValue views parse strings widely, while the argument
 * readers take a few kinds directly, try digit-led strings and objects second, and otherwise raise
 * an error naming the function and argument. The parsers at the end accept a number followed by
 * other text. The printing state is global, so two prints must not run at the same time.
 */
#include "runner/core/conversions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "runner/core/array.h"
#include "runner/core/checksum.h"
#include "runner/core/console.h"
#include "runner/core/conversions_object.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/memory.h"
#include "runner/core/ref_string.h"
#include "runner/core/strings.h"
#include "runner/core/text_utils.h"

// Nesting depth of STRING_RValue; 0 means that no print is under way.
int g_stringCountStackPointer = 0;
// Above 0 while inside an array or a struct, where strings are printed in quotes.
int g_incQuotesSTRING_RValue = 0;
// Kept in ascending address order so that membership can be found by bisection; only the first
// g_stringVisitedCurrent slots count.
void** g_stringVisitedList = nullptr;
int g_stringVisitedSize = 0;
int g_stringVisitedCurrent = 0;

namespace {
uint32_t kindOf(const RValue* v) { return v->kind & MASK_KIND_RVALUE; }

// Meaningful only for a string value. The null result for a missing string is what callers test
// before reading the text or its length.
const char* textOf(const RValue* v) { return v->pRefString ? v->pRefString->m_text : nullptr; }

const char* functionName() { return g_pFunction ? g_pFunction->f_name : ""; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digit-led texts read as their leading number (the rest of the text is ignored).
double stringToNumber(const char* s)
{
    char* end = nullptr;
    double d = std::strtod(s, &end);
    // strtod leaves end at the start when it reads nothing, which tells unreadable text apart from
    // a genuine 0.
    return end == s ? std::nan("") : d;
}

// Restores a counter on every way out, so that an error raised while printing leaves the text
// state as it was.
struct CountGuard {
    int& counter;
    explicit CountGuard(int& c) : counter(c) { ++counter; }
    ~CountGuard() { --counter; }
};

// Membership lasts only while the container is being printed. An array that holds the same inner
// array twice prints it twice in full; only a container inside itself gives the warning.
struct VisitGuard {
    const void* obj;
    explicit VisitGuard(const void* o) : obj(o) { STRING_AddVisited(o); }
    ~VisitGuard() { STRING_RemoveVisited(obj); }
};

// Cursor, buffer and capacity change together, and the text stays terminated after each append.
// The appended text must not lie inside the buffer, because growing may move it.
void appendText(char** cursor, char** buffer, int* capacity, const char* text, size_t len)
{
    // The offset is taken before reallocating, since the old cursor is useless once the block has
    // moved.
    int used = static_cast<int>(*cursor - *buffer);
    // The sum is taken in 64 bits so that the comparison itself cannot wrap. With 10 bytes used,
    // capacity 16 and 10 more to add, 21 are needed, and the new size is the larger of 22 and 32.
    // A 100-byte text would instead get 112.
    if (static_cast<int64_t>(*capacity) < static_cast<int64_t>(used) + static_cast<int64_t>(len) + 1) {
        int64_t grown = static_cast<int64_t>(used) + static_cast<int64_t>(len) + 2;
        if (grown < 2 * static_cast<int64_t>(*capacity)) grown = 2 * static_cast<int64_t>(*capacity);
        char* nb = static_cast<char*>(VXRealloc(*buffer, static_cast<size_t>(grown)));
        // When memory runs out the text is dropped and the old buffer stays as it was.
        if (!nb) return;
        *buffer = nb;
        *cursor = nb + used;
        *capacity = static_cast<int>(grown);
    }
    std::memcpy(*cursor, text, len);
    *cursor += len;
    **cursor = 0;
}

void appendText(char** cursor, char** buffer, int* capacity, const char* text)
{
    appendText(cursor, buffer, capacity, text, std::strlen(text));
}

// Whole numbers print without decimals and others with two: 3.0 gives "3", 2.5 gives "2.50" and
// 0.001 gives "0.00". NaN and the infinities go first because they have no integer to compare
// with. Even the largest double needs only 309 digits, a sign and the decimals, so it fits in tmp.
void appendRealText(char** cursor, char** buffer, int* capacity, double d)
{
    char tmp[512];
    if (std::isnan(d)) {
        appendText(cursor, buffer, capacity, "NaN");
    } else if (std::isinf(d)) {
        appendText(cursor, buffer, capacity, d < 0 ? "-inf" : "inf");
    } else {
        int64_t i = VXTruncToInt64(d);
        if (static_cast<double>(i) == d) std::snprintf(tmp, sizeof tmp, "%lld", static_cast<long long>(i));
        else std::snprintf(tmp, sizeof tmp, "%.2f", d);
        appendText(cursor, buffer, capacity, tmp);
    }
}
}  // namespace

// ---- visited set ----------------------------------------------------------------------------

namespace {
// First slot whose address is not below obj.
int visitedLowerBound(const void* obj)
{
    // Compared as integers, because ordering pointers to unrelated objects with < is unspecified.
    uintptr_t key = reinterpret_cast<uintptr_t>(obj);
    int lo = 0, hi = g_stringVisitedCurrent;
    // Slots before lo are below the key and slots from hi on are not. When every address is below
    // the key, the result is the count, one past the last entry, so callers check the bound before
    // reading.
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (reinterpret_cast<uintptr_t>(g_stringVisitedList[mid]) < key) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}
}  // namespace

bool STRING_HasBeenVisited(const void* obj)
{
    int i = visitedLowerBound(obj);
    return i < g_stringVisitedCurrent && g_stringVisitedList[i] == obj;
}

// Does not look for duplicates; the printer asks STRING_HasBeenVisited first.
void STRING_AddVisited(const void* obj)
{
    if (g_stringVisitedCurrent == g_stringVisitedSize) {
        // Grows by half after the first ten slots: 10, 15, 22, 33.
        int grown = g_stringVisitedSize == 0 ? 10 : g_stringVisitedSize + g_stringVisitedSize / 2;
        void** nl = static_cast<void**>(VXRealloc(g_stringVisitedList, sizeof(void*) * static_cast<size_t>(grown)));
        if (!nl) return;
        g_stringVisitedList = nl;
        g_stringVisitedSize = grown;
    }
    int i = visitedLowerBound(obj);
    // Opens a gap at the insertion point to keep the order. The ranges overlap, hence memmove.
    std::memmove(g_stringVisitedList + i + 1, g_stringVisitedList + i,
                 sizeof(void*) * static_cast<size_t>(g_stringVisitedCurrent - i));
    g_stringVisitedList[i] = const_cast<void*>(obj);
    g_stringVisitedCurrent++;
}

void STRING_RemoveVisited(const void* obj)
{
    int i = visitedLowerBound(obj);
    if (i >= g_stringVisitedCurrent || g_stringVisitedList[i] != obj) {
        dbg_csol->Output("This should not happen\n");
        return;
    }
    std::memmove(g_stringVisitedList + i, g_stringVisitedList + i + 1,
                 sizeof(void*) * static_cast<size_t>(g_stringVisitedCurrent - i - 1));
    g_stringVisitedCurrent--;
}

// ---- value text -----------------------------------------------------------------------------

void STRING_RValue(char** cursor, char** buffer, int* capacity, const RValue* v)
{
    // Only the outermost call empties the set. The test must come before the guard below raises
    // the depth; nested calls have to keep the set, or cycles would go unnoticed.
    if (g_stringCountStackPointer == 0) g_stringVisitedCurrent = 0;
    CountGuard depth(g_stringCountStackPointer);
    char tmp[64];
    switch (kindOf(v)) {
    case VALUE_REAL:
        appendRealText(cursor, buffer, capacity, v->val);
        break;
    case VALUE_STRING: {
        const char* t = textOf(v);
        if (!t) break;
        if (g_incQuotesSTRING_RValue > 0) {
            appendText(cursor, buffer, capacity, "\"");
            // Copied by stored length, and quotes inside the text are not escaped, so the output
            // is not meant to be parsed back.
            appendText(cursor, buffer, capacity, t, static_cast<size_t>(v->pRefString->m_length));
            appendText(cursor, buffer, capacity, "\"");
        } else {
            appendText(cursor, buffer, capacity, t, static_cast<size_t>(v->pRefString->m_length));
        }
        break;
    }
    case VALUE_ARRAY: {
        // Raised for the elements only: a top-level string prints bare, while an array of 1 and
        // "a" prints as [ 1,"a" ].
        CountGuard quotes(g_incQuotesSTRING_RValue);
        RefDynamicArrayOfRValue* a = v->pRefArray;
        // A null array prints the same warning as a recursive one.
        if (!a || STRING_HasBeenVisited(a)) {
            appendText(cursor, buffer, capacity, "\"Warning: recursive array found\"");
            break;
        }
        VisitGuard visit(a);
        appendText(cursor, buffer, capacity, "[ ");
        int n = Array_GetLength(a);
        // Serves only as a test that there are elements. The address is fetched again on each
        // pass, as printing an element can run other code.
        RValue* elems = n > 0 ? Array_GetEntry(a, 0) : nullptr;
        for (int i = 0; elems && i < n; ++i) {
            if (i > 0) appendText(cursor, buffer, capacity, ",");
            // The element is copied out so that printing it cannot be disturbed by its release.
            RValue tmpv;
            COPY_RValue(&tmpv, Array_GetEntry(a, i));
            // Frees the copy at the end of each pass, also when printing the element raises an
            // error.
            struct Release {
                RValue* v;
                ~Release() { FREE_RValue(v); }
            } release{&tmpv};
            STRING_RValue(cursor, buffer, capacity, &tmpv);
        }
        appendText(cursor, buffer, capacity, " ]");
        break;
    }
    case VALUE_PTR:
        if (!v->ptr) {
            appendText(cursor, buffer, capacity, "null");
        } else {
            std::snprintf(tmp, sizeof tmp, "%p", v->ptr);
            appendText(cursor, buffer, capacity, tmp);
        }
        break;
    case VALUE_UNDEFINED:
        appendText(cursor, buffer, capacity, "undefined");
        break;
    case VALUE_OBJECT: {
        if (!v->pObj) {
            appendText(cursor, buffer, capacity, "null");
            break;
        }
        // Stays raised while the object makes its text, so strings printed by nested calls are
        // quoted there too.
        CountGuard quotes(g_incQuotesSTRING_RValue);
        if (STRING_HasBeenVisited(v->pObj)) {
            appendText(cursor, buffer, capacity, "\"Warning: recursive struct found\"");
            break;
        }
        VisitGuard visit(v->pObj);
        // Starts as a valid unset value so that the release below has something defined to work on
        // if the conversion fails.
        RValue text = MakeUnset();
        struct Release {
            RValue* v;
            ~Release() { FREE_RValue(v); }
        } release{&text};
        VXObjectToStringResult(v->pObj, &text);
        // Only a string result prints; any other result of "toString" prints nothing.
        if (kindOf(&text) == VALUE_STRING && textOf(&text)) appendText(cursor, buffer, capacity, textOf(&text));
        break;
    }
    case VALUE_INT32:
        std::snprintf(tmp, sizeof tmp, "%d", v->v32);
        appendText(cursor, buffer, capacity, tmp);
        break;
    case VALUE_INT64:
        std::snprintf(tmp, sizeof tmp, "%lld", static_cast<long long>(v->v64));
        appendText(cursor, buffer, capacity, tmp);
        break;
    case VALUE_BOOL:
        appendText(cursor, buffer, capacity, v->val != 0.0 ? "1" : "0");
        break;
    case VALUE_UNSET:
        VXError("STRING argument is unset");
        break;
    // Kinds without a case add nothing and raise no error.
    default:
        break;
    }
}

// Requests below 16 are raised to 16. If the allocation fails the capacity becomes 0 and the
// cursor null.
VXTextBuffer::VXTextBuffer(int capacity) : m_capacity(capacity < 16 ? 16 : capacity)
{
    m_buffer = static_cast<char*>(VXAlloc(static_cast<size_t>(m_capacity)));
    if (!m_buffer) m_capacity = 0;
    m_cursor = m_buffer;
}

VXTextBuffer::~VXTextBuffer() { VXFree(m_buffer); }

// ---- kind names -----------------------------------------------------------------------------

const char* KindName(uint32_t kind)
{
    // Indexed by the kind number, so the order must follow the kind constants. The 15 names cover
    // kinds 0 to 14; anything above gives "unknown".
    static const char* const names[] = {"number",    "string",   "array", "ptr",  "vec3",
                                        "undefined", "struct",   "int32", "vec4", "vec44",
                                        "int64",     "accessor", "null",  "bool", "iterator"};
    kind &= MASK_KIND_RVALUE;
    return kind < sizeof names / sizeof names[0] ? names[kind] : "unknown";
}

const char* KindName(const RValue* v)
{
    // A callable object is told apart here because its kind number alone would only say "struct".
    if (kindOf(v) == VALUE_OBJECT && v->pObj && VXObjectIsCallable(v->pObj)) return "method";
    return KindName(v->kind);
}

// ---- numeric views --------------------------------------------------------------------------

double REAL_RValue_Ex_Slow(const RValue* v)
{
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v->val;
    case VALUE_STRING: {
        const char* t = textOf(v);
        if (!t) return 0.0;
        double d;
        // Leading numbers are enough: "12abc" gives 12, and only text with no number at its start
        // raises the error.
        if (!tryParseDouble(t, d)) {
            VXError("unable to convert string \"%s\" to number", t);
            return 0.0;
        }
        return d;
    }
    case VALUE_ARRAY:
        VXError("REAL argument is array");
        return 0.0;
    case VALUE_PTR:
        return static_cast<double>(v->v64);
    case VALUE_UNDEFINED:
        VXError("REAL argument is undefined");
        return 0.0;
    case VALUE_OBJECT: {
        RValue n;
        VXObjectToNumber(v, &n, false);
        // An object that converts to another object counts as 0. Without this test the recursion
        // might never end.
        return kindOf(&n) == VALUE_OBJECT ? 0.0 : REAL_RValue_Ex_Slow(&n);
    }
    case VALUE_INT32:
        return static_cast<double>(v->v32);
    case VALUE_INT64:
        return static_cast<double>(v->v64);
    case VALUE_UNSET:
        VXError("REAL argument is unset");
        return 0.0;
    default:
        VXError("REAL argument incorrect type %d", static_cast<int>(kindOf(v)));
        return 0.0;
    }
}

int32_t INT32_RValue(const RValue* v)
{
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return VXTruncToInt32(v->val);
    case VALUE_STRING: {
        const char* t = textOf(v);
        if (!t) return 0;
        int i;
        // Reads decimal integers only, unlike the real view: "1e3" gives 1 here and 1000 there,
        // and "0x10" gives 0 against 16.
        if (!tryParseInt32(t, i)) {
            VXError("unable to convert string \"%s\" to integer", t);
            return 0;
        }
        return i;
    }
    case VALUE_ARRAY:
        VXError("I32 argument is array");
        return 0;
    case VALUE_PTR:
        return VXLow32(v->v64);
    case VALUE_UNDEFINED:
        VXError("I32 argument is undefined");
        return 0;
    case VALUE_OBJECT: {
        RValue n;
        VXObjectToNumber(v, &n, false);
        return kindOf(&n) == VALUE_OBJECT ? 0 : INT32_RValue(&n);
    }
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        // Keeps the low half instead of clamping: 4294967297 becomes 1.
        return VXLow32(v->v64);
    case VALUE_UNSET:
        VXError("I32 argument is unset");
        return 0;
    default:
        VXError("I32 argument incorrect type %d", static_cast<int>(kindOf(v)));
        return 0;
    }
}

int64_t INT64_RValue(const RValue* v)
{
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return VXTruncToInt64(v->val);
    case VALUE_STRING: {
        const char* t = textOf(v);
        if (!t) return 0;
        long long i;
        if (!tryParseInt64(t, i)) {
            VXError("unable to convert string \"%s\" to int64", t);
            return 0;
        }
        return i;
    }
    case VALUE_ARRAY:
        VXError("INT64 argument is array");
        return 0;
    case VALUE_PTR:
        return v->v64;
    case VALUE_UNDEFINED:
        VXError("I64 argument is undefined");
        return 0;
    case VALUE_OBJECT: {
        RValue n;
        // Passes true, where the real and 32-bit views pass false, because a 64-bit integer above
        // 2^53 can lose digits on its way through a double.
        VXObjectToNumber(v, &n, true);
        return kindOf(&n) == VALUE_OBJECT ? 0 : INT64_RValue(&n);
    }
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return v->v64;
    case VALUE_UNSET:
        VXError("I64 argument is unset");
        return 0;
    default:
        VXError("I64 argument incorrect type %d", static_cast<int>(kindOf(v)));
        return 0;
    }
}

bool BOOL_RValue(const RValue* v)
{
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // Not a test against zero: 0.5 and all negative numbers are false. The integer kinds
        // likewise need a value above 0.
        return v->val > 0.5;
    case VALUE_STRING: {
        const char* t = textOf(v);
        if (!t) return false;
        bool b = false;
        if (!tryParseBool(t, b)) {
            VXError("unable to convert string \"%s\" to bool", t);
            return false;
        }
        return b;
    }
    case VALUE_ARRAY:
        VXError("bool argument is array");
        return false;
    case VALUE_PTR:
        VXError("bool argument is ptr");
        return false;
    // Undefined is quietly false here, whereas the numeric views raise an error for it.
    case VALUE_UNDEFINED:
        return false;
    case VALUE_OBJECT:
        return v->pObj != nullptr;
    case VALUE_INT32:
        return v->v32 > 0;
    case VALUE_INT64:
        return v->v64 > 0;
    case VALUE_UNSET:
        VXError("bool argument is unset");
        return false;
    default:
        VXError("bool argument incorrect type %d", static_cast<int>(kindOf(v)));
        return false;
    }
}

int64_t PTR_RValue(const RValue* v)
{
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return VXTruncToInt64(v->val);
    case VALUE_STRING: {
        const char* t = textOf(v);
        // Text is read as hexadecimal, so "10" gives 16. Unreadable text gives 0 without an error.
        return t ? std::strtoll(t, nullptr, 16) : 0;
    }
    case VALUE_ARRAY:
        VXError("PTR argument is array");
        return 0;
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_INT64:
        return v->v64;
    case VALUE_UNDEFINED:
        VXError("PTR argument is undefined");
        return 0;
    case VALUE_INT32:
        return v->v32;
    case VALUE_UNSET:
        VXError("PTR argument is unset");
        return 0;
    default:
        VXError("PTR argument incorrect type %d", static_cast<int>(kindOf(v)));
        return 0;
    }
}

// Equal hashes do not mean equal values: reals are truncated, so 1.2 and 1.9 both hash to 1, which
// is also the hash of undefined. Callers must still compare the values.
uint32_t HASH_RValue(const RValue* v)
{
    switch (kindOf(v)) {
    case VALUE_REAL:
        return static_cast<uint32_t>(VXTruncToInt32(v->val));
    case VALUE_STRING: {
        const char* t = textOf(v);
        return t ? CalcCRC_string(t) : 0;
    }
    case VALUE_ARRAY:
        if (!v->pRefArray) return 0;
        // Taken from the address of the first element, not from the contents, so two arrays with
        // equal elements normally hash differently.
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Array_GetEntry(v->pRefArray, 0)));
    case VALUE_UNDEFINED:
        return 1;
    case VALUE_UNSET:
        VXError("HASH argument is unset");
        return static_cast<uint32_t>(v->v64);
    default:
        return static_cast<uint32_t>(v->v64);
    }
}

// ---- argument readers -----------------------------------------------------------------------

namespace {
// n counts from 0, while the message counts from 1.
void wrongKind(RValue* args, int n, const char* expecting)
{
    VXError("%s argument %d incorrect type (%s) expecting a %s", functionName(), n + 1, KindName(&args[n]), expecting);
}

// The argument converted to a number, for digit-led strings and objects.
RValue numberOf(const RValue* v, bool preserveInt64)
{
    if (kindOf(v) == VALUE_OBJECT) {
        RValue r;
        VXObjectToNumber(v, &r, preserveInt64);
        return r;
    }
    // The caller must have checked convertible first; a missing text would reach strtod as null.
    return MakeReal(stringToNumber(textOf(v)));
}

// The very first character must be a digit, so "-5", ".5" and " 5" do not qualify.
bool digitLedString(const RValue* v)
{
    const char* t = kindOf(v) == VALUE_STRING ? textOf(v) : nullptr;
    return t && isDigit(t[0]);
}

bool convertible(const RValue* v) { return digitLedString(v) || kindOf(v) == VALUE_OBJECT; }

// A reader's second try at an argument of another kind: the number a digit-led string or an object
// converts to, into `r`, when that is a kind the reader takes (not another object or string).
bool convertedNumber(const RValue* v, RValue& r, bool preserveInt64 = false)
{
    if (!convertible(v)) return false;
    r = numberOf(v, preserveInt64);
    return kindOf(&r) != VALUE_OBJECT && kindOf(&r) != VALUE_STRING;
}
}  // namespace

double VXGetReal(RValue* args, int n)
{
    RValue* v = &args[n];
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v->val;
    case VALUE_INT32:
        return static_cast<double>(v->v32);
    case VALUE_INT64:
        return static_cast<double>(v->v64);
    default: {
        RValue r;
        // The converted value is read by the same function as a one-element argument list.
        // convertedNumber has ruled out strings and objects, so this goes one level deep.
        if (convertedNumber(v, r)) return VXGetReal(&r, 0);
        wrongKind(args, n, "Number (VXGR)");
        return 0.0;
    }
    }
}

float VXGetFloat(RValue* args, int n)
{
    RValue* v = &args[n];
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return static_cast<float>(v->val);
    case VALUE_INT32:
        return static_cast<float>(v->v32);
    case VALUE_INT64:
        return static_cast<float>(v->v64);
    default: {
        const char* t = kindOf(v) == VALUE_STRING ? textOf(v) : nullptr;
        // Only the float reader also accepts a minus sign before the digit: "-5" gives -5 here but
        // is the wrong kind for VXGetReal.
        if (t && t[0] == '-' && isDigit(t[1])) return static_cast<float>(stringToNumber(t));
        RValue r;
        if (convertedNumber(v, r)) return VXGetFloat(&r, 0);
        wrongKind(args, n, "Number (VXGF)");
        return 0.0f;
    }
    }
}

int32_t VXGetInt32(RValue* args, int n)
{
    RValue* v = &args[n];
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // Goes through 64 bits and keeps the low half, so 4294967297.0 gives 1.
        return VXLow32(VXTruncToInt64(v->val));
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return VXLow32(v->v64);
    default: {
        RValue r;
        if (convertedNumber(v, r)) {
            // NaN has no integer value, so it is reported before truncation. This covers converted
            // arguments only; a real argument that is NaN takes the first case without the
            // message.
            if (kindOf(&r) == VALUE_REAL && std::isnan(r.val)) {
                if (kindOf(v) == VALUE_STRING)
                    VXError("%s argument %d unable to convert to integer from provided string (%s), result is nan",
                            functionName(), n + 1, textOf(v));
                else VXError("%s argument %d unable to convert to integer, result is nan", functionName(), n + 1);
            }
            return VXGetInt32(&r, 0);
        }
        wrongKind(args, n, "Number (VXGI32)");
        return 0;
    }
    }
}

uint32_t VXGetUint32(RValue* args, int n)
{
    RValue* v = &args[n];
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // Negative values pass through the signed type, so -1.0 becomes 0xFFFFFFFF. Others go
        // through 64 bits, since 3000000000.0 would not fit a signed 32-bit integer.
        if (v->val < 0.0) return static_cast<uint32_t>(VXTruncToInt32(v->val));
        return static_cast<uint32_t>(VXTruncToInt64(v->val));
    case VALUE_INT32:
        return static_cast<uint32_t>(v->v32);
    case VALUE_INT64:
        return static_cast<uint32_t>(v->v64);
    default: {
        RValue r;
        if (convertedNumber(v, r)) return VXGetUint32(&r, 0);
        wrongKind(args, n, "Number (VXGU32)");
        return 0;
    }
    }
}

int64_t VXGetInt64(RValue* args, int n)
{
    RValue* v = &args[n];
    switch (kindOf(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return VXTruncToInt64(v->val);
    case VALUE_INT32:
        return v->v32;
    case VALUE_INT64:
        return v->v64;
    default: {
        if (digitLedString(v)) {
            // Integer texts keep every digit; others read as numbers.
            const char* t = textOf(v);
            char* end = nullptr;
            // Cleared first because the parsers set errno on overflow but never reset it.
            errno = 0;
            bool hex = t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
            // Hexadecimal is read unsigned so that all 64 bits can be used: 0xFFFFFFFFFFFFFFFF
            // becomes -1.
            long long ll = hex ? static_cast<long long>(std::strtoull(t, &end, 16)) : std::strtoll(t, &end, 10);
            // A fraction, an exponent or an overflow sends the text to the double path: "1e3"
            // would stop after the 1 here, but gives 1000 there. "12abc" still counts as the
            // integer 12.
            bool whole = end != t && errno == 0 && *end != '.' && *end != 'e' && *end != 'E';
            return whole ? int64_t(ll) : VXTruncToInt64(stringToNumber(t));
        }
        RValue r;
        if (convertedNumber(v, r, true)) return VXGetInt64(&r, 0);
        wrongKind(args, n, "Number");
        return 0;
    }
    }
}

// Strings are refused, even "true", unlike in BOOL_RValue.
bool VXGetBool(RValue* args, int n)
{
    RValue* v = &args[n];
    switch (kindOf(v)) {
    case VALUE_REAL:
        return v->val > 0.5;
    case VALUE_BOOL:
        return v->val != 0.0;
    case VALUE_UNDEFINED:
        return false;
    case VALUE_OBJECT:
        return v->pObj != nullptr;
    case VALUE_INT32:
        return v->v32 > 0;
    case VALUE_INT64:
        return v->v64 > 0;
    default:
        wrongKind(args, n, "Boolean (VXGB)");
        return false;
    }
}

// Null can be a stored null pointer as well as the result after a kind error.
void* VXGetPtr(RValue* args, int n)
{
    RValue* v = &args[n];
    if (kindOf(v) == VALUE_PTR) return v->ptr;
    wrongKind(args, n, "Pointer");
    return nullptr;
}

// Booleans, strings and objects are refused. The -1 returned after the error is also a possible
// valid integer.
int64_t VXGetPtrOrInt(RValue* args, int n)
{
    RValue* v = &args[n];
    switch (kindOf(v)) {
    case VALUE_REAL:
        return VXTruncToInt64(v->val);
    case VALUE_PTR:
    case VALUE_INT64:
        return v->v64;
    case VALUE_INT32:
        return v->v32;
    default:
        wrongKind(args, n, "Number or Pointer");
        return -1;
    }
}

const char* VXGetString(RValue* args, int n)
{
    RValue* v = &args[n];
    switch (kindOf(v)) {
    case VALUE_STRING: {
        const char* t = textOf(v);
        // Points into the argument's own string without copying, so it must not be changed or kept
        // beyond that string's life.
        return t ? t : "";
    }
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64: {
        VXTextBuffer text(16);
        text.append(v);
        // The text buffer is destroyed at the end of this block, so its contents move to nursery
        // memory before the pointer is returned.
        char* dest = NurseryAlloc(text.capacity());
        if (!dest) return "";
        std::memcpy(dest, text.c_str(), static_cast<size_t>(text.length()) + 1);
        return dest;
    }
    default:
        wrongKind(args, n, "String (VXGS)");
        return "";
    }
}

// ---- parsers --------------------------------------------------------------------------------

bool tryParseDouble(const char* s, double& out)
{
    char* end = nullptr;
    // Written even on failure, when strtod yields 0. Trailing text is ignored, and s must not be
    // null.
    out = std::strtod(s, &end);
    return end != s;
}

bool tryParseInt32(const char* s, int& out)
{
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // Where long has 64 bits, digits beyond the 32-bit range wrap and still count as success:
    // "4294967297" gives 1.
    out = VXLow32(static_cast<int64_t>(v));
    return end != s;
}

bool tryParseInt64(const char* s, long long& out)
{
    char* end = nullptr;
    // Out-of-range text clamps to the nearest 64-bit limit and still counts as parsed.
    out = std::strtoll(s, &end, 10);
    return end != s;
}

bool tryParseBool(const char* s, bool& out)
{
    char* end = nullptr;
    double d = std::strtod(s, &end);
    // Numbers are tried before the words, with the same 0.5 threshold as BOOL_RValue. The words
    // must match in full, and out is left untouched when nothing matches.
    if (end != s) {
        out = d > 0.5;
        return true;
    }
    if (strcasecmp(s, "true") == 0) {
        out = true;
        return true;
    }
    if (strcasecmp(s, "false") == 0) {
        out = false;
        return true;
    }
    return false;
}

// Reporting and the failure flag are independent: a caller can pass a flag, ask for the error, or
// do both or neither. Unreadable text gives 0.
double ConvertStringToDouble(const char* s, bool report, bool* failed)
{
    double d = 0.0;
    bool ok = tryParseDouble(s, d);
    if (failed) *failed = !ok;
    if (!ok && report) VXError("unable to convert string \"%s\" to float", s);
    return d;
}

// Reads only the leading decimal digits, so "2.9" gives 2 and is no failure.
int64_t ConvertStringToInt64(const char* s, bool report, bool* failed)
{
    long long v = 0;
    bool ok = tryParseInt64(s, v);
    if (failed) *failed = !ok;
    if (!ok && report) VXError("unable to convert string \"%s\" to int64", s);
    return v;
}

bool ConvertStringToBool(const char* s, bool report, bool* failed)
{
    bool b = false;
    bool ok = tryParseBool(s, b);
    if (failed) *failed = !ok;
    if (!ok && report) VXError("unable to convert string \"%s\" to bool", s);
    return b;
}

// The caller supplies the space: 32 binary digits and the terminator need 33 bytes.
char* vxitoa(int value, char* text, int radix) { return _itoa(value, text, radix); }
