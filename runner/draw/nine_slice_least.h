#pragma once
// The nine-slice settings of a sprite, in the least form the sprite needs: the borders and
// whether they are on, for its scaled bounding box. Nine-slice drawing replaces it.
#include <cstdint>

class CNineSliceData {
public:
    int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    bool m_enabled = false;
    int32_t m_tileMode[5] = {0, 0, 0, 0, 0};
    bool m_dirty = true;  // the cached layout is to be made again
};
