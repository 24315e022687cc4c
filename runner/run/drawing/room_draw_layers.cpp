// Drawing a room's layers: from the deepest, each visible layer in its hooks, its elements drawn
// by kind. Each kind has its own small drawer, so that a kind follows its record as it grows.
#include <algorithm>

#include "runner/core/error.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/background.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gfx_builtins.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/shader_manager.h"
#include "runner/gfx/gl/transform.h"
#include "runner/gfx/gl/vertex_batch.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/object.h"
#include "runner/layer/layer.h"
#include "runner/layer/particle_draw.h"
#include "runner/run/rooms/room.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/drawing/room_draw_layer_hooks.h"
#include "runner/run/drawing/room_draw_tiles.h"
#include "runner/run/drawing/sequence_draw.h"

void (*g_pfnDrawInstanceSelf)(CInstance* inst, bool untransformed) = nullptr;
void (*g_pfnLayerEffectFunction)(CLayer* layer, const char* name) = nullptr;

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

// Fills the whole target, whatever the view: the matrices are set aside for a strip in clip
// space, and culling is off so that no winding hides it.
void FillTarget(uint32_t colour)
{
    float world[16], view[16], projection[16];
    Graphics::GetMatrix(eMatrix_World, world);
    Graphics::GetMatrix(eMatrix_View, view);
    Graphics::GetMatrix(eMatrix_Projection, projection);
    vxMatrix identity;
    identity.SetIdentity();
    Graphics::SetMatrices(identity.m, identity.m, identity.m);
    g_States.SaveStates();
    g_States.SetRenderState(eRS_CullMode, eCull_None);
    static const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    Texture* white = g_ActiveUserShader ? g_pFlatTexture : nullptr;
    if (white) {
        auto* v = static_cast<SVertexTex*>(Graphics::AllocVerts(ePrim_TriangleStrip, white, kLayoutTexture, 4));
        for (int i = 0; v && i < 4; ++i)
            v[i] = SVertexTex{corners[i][0], corners[i][1],           1.0f,
                              colour,        (corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2};
    } else {
        auto* v = static_cast<SVertex*>(Graphics::AllocVerts(ePrim_TriangleStrip, nullptr, kLayoutColour, 4));
        for (int i = 0; v && i < 4; ++i) v[i] = SVertex{corners[i][0], corners[i][1], 1.0f, colour};
    }
    Graphics::Flush();
    Graphics::SetMatrices(world, view, projection);
    g_States.RestoreStates();
}

void DrawBackgroundElement(const tagVXRECT* rect, CLayer* layer, CLayerElementBase* element)
{
    const CBackKV2* b = static_cast<CLayerBackgroundElement*>(element)->m_pBackground;
    if (!b || !b->visible) return;
    CSprite* sprite = Sprite_Exists(b->index) ? Sprite_Data(b->index) : nullptr;
    if (!sprite) {
        const int alpha = std::clamp(int(b->alpha * 255.0f), 0, 255);
        FillTarget((uint32_t(b->blend) & 0xFFFFFFu) | (uint32_t(alpha) << 24));
        return;
    }
    float xs = b->xscale, ys = b->yscale;
    if (b->stretch && Run_Room && sprite->m_width > 0 && sprite->m_height > 0) {
        xs = float(Run_Room->m_width) / float(sprite->m_width);
        ys = float(Run_Room->m_height) / float(sprite->m_height);
    }
    // Backgrounds are laid from their top-left corner whatever the sprite's own origin.
    const int xo = sprite->m_xorigin, yo = sprite->m_yorigin;
    sprite->m_xorigin = sprite->m_yorigin = 0;
    sprite->DrawTiled(float(int(b->imageIndex)), layer->m_xoffset, layer->m_yoffset, xs, ys, b->htiled, b->vtiled,
                      float(rect->left), float(rect->top), float(rect->right - rect->left),
                      float(rect->bottom - rect->top), uint32_t(b->blend), b->alpha);
    sprite->m_xorigin = xo, sprite->m_yorigin = yo;
}

// A legacy tile is culled by its own position, and drawn offset by the layer.
void DrawLegacyTile(const tagVXRECT* rect, const CLayer* layer, int spriteIndex, float x, float y, int left, int top,
                    int w, int h, float xs, float ys, uint32_t blend, float alpha)
{
    CSprite* sprite = Sprite_Exists(spriteIndex) ? Sprite_Data(spriteIndex) : nullptr;
    if (!sprite) return;
    const float x2 = float(w) * xs + x, y2 = float(h) * ys + y;
    if (std::min(x, x2) > float(rect->right) || std::min(y, y2) > float(rect->bottom) ||
        std::max(x, x2) < float(rect->left) || std::max(y, y2) < float(rect->top))
        return;
    sprite->DrawPart(0, float(left), float(top), float(w), float(h), x + layer->m_xoffset, y + layer->m_yoffset, xs, ys,
                     blend, alpha);
}

void DrawTileElement(const tagVXRECT* rect, CLayer* layer, CLayerElementBase* element)
{
    const auto* t = static_cast<CLayerTileElement*>(element);
    if (!t->m_visible) return;
    DrawLegacyTile(rect, layer, t->m_index, t->m_x, t->m_y, t->m_xo, t->m_yo, t->m_w, t->m_h, t->m_xscale, t->m_yscale,
                   t->m_blend, t->m_alpha);
}

void DrawOldTilemapElement(const tagVXRECT* rect, CLayer* layer, CLayerElementBase* element)
{
    const auto* g = static_cast<CLayerOldTilemapElement*>(element);
    for (const CTileSlab* slab = g->m_slabs.m_pFirst; slab; slab = slab->m_pNext)
        for (int i = 0; i < slab->m_used && i < TILE_SLAB_SLOTS; ++i) {
            const CTileSlot& s = slab->m_tiles[i];
            if (!s.visible) continue;
            DrawLegacyTile(rect, layer, s.index, s.x, s.y, s.sourceLeft, s.sourceTop, s.width, s.height, s.xscale,
                           s.yscale, s.blend, s.alpha);
        }
}

void DrawSpriteElement(const tagVXRECT*, CLayer* layer, CLayerElementBase* element)
{
    auto* e = static_cast<CLayerSpriteElement*>(element);
    CSprite* sprite = Sprite_Exists(e->m_spriteIndex) ? Sprite_Data(e->m_spriteIndex) : nullptr;
    if (!sprite) return;
    sprite->Draw(e->m_imageIndex, e->m_x + layer->m_xoffset, e->m_y + layer->m_yoffset, e->m_imageScaleX,
                 e->m_imageScaleY, e->m_imageAngle, e->m_imageBlend, e->m_imageAlpha);
}

void DrawTilemapElement(const tagVXRECT* rect, CLayer* layer, CLayerElementBase* element)
{
    DrawLayerTilemapElement(rect, layer, static_cast<CLayerTilemapElement*>(element), 0, 0, 0);
}

// Each instance lies in memory of its own, and drawing one reads three of its cache lines; walked
// one by one, the layer would wait on every instance in turn. This pointer runs a few instance
// elements ahead of the walk and starts fetching theirs. It only ever rests on instance elements,
// which stay in their pool for the whole run (a returned one is reset, ending the run ahead), and
// reads the element it moves to at once: a draw event that changes the list can send it astray,
// which costs a useless fetch, never a read of freed memory.
class InstanceLookahead {
public:
    explicit InstanceLookahead(CLayerElementBase* first) : m_at(AsInstance(first))
    {
        for (int i = 0; i < kAhead && m_at; ++i) Step();
    }
    void Step()
    {
        if (!m_at) return;
        if (const CInstance* inst = m_at->m_pInstance) {
            __builtin_prefetch(&inst->m_objectKind);
            __builtin_prefetch(&inst->i_x);
            __builtin_prefetch(&inst->i_imagescalex);
        }
        m_at = AsInstance(m_at->m_flink);
    }

private:
    static constexpr int kAhead = 8;
    static CLayerInstanceElement* AsInstance(CLayerElementBase* e)
    {
        return e && e->m_type == LAYER_ELEMENT_INSTANCE ? static_cast<CLayerInstanceElement*>(e) : nullptr;
    }
    CLayerInstanceElement* m_at;
};

}  // namespace

