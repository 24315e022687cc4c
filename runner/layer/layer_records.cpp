// The parts of the layer records that own memory: tilemap cells and effect settings.
#include <algorithm>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/layer/layer.h"
#include "runner/layer/layer_hooks.h"

// Cells in the part shared by the old and new sizes keep their values and their coordinates;
// gained cells are 0. Going from 4x3 to 6x2 keeps two rows of four cells, and columns 4 and 5 of
// both rows start as 0.
void CLayerTilemapElement::Resize(int width, int height)
{
    if (width == m_mapWidth && height == m_mapHeight) return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto* cells = static_cast<uint32_t*>(VXAlloc(sizeof(uint32_t) * size_t(width) * size_t(height)));
    std::memset(cells, 0, sizeof(uint32_t) * size_t(width) * size_t(height));
    if (m_pTiles) {
        const int rows = std::min(m_mapHeight, height);
        const int cols = std::min(m_mapWidth, width);
        // Copied row by row because a row starts at y times the width, and the two widths may
        // differ.
        for (int y = 0; y < rows; ++y)
            std::memcpy(cells + size_t(y) * size_t(width), m_pTiles + size_t(y) * size_t(m_mapWidth),
                        sizeof(uint32_t) * size_t(cols));
        // Cells lying in the game data were not allocated for this element, so only other maps are
        // freed, and only once their cells are copied.
        if (!Layer_InGameData(m_pTiles)) VXFree(m_pTiles);
    }
    m_pTiles = cells;
    m_mapWidth = width;
    m_mapHeight = height;
}

namespace {

// Bytes taken by one value of a parameter type; 0 makes the copy constructor leave the values out.
size_t ValueSize(int type)
{
    switch (type) {
    case 1:
    case 2:
        return 4;
    case 3:
        return 1;
    case 4:
        return sizeof(char*);
    default:
        return 0;
    }
}

}  // namespace

CLayerEffectInfo::CLayerEffectInfo(const CLayerEffectInfo& other)
{
    m_pEffectName = other.m_pEffectName ? VXStrDup(other.m_pEffectName) : nullptr;
    m_numParams = other.m_numParams;
    if (m_numParams <= 0) {
        m_numParams = 0;
        return;
    }
    m_pParams = new CLayerEffectParam[size_t(m_numParams)];
    for (int i = 0; i < m_numParams; ++i) {
        const CLayerEffectParam& from = other.m_pParams[i];
        CLayerEffectParam& to = m_pParams[i];
        to.name = from.name ? VXStrDup(from.name) : nullptr;
        to.type = from.type;
        to.count = from.count;
        const size_t each = ValueSize(from.type);
        if (from.count <= 0 || each == 0 || !from.values) continue;
        to.values = VXAlloc(each * size_t(from.count));
        // Type 4 holds string pointers. Each string is duplicated, since both infos free their own
        // in the destructor.
        if (from.type == 4) {
            auto* src = static_cast<char* const*>(from.values);
            auto* dst = static_cast<char**>(to.values);
            for (int k = 0; k < from.count; ++k) dst[k] = src[k] ? VXStrDup(src[k]) : nullptr;
        } else {
            std::memcpy(to.values, from.values, each * size_t(from.count));
        }
    }
}

CLayerEffectInfo::~CLayerEffectInfo()
{
    VXFree(m_pEffectName);
    for (int i = 0; i < m_numParams; ++i) {
        CLayerEffectParam& p = m_pParams[i];
        // The strings go first, while the array holding their pointers still exists.
        if (p.type == 4 && p.values)
            for (int k = 0; k < p.count; ++k) VXFree(static_cast<char**>(p.values)[k]);
        VXFree(p.values);
        VXFree(p.name);
    }
    delete[] m_pParams;
}
