// labels: core
#include <gtest/gtest.h>

#include "tests/core/calls_world.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/error.h"
#include "runner/core/value_bytes.h"
#include "runner/core/ref_string.h"
#include "runner/core/serialise.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"

namespace {

// Nothing below reads the bool. The initialiser is there for the call itself, which is handed this
// file's path through __FILE__.
const bool s_serialiseWorld = vx_test::FileEnvironment<CallsWorld>(__FILE__);

// A growable little-endian byte buffer; reads past the end fail.
class VecBuffer final : public IValueBytes {
public:
    std::vector<uint8_t> bytes;
    // Writes append at the end while reads move this offset, so one buffer can be filled and then
    // read from the start, as RoundTrip does. It must stay at or below bytes.size(), because the
    // remaining length is an unsigned subtraction that would wrap to a huge number.
    size_t pos = 0;

    VecBuffer() = default;
    explicit VecBuffer(std::vector<uint8_t> b) : bytes(std::move(b)) {}
    // The inherited scratch value may still hold a reference when the buffer goes away, so it is
    // released here.
    ~VecBuffer() override { FREE_RValue(&scratch); }

    int Write(int type, RValue* v) override
    {
        switch (type) {
        case eBuffer_U32:
            // The cast goes through int64_t because converting a negative double straight to an
            // unsigned type is undefined. This way -1.0 becomes 0xFFFFFFFF, and 2147483648.0 keeps
            // its top bit as 0x80000000.
            Put<uint32_t>(static_cast<uint32_t>(static_cast<int64_t>(Num(v))));
            return 0;
        case eBuffer_S32:
            Put<int32_t>(static_cast<int32_t>(Num(v)));
            return 0;
        case eBuffer_F64:
            Put<double>(Num(v));
            return 0;
        case eBuffer_U64:
            // The integer field is taken directly instead of through Num, since a double cannot
            // hold every 64-bit integer exactly above 2^53.
            Put<uint64_t>(static_cast<uint64_t>(v->v64));
            return 0;
        case eBuffer_String: {
            const char* t = VXStringText(v);
            // A value without text is written as a lone zero byte, so it reads back as an empty
            // string.
            if (!t) t = "";
            // The extra byte is the terminator, which Read needs to find where the text ends.
            bytes.insert(bytes.end(), t, t + strlen(t) + 1);
            return 0;
        }
        default:
            return -1;
        }
    }
    int Read(int type, RValue* v) override
    {
        switch (type) {
        case eBuffer_U32: {
            uint32_t x;
            // A failed Get leaves both the offset and v as they were.
            if (!Get(x)) return -1;
            *v = MakeReal(x);
            return 0;
        }
        case eBuffer_S32: {
            int32_t x;
            if (!Get(x)) return -1;
            *v = MakeReal(x);
            return 0;
        }
        case eBuffer_F64: {
            double x;
            if (!Get(x)) return -1;
            *v = MakeReal(x);
            return 0;
        }
        case eBuffer_U64: {
            uint64_t x;
            if (!Get(x)) return -1;
            *v = MakeInt64(static_cast<int64_t>(x));
            return 0;
        }
        case eBuffer_String: {
            // The terminator is searched for within the remaining bytes first. Only once it is
            // found may strlen run, because otherwise 'a', 'b' at the end of the buffer would send
            // it past the storage.
            const void* end = memchr(bytes.data() + pos, 0, bytes.size() - pos);
            if (!end) return -1;
            const char* t = reinterpret_cast<const char*>(bytes.data() + pos);
            pos += strlen(t) + 1;
            VXCreateString(v, t);
            return 0;
        }
        default:
            return -1;
        }
    }
    int64_t BytesLeft() const override { return static_cast<int64_t>(bytes.size() - pos); }

private:
    // Kinds other than the two integers are read from the double field. That includes bools, which
    // is why true is stored as the double 1.0.
    static double Num(const RValue* v)
    {
        switch (KIND_RValue(v)) {
        case VALUE_INT32:
            return v->v32;
        case VALUE_INT64:
            return static_cast<double>(v->v64);
        default:
            return v->val;
        }
    }
    // Copies the value in the host's own byte order, so the bytes are little-endian on a
    // little-endian host.
    template <typename T>
    void Put(T x)
    {
        uint8_t b[sizeof(T)];
        memcpy(b, &x, sizeof(T));
        bytes.insert(bytes.end(), b, b + sizeof(T));
    }
    template <typename T>
    bool Get(T& x)
    {
        // Comparing what is left with the size needed avoids an addition that could overflow. With
        // 3 bytes left a double is refused and nothing is consumed.
        if (bytes.size() - pos < sizeof(T)) return false;
        memcpy(&x, bytes.data() + pos, sizeof(T));
        pos += sizeof(T);
        return true;
    }
};

// Shifts put the low byte first whatever the host's order: 0x21 gives 21 00 00 00.
std::vector<uint8_t> Le32(uint32_t x) { return {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)}; }
// Uses the host's byte order, just as Put does, so expected and written doubles agree.
std::vector<uint8_t> LeF64(double d)
{
    uint8_t b[8];
    memcpy(b, &d, 8);
    return std::vector<uint8_t>(b, b + 8);
}
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Takes over the references the items hold.
RValue ArrayOf(std::initializer_list<RValue> items)
{
    RValue v = MakeUndefined();
    v.pRefArray = ARRAY_RefAlloc();
    v.kind = VALUE_ARRAY;
    int i = 0;
    for (const RValue& it : items) *ARRAY_LVAL_RValue(&v, i++) = it;
    return v;
}

