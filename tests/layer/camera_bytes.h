/*
 * Appends every item as four raw bytes and reads from a separate position, so a state can be
 * written and then read back without rewinding. No type is stored with an item, so reads must ask
 * for the types in the order they were written. Tests change or shorten the bytes directly to
 * damage a state.
 */
#pragma once
// A byte buffer of s32 and f32 items for the cameras' saved state, which can be cut short.
#include <cstring>
#include <vector>

#include "runner/core/value_bytes.h"

class CameraBytes : public IValueBytes {
public:
    std::vector<unsigned char> bytes;
    size_t pos = 0;

    int Write(int type, RValue* v) override
    {
        unsigned char b[4];
        if (type == eBuffer_S32) {
            int32_t i = int32_t(v->val);
            std::memcpy(b, &i, 4);
        } else {
            float f = float(v->val);
            std::memcpy(b, &f, 4);
        }
        bytes.insert(bytes.end(), b, b + 4);
        return 0;
    }
    int Read(int type, RValue* v) override
    {
        // Fewer than four bytes left gives a nonzero result, with the value and the position
        // unchanged.
        if (pos + 4 > bytes.size()) return 1;
        if (type == eBuffer_S32) {
            int32_t i;
            std::memcpy(&i, &bytes[pos], 4);
            *v = MakeReal(i);
        } else {
            float f;
            std::memcpy(&f, &bytes[pos], 4);
            *v = MakeReal(f);
        }
        pos += 4;
        return 0;
    }
    int64_t BytesLeft() const override { return int64_t(bytes.size() - pos); }

    int32_t Word(size_t index) const
    {
        int32_t i;
        std::memcpy(&i, &bytes[index * 4], 4);
        return i;
    }
    void SetWord(size_t index, int32_t v) { std::memcpy(&bytes[index * 4], &v, 4); }
};
