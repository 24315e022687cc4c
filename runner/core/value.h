#pragma once
// The script value. Its 16-byte layout is shared with the compiled game and must not change.
#include <cstddef>
#include <cstdint>

template <typename T>
struct _RefThing;
struct RefDynamicArrayOfRValue;
class VXObjectBase;

// Kinds live in the low 24 bits of the kind word. The high bits carry extra marks set by other
// modules (a real holding a map or list handle), so kind tests mask with MASK_KIND_RVALUE
// except where the whole word is meant.
enum : uint32_t {
    VALUE_REAL = 0,
    VALUE_STRING = 1,
    VALUE_ARRAY = 2,
    VALUE_PTR = 3,
    VALUE_VEC3 = 4,
    VALUE_UNDEFINED = 5,
    VALUE_OBJECT = 6,
    VALUE_INT32 = 7,
    VALUE_VEC4 = 8,
    VALUE_MATRIX = 9,
    VALUE_INT64 = 10,
    VALUE_ACCESSOR = 11,
    VALUE_NULL = 12,
    VALUE_BOOL = 13,
    VALUE_ITERATOR = 14,
    VALUE_UNSET = 0x00ffffff,
    MASK_KIND_RVALUE = 0x00ffffff,
};

// Flags word: property attributes of a value stored as an object property, and ownership of
// the pointee for a pointer value.
enum : uint32_t {
    ERV_None = 0,
    ERV_Enumerable = 1,
    ERV_Configurable = 2,
    ERV_Writable = 4,
    ERV_Owned = 8,
    ERV_Default = ERV_Enumerable | ERV_Configurable | ERV_Writable,
};

// Kinds that hold a reference (string, array, object): bit (kind & 31) of this mask.
constexpr uint32_t KIND_RELEASE_MASK = (1u << VALUE_STRING) | (1u << VALUE_ARRAY) | (1u << VALUE_OBJECT);

struct RValue {
    union {
        double val;
        int32_t v32;
        int64_t v64;
        void* ptr;
        _RefThing<const char*>* pRefString;
        RefDynamicArrayOfRValue* pRefArray;
        VXObjectBase* pObj;
    };
    uint32_t flags;
    uint32_t kind;
};

static_assert(sizeof(RValue) == 16, "RValue is 16 bytes");
static_assert(offsetof(RValue, val) == 0 && offsetof(RValue, v32) == 0 && offsetof(RValue, ptr) == 0);
static_assert(offsetof(RValue, flags) == 8, "flags follow the payload");
static_assert(offsetof(RValue, kind) == 12, "kind is the last word");

inline uint32_t KIND_RValue(const RValue* v) { return v->kind & MASK_KIND_RVALUE; }

// True when the value holds a reference that copying and releasing must account for.
inline bool KIND_NeedsRelease(uint32_t kind) { return ((KIND_RELEASE_MASK >> (kind & 31)) & 1) != 0; }
inline bool RValue_NeedsRelease(const RValue* v) { return KIND_NeedsRelease(v->kind); }

// Base of objects that a pointer value may own (flag 8); released through the virtual destructor.
class IRValueOwned {
public:
    virtual ~IRValueOwned();
};

// Reference halves of copy and release (value.cpp).
void COPY_RValue_do__Post(RValue* dest, const RValue* src);
void FREE_RValue__Pre(RValue* v);

inline void SET_UNDEFINED(RValue* v)
{
    v->v64 = 0;
    v->flags = 0;
    v->kind = VALUE_UNDEFINED;
}

// Releases whatever reference v holds and leaves it undefined. A pointer value that owns its
// object (flag 8) is not covered by the mask: its owner calls FREE_RValue__Pre itself, since
// copies of such a value carry the flag too.
// The release goes by value (the value is left undefined whatever the release does to it), so
// the caller's value keeps its address to itself and one built in registers stays there.
[[gnu::noinline]] inline void FREE_RValue_Held(RValue v) { FREE_RValue__Pre(&v); }

// A new value of v's words, for a value passed by value to an out-of-line call: built from the
// fields, it is made where the call is, so the caller's own value need never be kept in memory
// for the call (the compiler would otherwise keep it there on every path, to pass it from there).
[[gnu::always_inline]] inline RValue RValue_Words(const RValue& v)
{
    RValue r;
    r.v64 = v.v64;
    r.flags = v.flags;
    r.kind = v.kind;
    return r;
}
[[gnu::always_inline]] inline void FREE_RValue(RValue* v)
{
    if (RValue_NeedsRelease(v)) FREE_RValue_Held(RValue_Words(*v));
    SET_UNDEFINED(v);
}

// Copies src into dest, which must hold nothing that needs release.
inline void COPY_RValue(RValue* dest, const RValue* src)
{
    dest->flags = src->flags;
    dest->kind = src->kind;
    if (RValue_NeedsRelease(src)) COPY_RValue_do__Post(dest, src);
    else dest->v64 = src->v64;
}

inline RValue MakeReal(double d)
{
    RValue v;
    v.val = d;
    v.flags = 0;
    v.kind = VALUE_REAL;
    return v;
}
inline RValue MakeInt32(int32_t i)
{
    RValue v;
    v.v64 = 0;
    v.v32 = i;
    v.flags = 0;
    v.kind = VALUE_INT32;
    return v;
}
inline RValue MakeInt64(int64_t i)
{
    RValue v;
    v.v64 = i;
    v.flags = 0;
    v.kind = VALUE_INT64;
    return v;
}
inline RValue MakeBool(bool b)
{
    RValue v;
    v.val = b ? 1.0 : 0.0;
    v.flags = 0;
    v.kind = VALUE_BOOL;
    return v;
}
inline RValue MakeUndefined()
{
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    v.kind = VALUE_UNDEFINED;
    return v;
}
inline RValue MakeUnset()
{
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    v.kind = VALUE_UNSET;
    return v;
}

// The one undefined value whose address stands for a missing argument.
extern RValue g_undefined;