// The caller owns the one reference and must free it, or pass it on to ArrayOf.
RValue StringOf(const char* t)
{
    RValue v = MakeUndefined();
    VXCreateString(&v, t);
    return v;
}

std::vector<uint8_t> Bytes(const RValue& v)
{
    VecBuffer b;
    RValue_Serialise(&v, &b);
    return b.bytes;
}

// Pins the stored layout: a 32-bit kind word, then the payload if the kind has one. A real takes 4
// + 8 = 12 bytes. The array of two reals takes 4 for its kind, 4 for its count and 2 * 12 for the
// elements, 32 in total. Changing these bytes would make data stored earlier unreadable.
TEST(ValueFormat, ByteVectors)
{
    RValue pair = ArrayOf({MakeReal(1.0), MakeReal(2.0)});
    RValue abc = StringOf("abc");
    RValue marked = MakeReal(3.0);
    marked.kind |= 0x80000000u;  // a real holding a map handle carries nothing
    RValue u = MakeUndefined();
    u.flags = 7;  // flags are never stored
    struct Case {
        const char* what;
        RValue value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"real 1.5", MakeReal(1.5), Cat({Le32(0), LeF64(1.5)})},
        {"string abc", abc, {1, 0, 0, 0, 'a', 'b', 'c', 0}},
        {"int32 -2", MakeInt32(-2), {7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"array of two reals", pair, Cat({Le32(2), Le32(2), Le32(0), LeF64(1.0), Le32(0), LeF64(2.0)})},
        {"undefined", u, {5, 0, 0, 0}},
        {"bool", MakeBool(true), Cat({Le32(13), LeF64(1.0)})},
        {"int64", MakeInt64(-1), Cat({Le32(10), std::vector<uint8_t>(8, 0xFF)})},
        {"marked real", marked, Le32(0x80000000u)},
        {"null", RValue{{0}, 0, VALUE_NULL}, Le32(VALUE_NULL)},
    };
    for (const Case& c : cases) EXPECT_EQ(Bytes(c.value), c.bytes) << c.what;
    FREE_RValue(&pair);
    FREE_RValue(&abc);
}

// The inner array and the strings are handed over to outer, so freeing outer releases them too.
TEST(ValueFormat, RoundTrip)
{
    RValue inner = ArrayOf({StringOf("x"), MakeInt32(9)});
    RValue outer = ArrayOf({MakeReal(-0.5), inner, MakeBool(false), MakeInt64(1LL << 40), StringOf("")});
    VecBuffer b;
    RValue_Serialise(&outer, &b);
    RValue back = MakeUndefined();
    back.flags = 8;  // a stale "owns its pointer" flag must not survive
    ASSERT_TRUE(RValue_DeSerialise(&back, &b));
    // Nothing may be left over: a reader that consumed less than was written would misplace
    // whatever followed in the buffer.
    EXPECT_EQ(b.BytesLeft(), 0);
    EXPECT_EQ(back.flags, 0u);
    ASSERT_EQ(KIND_RValue(&back), VALUE_ARRAY);
    ASSERT_NE(back.pRefArray, outer.pRefArray);  // arrays come back by value
    ASSERT_EQ(Array_GetLength(back.pRefArray), 5);
    // One reference means back is the sole owner, so the FREE_RValue below releases the new array.
    EXPECT_EQ(Array_GetRef(back.pRefArray), 1);
    EXPECT_DOUBLE_EQ(Array_GetEntry(back.pRefArray, 0)->val, -0.5);
    RValue* in = Array_GetEntry(back.pRefArray, 1);
    ASSERT_EQ(KIND_RValue(in), VALUE_ARRAY);
    EXPECT_STREQ(VXStringText(Array_GetEntry(in->pRefArray, 0)), "x");
    EXPECT_EQ(Array_GetEntry(in->pRefArray, 1)->v32, 9);
    // The raw kind is checked as well as the number, so an int32 that came back as a real of 9
    // would fail.
    EXPECT_EQ(Array_GetEntry(in->pRefArray, 1)->kind, VALUE_INT32);
    EXPECT_EQ(Array_GetEntry(back.pRefArray, 2)->kind, VALUE_BOOL);
    EXPECT_DOUBLE_EQ(Array_GetEntry(back.pRefArray, 2)->val, 0.0);
    // 2^40 does not fit in 32 bits, so a value cut short on the way would show up here.
    EXPECT_EQ(Array_GetEntry(back.pRefArray, 3)->v64, 1LL << 40);
    EXPECT_STREQ(VXStringText(Array_GetEntry(back.pRefArray, 4)), "");
    FREE_RValue(&back);
    FREE_RValue(&outer);
}

