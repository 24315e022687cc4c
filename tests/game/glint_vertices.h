// The text vertices of a laid-out element, read back from its pages' vertex buffers.
#pragma once

#include <cstring>
#include <vector>

#include "game/text/glint_layout.h"
#include "runner/data/buffer_handles.h"
#include "tests/game/game_harness.h"

namespace game_harness {

struct TextVertex {
    float x, y, z, nx, ny, nz;  // nz: the effect flags
    uint32_t colour;
    float u, v;
};

inline kvl::Value TextPage(const kvl::Value& e, int p) { return kvl::Slot(kvl::Slot(e, glint::element_pages), p); }
inline int BatchCount(const kvl::Value& e, int p) { return kvl::Length(kvl::Slot(TextPage(e, p), glint::page_batches)); }

// The vertices of a page's batch, through a buffer made from its vertex buffer.
inline std::vector<TextVertex> Vertices(const kvl::Value& e, int p = 0, int batch = 0)
{
    std::vector<TextVertex> out;
    kvl::Value vb = kvl::Slot(kvl::Slot(kvl::Slot(TextPage(e, p), glint::page_batches), batch), glint::batch_vertex_buffer);
    if (kvl::Real(Harness::Call("vertex_get_number", {vb})) == 0) return out;
    kvl::Value b = Harness::Call("buffer_create_from_vertex_buffer", {vb, kvl::Value(0), kvl::Value(1)});
    IBuffer* buffer = GetIBuffer(int(kvl::Real(b)));
    if (!buffer) return out;
    out.resize(size_t(buffer->size) / sizeof(TextVertex));
    std::memcpy(out.data(), buffer->data, out.size() * sizeof(TextVertex));
    Harness::Call("buffer_delete", {b});
    return out;
}

// Every vertex of a page, batch after batch.
inline std::vector<TextVertex> AllVertices(const kvl::Value& e, int p = 0)
{
    std::vector<TextVertex> all;
    for (int t = 0; t < BatchCount(e, p); ++t) {
        std::vector<TextVertex> v = Vertices(e, p, t);
        all.insert(all.end(), v.begin(), v.end());
    }
    return all;
}

}  // namespace game_harness
