#pragma once
// The immediate-mode 3D builder: a primitive is opened with a type and a texture, fed vertices
// with a position and optionally a normal, a colour and texture coordinates, and closed. The
// vertices are handed on in pieces of at most a thousand, to the vertex batch or, when one is
// installed, to a graphics recorder; strips, fans and line strips continue seamlessly across
// pieces. The six shapes below are built on it.
#include <cstdint>

#include "runner/gfx/gl/vertex_batch.h"

class GraphicsRecorder;

constexpr int kPrim3DBufferVerts = 1001;

extern SVertexNormal_Float g_prim_v[kPrim3DBufferVerts];
extern int prim_numb;
extern int prim_kind;
extern int prim_tex;
extern struct VXTPageEntry* g_pPrimTPE;
extern float g_PrimTexturewidth, g_PrimTextureheight;
extern int g_CurrMaxPBVerts;
// When set, finished pieces go to this recorder instead of the batch.
extern GraphicsRecorder* g_pRecorder;

// The texture is -1 for none, a live texture id, or the address of a page entry the runner
// handed out; any other value draws untextured.
void GR_3D_Primitive_Begin(int kind, intptr_t texture);
void GR_3D_Primitive_End();
bool HandleOverflow();

// Alphas run from 0 to 1; a given colour is 0xBBGGRR.
void GR_3D_Vertex(float x, float y, float z);
void GR_3D_Vertex_Color(float x, float y, float z, uint32_t colour, float alpha);
void GR_3D_Vertex_Texture(float x, float y, float z, float u, float v);
void GR_3D_Vertex_Texture_Color(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
void GR_3D_Vertex_N(float x, float y, float z, float nx, float ny, float nz);
void GR_3D_Vertex_N_Color(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha);
void GR_3D_Vertex_N_Texture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_3D_Vertex_N_Texture_Color(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                  uint32_t colour, float alpha);

// The shapes; hrepeat and vrepeat are how often the texture repeats across and along, and the
// curved shapes' angles run from +x towards +y.
void GR_3D_Draw_Block(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                      float vrepeat);
void GR_3D_Draw_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                         float vrepeat, bool closed, int steps);
void GR_3D_Draw_Cone(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                     float vrepeat, bool closed, int steps);
void GR_3D_Draw_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                          float vrepeat, int steps);
void GR_3D_Draw_Wall(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                     float vrepeat);
void GR_3D_Draw_Floor(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                      float vrepeat);