bool Room_DrawInstance(CInstance* inst, uint32_t drawableMask)
{
    if (!inst || !inst->i_object || (inst->i_flags & drawableMask) != INSTF_VISIBLE) return false;
    if (inst->i_object->HasEventRecursive(ev_draw, ev_draw_normal)) {
        // A skeleton drawn by the event (draw_self among others) is this instance's own pose.
        CSkeletonSprite::ms_drawInstance = inst;
        Perform_Event(inst, inst, ev_draw, ev_draw_normal);
        CSkeletonSprite::ms_drawInstance = nullptr;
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
    case LAYER_ELEMENT_OLD_TILEMAP:
        DrawOldTilemapElement(rect, layer, element);
        break;
    case LAYER_ELEMENT_TILE:
        DrawTileElement(rect, layer, element);
        break;
    case LAYER_ELEMENT_PARTICLE_SYSTEM:
        ParticleSystem_AutoDraw(static_cast<CLayerParticleElement*>(element)->m_systemID);
        break;
    case LAYER_ELEMENT_SEQUENCE:
        DrawLayerSequenceElement(rect, layer, static_cast<CLayerSequenceElement*>(element));
        break;
    default:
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
            InstanceLookahead ahead(layer->m_pFirstElement);
            for (CLayerElementBase* e = layer->m_pFirstElement; e;) {
                CLayerElementBase* next = e->m_flink;
                ahead.Step();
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

void ExecuteEffectFunction(CLayer* layer, const char* name, int type, int subtype)
{
    if (!layer || !name || KIND_RValue(&layer->m_effect) != VALUE_OBJECT || !g_pfnLayerEffectFunction) return;
    const int object = Current_Object, eventType = Current_Event_Type, eventNumber = Current_Event_Number;
    Current_Object = layer->m_id;
    Current_Event_Type = type;
    Current_Event_Number = subtype;
    g_pfnLayerEffectFunction(layer, name);
    Current_Object = object;
    Current_Event_Type = eventType;
    Current_Event_Number = eventNumber;
}

void Layer_HooksBegin(CLayer* layer, int type, int subtype)
{
    ExecuteEffectFunction(layer, "layer_begin", type, subtype);
    if (layer->m_shaderID != -1) VXKVL_shader_set(layer->m_shaderID);
    ExecuteLayerScript(layer->m_id, &layer->m_beginScript, type, subtype);
}

void Layer_HooksEnd(CLayer* layer, int type, int subtype)
{
    ExecuteLayerScript(layer->m_id, &layer->m_endScript, type, subtype);
    if (layer->m_shaderID != -1) VXKVL_shader_reset();
    ExecuteEffectFunction(layer, "layer_end", type, subtype);
}
