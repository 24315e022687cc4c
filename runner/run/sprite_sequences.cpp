/*
 * Builds a sequence for each sprite that has a sequence record and animates instances through it.
 * SpriteSequences_Animate first brings the instance's place into line with an image_index the game
 * has set, then moves it by the playback speed; both moves go through SetNewSequencePosition,
 * which wraps the place, picks the frame and raises the messages passed. The list of built
 * sequences is what SpriteSequences_Free releases, whether or not loading succeeded.
 */
#include "runner/run/sprite_sequences.h"

#include <cmath>
#include <vector>

#include "runner/builtins/math_builtins.h"
#include "runner/core/gc.h"
#include "runner/core/object_container.h"
#include "runner/core/timing.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/event.h"
#include "runner/instance/instance.h"
#include "runner/layer/layer.h"
#include "runner/run/game_data.h"
#include "runner/run/room.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_chunks.h"
#include "runner/sequence/sequence_events.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/sequence_update.h"

namespace {

// Kept here rather than in the sequence pool, whose ids are the game data's sequences.
std::vector<CSequence*> s_spriteSequences;

bool Spend(uint64_t work, uint64_t memory) { return GameData_Spend(work, memory, "sprite sequences"); }

CKeyFrameStore<CSpriteFramesTrackKey*>* FramesStore(CSequence* s)
{
    CSequenceBaseTrack* t = s ? s->m_lastTrack : nullptr;
    if (!t || t->m_type != SEQ_TRACK_SPRITE_FRAMES) return nullptr;
    return static_cast<CSequenceSpriteFramesTrack*>(t)->GetStore();
}

// The place in the sequence that shows image index `index`, keeping whole passes.
float ImageIndexToPosition(CSequence* s, float index, int frames)
{
    CKeyFrameStore<CSpriteFramesTrackKey*>* store = FramesStore(s);
    const int count = store ? store->getKeyframeCount() : 0;
    // Without frame keys or frames there is nothing to convert, and the index itself serves as the
    // place.
    if (count <= 0 || frames <= 0) return index;
    Keyframe<CSpriteFramesTrackKey*>* last = store->Get(count - 1);
    const float pass = std::trunc(last->m_frame + last->m_length);
    float c = index / float(frames);
    // The whole part of c counts passes and f is the share of the current one. With four frames
    // and four keys of length 1, index 6 gives c = 1.5 and k = 2, so the place is key 2's start
    // plus one pass: 2 + 4 = 6.
    float f = c - std::trunc(c);
    if (f < 0) {
        c -= 1;
        f += 1;
    }
    const float eps = float(g_KVLMathEpsilon);
    const float k = float(count) * f;
    const float d = k - std::trunc(k);
    // Rounding can leave k just under a whole number, such as 2.9999999; the epsilon then picks
    // key 3 at its start instead of the end of key 2.
    int i = int(std::trunc(k)) + (d + eps >= 1 ? 1 : 0);
    i = i < 0 ? 0 : (i > count - 1 ? count - 1 : i);
    Keyframe<CSpriteFramesTrackKey*>* key = store->Get(i);
    return (d + eps >= 1 ? 0 : d) * key->m_length + key->m_frame + pass * std::trunc(c);
}

// The id of the layer element that holds the instance in the running room, or -1.
int ElementOfInstance(const CInstance* inst)
{
    if (!Run_Room) return -1;
    CLayerInstanceElement** e = Run_Room->m_InstanceElementLookup.Find(inst->i_id);
    return e && *e ? (*e)->m_id : -1;
}

// Moves the instance's place; true when the sequence finished. A jump that follows image_index
// raises no messages.
bool SetNewSequencePosition(CInstance* inst, CSequence* s, float position, bool fromImageIndex)
{
    inst->i_seqposprev = inst->i_seqpos;
    float direction = inst->i_imagespeed;
    bool finished = false, wrapped = false;
    // Wrapping comes before the place is stored and the image looked up, so both use the wrapped
    // place.
    HandleSequenceWrapping(s, position, direction, finished, wrapped);
    inst->i_seqpos = position;
    const int image = SpriteSequence_ImageAt(s, position);
    if (image >= 0) inst->i_imageindex = float(image);
    // Messages need a moving sequence, message keys and a layer element that holds the instance,
    // since they are raised under that element's id.
    if (s->m_playbackSpeed != 0 && !fromImageIndex && s->m_messageEventKeyframes &&
        s->m_messageEventKeyframes->getKeyframeCount() > 0) {
        const int element = ElementOfInstance(inst);
        if (element >= 0)
            HandleSpriteMessageEvents(s, element, g_GameTimer.GetFPS(), inst->i_imagespeed, 1, inst->i_seqposprev,
                                      inst->i_seqpos);
    }
    return finished;
}

}  // namespace

