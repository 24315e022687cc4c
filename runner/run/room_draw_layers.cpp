// Drawing a room's layers: from the deepest, each visible layer in its hooks, its elements drawn
// by kind. Each kind has its own small drawer, so that a kind follows its record as it grows.
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/layer/layer.h"
#include "runner/run/room.h"
#include "runner/run/room_draw.h"
#include "runner/run/room_draw_layer_hooks.h"

void (*g_pfnDrawInstanceSelf)(CInstance* inst, bool untransformed) = nullptr;

namespace {

// Besides visible and live, an instance a sequence made is drawn by its sequence.
constexpr uint32_t kLayerDrawable = INSTF_DESTROYED | INSTF_DEACTIVATED | INSTF_VISIBLE | INSTF_SEQUENCE_MADE;

void DrawSelf(CInstance* inst)
{
    bool untransformed = (inst->i_flags & INSTF_UNTRANSFORMED) != 0;
    if (g_pfnDrawInstanceSelf) {
        g_pfnDrawInstanceSelf(inst, untransformed);
        return;
    }
    CSprite* sprite = Sprite_Exists(inst->i_spriteindex) ? Sprite_Data(inst->i_spriteindex) : nullptr;
    if (!sprite) return;
    // The sprite reads the instance's frame, scale, angle, blend and alpha itself.
    if (untransformed) sprite->DrawSimple(inst);
    else sprite->Draw(inst);
}

void DrawBackgroundElement(const tagVXRECT*, CLayer*, CLayerElementBase*)
{
    // Tiled and stretched backgrounds draw through the tiled sprite draw as it arrives.
}

void DrawSpriteElement(const tagVXRECT*, CLayer* layer, CLayerElementBase* element)
{
    auto* e = static_cast<CLayerSpriteElement*>(element);
    CSprite* sprite = Sprite_Exists(e->m_spriteIndex) ? Sprite_Data(e->m_spriteIndex) : nullptr;
    if (!sprite) return;
    sprite->Draw(e->m_imageIndex, e->m_x + layer->m_xoffset, e->m_y + layer->m_yoffset, e->m_imageScaleX,
                 e->m_imageScaleY, e->m_imageAngle, e->m_imageBlend, e->m_imageAlpha);
}

void DrawTilemapElement(const tagVXRECT*, CLayer*, CLayerElementBase*)
{
    // A tilemap's cells come with the tile data of the layer records.
}

}  // namespace

bool Room_DrawInstance(CInstance* inst, uint32_t drawableMask)
{
    if (!inst || !inst->i_object || (inst->i_flags & drawableMask) != INSTF_VISIBLE) return false;
    if (inst->i_object->HasEventRecursive(ev_draw, ev_draw_normal)) {
        Perform_Event(inst, inst, ev_draw, ev_draw_normal);
        return true;
    }
    DrawSelf(inst);
    return true;
}

bool DrawLayerElement(const tagVXRECT* rect, CLayer* layer, CLayerElementBase* element)
{
    switch (element->m_type) {
    case LAYER_ELEMENT_BACKGROUND:
        DrawBackgroundElement(rect, layer, element);
        break;
    case LAYER_ELEMENT_INSTANCE: {
        CInstance* inst = static_cast<CLayerInstanceElement*>(element)->m_pInstance;
        if (inst && (inst->i_flags & INSTF_DEACTIVATED)) return true;
        Room_DrawInstance(inst, kLayerDrawable);
        break;
    }
    case LAYER_ELEMENT_SPRITE:
        DrawSpriteElement(rect, layer, element);
        break;
    case LAYER_ELEMENT_TILEMAP:
        DrawTilemapElement(rect, layer, element);
        break;
    default:
        // Legacy tiles, particle systems and sequences draw through their own modules.
        break;
    }
    return false;
}

void DrawRoomLayers(const tagVXRECT* rect)
{
    CRoom* room = Run_Room;
    if (!room) return;
    for (CLayer* layer = room->m_pLastLayer; layer;) {
        CLayer* prev = layer->m_pPrev;
        if (layer->m_visible) {
            GR_3D_Set_Depth(float(Layer_DrawDepth(layer)));
            Layer_HooksBegin(layer, ev_draw, ev_draw_normal);
            for (CLayerElementBase* e = layer->m_pFirstElement; e;) {
                CLayerElementBase* next = e->m_flink;
                if (DrawLayerElement(rect, layer, e)) break;
                e = next;
            }
            Layer_HooksEnd(layer, ev_draw, ev_draw_normal);
        }
        layer = prev;
    }
    Graphics::Flush();
}

int Layer_DrawDepth(const CLayer* layer) { return layer->m_depth; }

void Layer_HooksBegin(CLayer*, int, int) {}
void Layer_HooksEnd(CLayer*, int, int) {}
