/*
 * Calls from the skeleton code arrive here through g_SkeletonHooks and two atlas function
 * pointers, which SkeletonWiring_Install must set first. The animation callbacks become events
 * performed on the instance as both self and other, with event data passed through the global
 * g_Generic_EventData. The remaining functions are lookups that answer null, 0, -1 or a default
 * speed when nothing is found, and a walk over the instance table that drops poses built on data
 * going away.
 */
#include "runner/run/wiring/skeleton_wiring.h"

#include "runner/data/ds_native.h"
#include "runner/draw/skeleton_instance.h"
#include "runner/draw/skeleton_sprite.h"
#include "runner/draw/sprite.h"
#include "runner/gfx/gfx_chunks.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/instance/int_hash.h"
#include "runner/instance/run_state.h"
#include "runner/run/rooms/room.h"

namespace {

void AnimationUpdate(CInstance* inst) { Perform_Event(inst, inst, ev_other, ev_animation_update); }

// The event's map lives for the event only; event_data names it meanwhile.
void AnimationEvent(CInstance* inst, const SSkeletonEventInfo& e)
{
    // Each entry is a key, a number and a text. Number entries pass nullptr as their text, so a
    // null name or stringValue is passed as empty text to stay a text entry.
    const int map = CreateDsMap(5, "name", 0.0, e.name ? e.name : "", "track", double(e.track), nullptr, "integer",
                                double(e.intValue), nullptr, "float", double(e.floatValue), nullptr, "string", 0.0,
                                e.stringValue ? e.stringValue : "");
    const int before = g_Generic_EventData;
    g_Generic_EventData = map;
    Perform_Event(inst, inst, ev_other, ev_animation_event);
    if (map >= 0) DestroyDsMap(map);
    // Puts back the id of an enclosing event: with 3 before and 7 for this map, 3 returns. If
    // before equals map, it was a stale id that the new map reused and that has just been
    // destroyed, so -1 is stored.
    g_Generic_EventData = before >= 0 && before != map ? before : -1;
}

double RoomSpeed() { return Run_Room ? double(Run_Room->m_speed) : 30.0; }

CSkeletonInstance* SkeletonOf(CInstance* inst) { return inst ? inst->SkeletonAnimation() : nullptr; }

CSprite* SpriteOf(CInstance* inst) { return inst ? Sprite_Data(inst->i_spriteindex) : nullptr; }

const CSkeletonSprite* SkeletonOfSprite(int sprite)
{
    const CSprite* s = Sprite_Data(sprite);
    return s && s->m_kind == SPRITE_KIND_SKELETON ? s->m_skeleton : nullptr;
}
// Every live instance, active or not, posed over the sprite's data gives its state up; it makes
// a new one if its sprite is a skeleton sprite again.
void DataGone(const CSkeletonSprite* sprite)
{
    const Hash* ids = CInstance::ms_ID2Instance;
    if (!ids || !sprite) return;
    for (int b = 0; b < ids->BucketCount(); ++b)
        for (const Hash::Node* n = ids->BucketAt(b).head; n; n = n->next) {
            auto* inst = static_cast<CInstance*>(n->value);
            // Matched by the data and not by the sprite index, so an instance is found by what its
            // pose actually uses.
            if (inst && inst->i_skeleton && inst->i_skeleton->Data() == sprite->Data()) inst->FreeSkeleton();
        }
}

int AtlasTextureCount(int sprite)
{
    const CSkeletonSprite* k = SkeletonOfSprite(sprite);
    return k ? k->GetNumAtlasTextures() : 0;
}
int AtlasTextureId(int sprite, int n)
{
    const CSkeletonSprite* k = SkeletonOfSprite(sprite);
    return k ? k->GetAtlasTextureID(n) : -1;
}

}  // namespace

void SkeletonWiring_Install()
{
    g_SkeletonHooks.animationUpdate = AnimationUpdate;
    g_SkeletonHooks.animationEvent = AnimationEvent;
    g_SkeletonHooks.roomSpeed = RoomSpeed;
    g_SkeletonHooks.skeletonOf = SkeletonOf;
    g_SkeletonHooks.spriteOf = SpriteOf;
    g_SkeletonHooks.dataGone = DataGone;
    g_pfnSkeletonAtlasTextureCount = AtlasTextureCount;
    g_pfnSkeletonAtlasTextureId = AtlasTextureId;
}