// Buffers from saved games and network peers: every damaged or hostile form is refused with an
// error, never a crash, a huge allocation or a pointer a peer chose.
TEST(ValueFormat, HostileInputsAreRefused)
{
    // Builds 10000 nested array headers of 8 bytes, each announcing one element. Except for the
    // innermost, each count is matched by data that follows, so checking counts against the
    // remaining bytes would not stop the descent early.
    std::vector<uint8_t> deep;
    for (int i = 0; i < 10000; ++i) {
        auto k = Cat({Le32(2), Le32(1)});
        deep.insert(deep.end(), k.begin(), k.end());
    }
    // In "count past the data", three elements need at least 3 * 4 = 12 bytes of kind words but 8
    // follow. The two "kind word taken for" rows carry the string's 1 and the array's 2 in their
    // low bits with another bit set, so a reader that looked at the low bits alone would accept
    // them.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty buffer", {}},
        {"short kind word", {0, 0}},
        {"real without payload", Cat({Le32(0), {1, 2, 3}})},
        {"negative array count", Cat({Le32(2), Le32(0xFFFFFFFFu)})},
        {"huge array count", Cat({Le32(2), Le32(0x7FFFFFFFu), Le32(5)})},
        {"count past the data", Cat({Le32(2), Le32(3), Le32(5), Le32(5)})},
        {"element truncated", Cat({Le32(2), Le32(1), Le32(0), {0, 0}})},
        {"unterminated text", {1, 0, 0, 0, 'a', 'b'}},
        {"pointer value", Cat({Le32(3), LeF64(0), Le32(0)})},
        {"pointer inside an array", Cat({Le32(2), Le32(1), Le32(3), std::vector<uint8_t>(8, 0x41)})},
        {"kind word taken for a string", Le32(0x21)},
        {"kind word taken for an array", Le32(0x40000002u)},
        {"nesting without end", deep},
    };
    // Kept so that the setting can be put back after each case, since the first half of the next
    // one expects a throw.
    bool saved = g_fSuppressErrors;
    for (const Case& c : cases) {
        // Raised as a script error...
        {
            VecBuffer b(c.bytes);
            RValue v = MakeUndefined();
            EXPECT_THROW(RValue_DeSerialise(&v, &b), VXKVLException) << c.what;
            // The throw must not leave a half-built array or a stray pointer in the caller's
            // value.
            EXPECT_EQ(KIND_RValue(&v), VALUE_UNDEFINED) << c.what;
        }
        // ...and with errors suppressed, a failed read and an empty value.
        g_fSuppressErrors = true;
        {
            // A fresh buffer is needed because the first attempt may have moved the read offset.
            VecBuffer b(c.bytes);
            // Starts as an int32 so that finding it undefined afterwards proves the failed read
            // cleared it.
            RValue v = MakeInt32(4);
            EXPECT_FALSE(RValue_DeSerialise(&v, &b)) << c.what;
            EXPECT_EQ(KIND_RValue(&v), VALUE_UNDEFINED) << c.what;
            EXPECT_EQ(v.flags, 0u) << c.what;
        }
        g_fSuppressErrors = saved;
    }
}

// The buffer holds a kind word and nothing else, so success shows that no payload is expected. The
// value starts as 1, which makes the zero check prove the old content was wiped. The raw kind is
// compared so that the top bit of 0x80000000 counts too.
TEST(ValueFormat, KindsWithoutContentComeBackEmpty)
{
    for (uint32_t kind : {uint32_t(VALUE_UNDEFINED), uint32_t(VALUE_NULL), uint32_t(VALUE_OBJECT),
                          uint32_t(VALUE_UNSET), 0x80000000u}) {
        VecBuffer b(Le32(kind));
        RValue v = MakeInt32(1);
        ASSERT_TRUE(RValue_DeSerialise(&v, &b)) << kind;
        EXPECT_EQ(v.kind, kind);
        EXPECT_EQ(v.v64, 0);
    }
}

TEST(ValueFormat, SelfContainingArrayIsRefused)
{
    RValue a = ArrayOf({MakeReal(1.0)});
    // The array's first element is the array itself.
    RValue* e = Array_GetEntry(a.pRefArray, 0);
    // This link is made by hand without raising the array's reference count. It therefore has to
    // be overwritten with a plain real before the array is freed, or the release would meet the
    // array inside itself.
    e->pRefArray = a.pRefArray;
    e->kind = VALUE_ARRAY;
    VecBuffer b;
    // Without a refusal the writer would descend into the same array endlessly while the buffer
    // grew.
    EXPECT_THROW(RValue_Serialise(&a, &b), VXKVLException);
    *e = MakeReal(0);
    FREE_RValue(&a);
}

}  // namespace
