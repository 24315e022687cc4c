#pragma once
// Drawing a vertex buffer: frozen ones from their GPU copy, the others copied into the vertex
// batch, split into chunks the batch can take where the primitive allows it.
struct Buffer_Vertex;
struct RValue;

// The primitive (1 to 6) is taken as valid; the texture is a texture id, -1 or a page entry.
void BufferVertex_Submit(Buffer_Vertex* vb, int prim, const RValue* texture);
