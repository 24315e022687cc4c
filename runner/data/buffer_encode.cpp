#include "runner/data/buffer_encode.h"

#include <cstring>

#include "runner/core/conversions.h"
#include "runner/core/memory.h"
#include "runner/core/strings.h"
#include "runner/data/buffer.h"

namespace {

template <typename T>
void Put(BufferElement* out, T v)
{
    memcpy(out->bytes, &v, sizeof(T));
    out->length = sizeof(T);
}

template <typename T>
T Get(const uint8_t* p)
{
    T v;
    memcpy(&v, p, sizeof(T));
    return v;
}

}  // namespace

bool Buffer_Encode(int type, RValue* value, BufferElement* out)
{
    switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
        Put<uint8_t>(out, static_cast<uint8_t>(VXGetInt32(value, 0)));
        return true;
    case eBuffer_U16:
        Put<uint16_t>(out, static_cast<uint16_t>(VXGetUint32(value, 0)));
        return true;
    case eBuffer_S16:
        Put<int16_t>(out, static_cast<int16_t>(VXGetInt32(value, 0)));
        return true;
    case eBuffer_U32:
        Put<uint32_t>(out, VXGetUint32(value, 0));
        return true;
    case eBuffer_S32:
        Put<int32_t>(out, VXGetInt32(value, 0));
        return true;
    case eBuffer_F16:
        Put<uint16_t>(out, half_from_float(static_cast<float>(VXGetReal(value, 0))));
        return true;
    case eBuffer_F32:
        Put<float>(out, VXGetFloat(value, 0));
        return true;
    case eBuffer_F64:
        Put<double>(out, VXGetReal(value, 0));
        return true;
    case eBuffer_Bool:
        Put<uint8_t>(out, VXGetBool(value, 0) ? 1 : 0);
        return true;
    case eBuffer_U64:
        Put<int64_t>(out, INT64_RValue(value));
        return true;
    case eBuffer_String:
    case eBuffer_Text: {
        const char* t = VXGetString(value, 0);
        if (!t) t = "";
        out->text = reinterpret_cast<const uint8_t*>(t);
        // buffer_string carries its terminator; buffer_text does not.
        out->length = static_cast<int64_t>(strlen(t)) + (type == eBuffer_String ? 1 : 0);
        return true;
    }
    default:
        return false;
    }
}

RValue Buffer_Decode(int type, const uint8_t* p)
{
    switch (type) {
    case eBuffer_U8:
        return MakeInt32(p[0]);
    case eBuffer_S8:
        return MakeInt32(static_cast<int8_t>(p[0]));
    case eBuffer_U16:
        return MakeInt32(Get<uint16_t>(p));
    case eBuffer_S16:
        return MakeInt32(Get<int16_t>(p));
    case eBuffer_U32:
        return MakeInt64(Get<uint32_t>(p));
    case eBuffer_S32:
        return MakeInt32(Get<int32_t>(p));
    case eBuffer_F16:
        return MakeReal(half_to_float(Get<uint16_t>(p)));
    case eBuffer_F32:
        return MakeReal(Get<float>(p));
    case eBuffer_F64:
        return MakeReal(Get<double>(p));
    case eBuffer_Bool:
        return MakeInt32(p[0]);
    case eBuffer_U64:
        return MakeInt64(Get<int64_t>(p));
    default:
        return MakeReal(0);
    }
}

RValue Buffer_TextValue(const uint8_t* p, int64_t n, int64_t* textLength)
{
    const void* end = n > 0 ? memchr(p, 0, static_cast<size_t>(n)) : nullptr;
    int64_t k = end ? static_cast<const uint8_t*>(end) - p : (n > 0 ? n : 0);
    char* copy = static_cast<char*>(VXAlloc(static_cast<size_t>(k) + 1));
    if (k > 0) memcpy(copy, p, static_cast<size_t>(k));
    copy[k] = 0;
    RValue v = MakeUndefined();
    VXCreateString(&v, copy);
    VXFree(copy);
    if (textLength) *textLength = k;
    return v;
}
