/*
 * Adds each graphics information entry to a map; a null text marks a number.
 */
#include "runner/data/graphics_info.h"

#include "runner/data/map.h"
#include "runner/gfx/gl/context_resources.h"

void AddGraphicsInfo(CDS_Map* map)
{
    if (!map) return;
    for (const GraphicsInfoEntry& e : GraphicsInfo_Entries())
        map->Add(e.key.c_str(), e.number, e.isNumber ? nullptr : e.text.c_str());
}
