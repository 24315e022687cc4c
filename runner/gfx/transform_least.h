#pragma once
// What the drawing core needs of the transform state, which is not built yet: the five current
// matrices (view, projection, world, world-view, world-view-projection; 16 floats each, row-major
// for row vectors) and the number of the matrix set, which changes whenever any of them does.
// The least form: identity matrices that only tests change.
extern float m_CurrentMatrix[5][16];
extern int g_MatrixSetID;
// The current drawing depth, the z of every 2D vertex.
extern float GR_Depth;
