/*
 * During static initialisation, a constructor writes ones at indices 0, 5, 10 and 15 of each
 * matrix.
 */
#include "runner/gfx/transform_least.h"

namespace {
struct Identities {
    Identities()
    {
        for (auto& m : m_CurrentMatrix)
            for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
};
}  // namespace

float m_CurrentMatrix[5][16];
int g_MatrixSetID = 0;
float GR_Depth = 0.0f;
static Identities s_identities;
