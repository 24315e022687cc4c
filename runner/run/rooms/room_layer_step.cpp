// The once-a-step motion of a room's layers: scrolling, and the animation of their backgrounds
// and sprites.
#include <cmath>

#include "runner/core/timing.h"
#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/instance.h"
#include "runner/layer/layer.h"
#include "runner/layer/layer_hooks.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/sprite_sequences.h"

namespace {

// The frames an animated index wraps at: none for a missing sprite; for a skeleton sprite one
// without data, else the frame count of its first animation.
float FrameCount(int sprite)
{
    const CSprite* s = Sprite_Data(sprite);
    if (!s) return 0.0f;
    if (s->m_kind == SPRITE_KIND_SKELETON) {
        if (!s->m_skeleton || !s->m_skeleton->HasData()) return 1.0f;
        return CSkeletonInstance(s->m_skeleton).FrameCount(s, 0);
    }
    return float(s->m_numb);
}

// A speed in frames a second turns into frames a step at the game's rate; the index wraps once
// either way.
float Animate(float index, float speed, int32_t speedType, float frames)
{
    if (speedType == LAYER_SPEED_PER_STEP) {
        index += speed;
    } else {
        const double rate = g_GameTimer.GetFPS();
        if (rate != 0.0) index += float(double(speed) / rate);
    }
    if (index >= frames) index -= frames;
    else if (index < 0.0f) index += frames;
    return index;
}

bool InstanceDeactivated(const CLayerElementBase* e)
{
    const CInstance* inst = static_cast<const CLayerInstanceElement*>(e)->m_pInstance;
    return inst && (inst->i_flags & INSTF_DEACTIVATED);
}

// A tilemap steps through its tileset's frames at the tileset's own rate; a tilemap whose tileset
// is missing keeps its frame.
void AnimateTilemap(CLayerTilemapElement* t)
{
    STilesetInfo ts;
    if (!g_LayerHooks.tileset || !g_LayerHooks.tileset(t->m_tilesetIndex, &ts)) return;
    const double rate = g_GameTimer.GetFPS();
    if (ts.frameTime <= 0 || rate <= 0.0 || ts.framesPerTile <= 0) return;
    t->m_frame =
        float(std::fmod(double(t->m_frame) + 1000000.0 / double(ts.frameTime) / rate, double(ts.framesPerTile)));
}

}  // namespace

void CRoom::UpdateLayers()
{
    for (CLayer* layer = m_pFirstLayer; layer; layer = layer->m_pNext) {
        layer->m_xoffset += layer->m_hspeed;
        layer->m_yoffset += layer->m_vspeed;
        // Walking thousands of instance elements only to skip them would cost a miss each.
        if (layer->m_instanceElementCount == layer->m_elementCount) continue;
        for (CLayerElementBase* e = layer->m_pFirstElement; e; e = e->m_flink) {
            if (e->m_type == LAYER_ELEMENT_INSTANCE) {
                // Deactivated instances sit at the end of the list: nothing animates after them.
                if (InstanceDeactivated(e)) break;
            } else if (e->m_type == LAYER_ELEMENT_BACKGROUND) {
                CBackKV2* b = static_cast<CLayerBackgroundElement*>(e)->m_pBackground;
                if (b) b->imageIndex = Animate(b->imageIndex, b->imageSpeed, b->speedType, FrameCount(b->index));
            } else if (e->m_type == LAYER_ELEMENT_SPRITE) {
                // Sprites driven by a sequence move their head instead.
                auto* s = static_cast<CLayerSpriteElement*>(e);
                if (!SpriteSequences_AdvanceElement(s))
                    s->m_imageIndex =
                        Animate(s->m_imageIndex, s->m_imageSpeed, s->m_speedType, FrameCount(s->m_spriteIndex));
            } else if (e->m_type == LAYER_ELEMENT_TILEMAP) {
                AnimateTilemap(static_cast<CLayerTilemapElement*>(e));
            }
            // Old tilemaps and the other kinds do not move.
        }
    }
}
