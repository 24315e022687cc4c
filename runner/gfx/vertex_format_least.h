#pragma once
// What the vertex batch needs of user vertex formats, which are not built yet: a format's stride
// and its elements with their GL description. The least form: no format exists, so a user
// format handle draws nothing.
#include <cstdint>

constexpr int kVertexFormatFlag = 0x1000000;

struct VertexElement {
    int offset;
    int type;
    int usage;  // 1 position, 2 colour, 3 normal, 4 texture coordinate
};
struct NativeVertexElement {
    int glType;
    int components;
    bool normalised;
    int usageIndex;  // earlier elements of the same usage
};
struct VertexFormat {
    int handle;
    int count;
    VertexElement* elements;
    NativeVertexElement* native;
    int byteSize;
};

VertexFormat* GetVertexFormat(int handle);