bool SpriteSequences_Build()
{
    SeqDataSource src;
    src.file = g_pWADBaseAddress;
    src.length = g_WADLength;
    src.spend = Spend;
    for (int i = 0; i < Sprite_Number(); ++i) {
        CSprite* sprite = Sprite_Exists(i) ? Sprite_Data(i) : nullptr;
        if (!sprite || !sprite->m_sequence || sprite->m_frameSequence || !g_pWADBaseAddress) continue;
        auto* s = new CSequence();
        // With the collector on, the sequence is held as a global object until
        // SpriteSequences_Free lets it go; otherwise that function deletes it.
        if (g_fGarbageCollection) AddGlobalObject(s);
        s_spriteSequences.push_back(s);
        // The record is passed as its offset from the start of the game data, which is why sprites
        // are skipped when no data is in.
        if (!LoadSequence(s, uint32_t(sprite->m_sequence - g_pWADBaseAddress), src))
            return GameData_Fail(
                "%s", src.error.empty() ? "bad game data: a sprite's sequence cannot be read" : src.error.c_str());
        sprite->m_frameSequence = s;
    }
    return true;
}

void SpriteSequences_Free()
{
    for (int i = 0; i < Sprite_Number(); ++i)
        if (CSprite* sprite = Sprite_Exists(i) ? Sprite_Data(i) : nullptr) sprite->m_frameSequence = nullptr;
    for (CSequence* s : s_spriteSequences) {
        if (g_fGarbageCollection) RemoveGlobalObject(s);
        else delete s;
    }
    s_spriteSequences.clear();
}

int SpriteSequence_ImageAt(CSequence* s, float position)
{
    // The result is -1 without a frames track, and also when the keyframe at the place is absent
    // or has no key.
    CKeyFrameStore<CSpriteFramesTrackKey*>* store = FramesStore(s);
    if (!store) return -1;
    Keyframe<CSpriteFramesTrackKey*>* k = store->Get(store->GetKeyframeIndexAtFrame(position, s->m_length));
    CSpriteFramesTrackKey* key = k ? k->FirstKey() : nullptr;
    return key ? key->m_imageIndex : -1;
}

bool SpriteSequences_Animate(CInstance* inst, CSprite* sprite)
{
    CSequence* s = sprite->m_frameSequence;
    CKeyFrameStore<CSpriteFramesTrackKey*>* store = FramesStore(s);
    // The game set image_index itself: the place follows it first.
    if (store && store->getKeyframeCount() > 0) {
        const int shown = SpriteSequence_ImageAt(s, inst->i_seqpos);
        // A value such as 2.5 also counts as set by the game, because the last step stored a whole
        // frame number.
        if (std::fabs(inst->i_imageindex - float(shown)) > g_KVLMathEpsilon)
            SetNewSequencePosition(inst, s, ImageIndexToPosition(s, inst->i_imageindex, sprite->m_numb), true);
    }
    float speed = s->m_playbackSpeed;
    if (s->m_playbackSpeedType == 0) {
        const double fps = g_GameTimer.GetFPS();
        // At 60 frames per second a speed of 15 becomes 0.25 a step; a frame rate of 0 gives no
        // movement.
        speed = fps > 0 ? float(speed / fps) : 0;
    }
    // The image speed scales the step, so 0.25 with an image speed of -2 moves the place back by
    // 0.5.
    return SetNewSequencePosition(inst, s, inst->i_seqpos + inst->i_imagespeed * speed, false);
}
