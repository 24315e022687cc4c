/*
 * Plays sprites whose frames are laid out as keyframes of a sequence. SpriteSequences_Build loads
 * one sequence per sprite record and hangs it on the sprite; the animating functions then move a
 * place along that sequence, wrap it, and read the image index back from the frames track.
 * Instances, sprite layer elements and graphic tracks of an outer sequence each keep their place
 * differently, but all go through HandleSequenceWrapping before the frame or the messages are
 * worked out. SpriteSequences_Free must run while the sprite list still exists, because it clears
 * the sprites' pointers.
 */
#include "runner/run/rooms/sprite_sequences.h"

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
#include "runner/run/game_file/game_data.h"
#include "runner/run/rooms/room.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_chunks.h"
#include "runner/sequence/sequence_events.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/sequence_update.h"
#include "runner/sequence/track_eval.h"

namespace {

// Kept here rather than in the sequence pool, whose ids are the game data's sequences.
std::vector<CSequence*> s_spriteSequences;

bool Spend(uint64_t work, uint64_t memory) { return GameData_Spend(work, memory, "sprite sequences"); }

CKeyFrameStore<CSpriteFramesTrackKey*>* FramesStore(CSequence* s)
{
    // Only m_lastTrack is looked at, and its type is checked before the cast. Null means no frames
    // track, which callers take as a sequence without frame keys.
    CSequenceBaseTrack* t = s ? s->m_lastTrack : nullptr;
    if (!t || t->m_type != SEQ_TRACK_SPRITE_FRAMES) return nullptr;
    return static_cast<CSequenceSpriteFramesTrack*>(t)->GetStore();
}

// The place in the sequence that shows image index `index`, keeping whole passes.
float ImageIndexToPosition(CSequence* s, float index, int frames)
{
    CKeyFrameStore<CSpriteFramesTrackKey*>* store = FramesStore(s);
    const int count = store ? store->getKeyframeCount() : 0;
    if (count <= 0 || frames <= 0) return index;
    Keyframe<CSpriteFramesTrackKey*>* last = store->Get(count - 1);
    // One pass is as long as the end of the last key. With four keys of length 2 a pass is 8, and
    // image index 5.5 gives c = 1.375, k = 1.5, key 1 starting at 2, so the place is 0.5 * 2 + 2 +
    // 8 = 11.
    const float pass = std::trunc(last->m_frame + last->m_length);
    float c = index / float(frames);
    float f = c - std::trunc(c);
    // A negative index is moved to the pass before, so the fraction stays in 0 to 1. With four
    // keys of length 1, index -1 gives c = -1.25 and f = 0.75, which is key 3 in pass -1: 3 - 4 =
    // -1.
    if (f < 0) {
        c -= 1;
        f += 1;
    }
    const float eps = float(g_KVLMathEpsilon);
    const float k = float(count) * f;
    const float d = k - std::trunc(k);
    // A fraction within epsilon of 1 is a rounding loss and counts as the start of the next key;
    // the clamp then keeps the key inside the store.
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
    // The old place is saved before the move because the message check needs both ends of the
    // step. The direction is a local copy, so wrapping cannot alter the instance's image speed.
    inst->i_seqposprev = inst->i_seqpos;
    float direction = inst->i_imagespeed;
    bool finished = false, wrapped = false;
    HandleSequenceWrapping(s, position, direction, finished, wrapped);
    inst->i_seqpos = position;
    const int image = SpriteSequence_ImageAt(s, position);
    // With no image at the new place, image_index keeps its value. Otherwise it becomes the whole
    // frame number, which SpriteSequences_Animate later compares against to notice a change made
    // by the game.
    if (image >= 0) inst->i_imageindex = float(image);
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
        // A sprite that already has its sequence is passed over, so a repeated call builds just
        // the ones still lacking.
        if (!sprite || !sprite->m_sequence || sprite->m_frameSequence || !g_pWADBaseAddress) continue;
        auto* s = new CSequence();
        if (g_fGarbageCollection) AddGlobalObject(s);
        // Listed before the load is tried, so a sequence that fails to load is still released by
        // SpriteSequences_Free. The sprite gets its pointer only after a good load.
        s_spriteSequences.push_back(s);
        if (!LoadSequence(s, uint32_t(sprite->m_sequence - g_pWADBaseAddress), src))
            return GameData_Fail(
                "%s", src.error.empty() ? "bad game data: a sprite's sequence cannot be read" : src.error.c_str());
        sprite->m_frameSequence = s;
    }
    return true;
}

void SpriteSequences_Free()
{
    // The sprites let go first, so none is left pointing at a sequence released below.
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
    CKeyFrameStore<CSpriteFramesTrackKey*>* store = FramesStore(s);
    if (!store) return -1;
    Keyframe<CSpriteFramesTrackKey*>* k = store->Get(store->GetKeyframeIndexAtFrame(position, s->m_length));
    CSpriteFramesTrackKey* key = k ? k->FirstKey() : nullptr;
    return key ? key->m_imageIndex : -1;
}

float ConvertImageIndexToSequencePos(CInstance* inst, float index)
{
    CSprite* sprite = inst && Sprite_Exists(inst->i_spriteindex) ? Sprite_Data(inst->i_spriteindex) : nullptr;
    return sprite ? ImageIndexToPosition(sprite->m_frameSequence, index, sprite->m_numb) : index;
}

// The sprite must have its m_frameSequence, whose speed is read here without a check. Returns true
// when the step finished the sequence.
bool SpriteSequences_Animate(CInstance* inst, CSprite* sprite)
{
    CSequence* s = sprite->m_frameSequence;
    CKeyFrameStore<CSpriteFramesTrackKey*>* store = FramesStore(s);
    // The game set image_index itself: the place follows it first.
    if (store && store->getKeyframeCount() > 0) {
        const int shown = SpriteSequence_ImageAt(s, inst->i_seqpos);
        // If the place shows frame 2 and the game has set image_index to 0, the place jumps
        // silently to frame 0, and the normal step below starts from there.
        if (std::fabs(inst->i_imageindex - float(shown)) > g_KVLMathEpsilon)
            SetNewSequencePosition(inst, s, ConvertImageIndexToSequencePos(inst, inst->i_imageindex), true);
    }
    float speed = s->m_playbackSpeed;
    // Type 0 is a speed per second: 30 at 60 frames per second moves half a place a step, and a
    // frame rate of 0 stops the movement. Other types move by the speed itself each step.
    if (s->m_playbackSpeedType == 0) {
        const double fps = g_GameTimer.GetFPS();
        speed = fps > 0 ? float(speed / fps) : 0;
    }
    return SetNewSequencePosition(inst, s, inst->i_seqpos + inst->i_imagespeed * speed, false);
}

bool SpriteSequences_AdvanceElement(CLayerSpriteElement* e)
{
    CSprite* sprite = Sprite_Exists(e->m_spriteIndex) ? Sprite_Data(e->m_spriteIndex) : nullptr;
    CSequence* s = sprite ? sprite->m_frameSequence : nullptr;
    if (!s) return false;
    const double fps = g_GameTimer.GetFPS();
    // The speed and its type come from the sprite here, not from the sequence as in
    // SpriteSequences_Animate. A speed of 30 per second at 60 frames per second with travel -1
    // moves the head by -0.5; a rate of 0 leaves it where it is instead of dividing by zero.
    const double rate = sprite->m_playbackSpeedType != SPRITE_SPEED_PER_SECOND ? 1.0 : fps;
    const float last = e->m_sequencePos, travel = e->m_sequenceDir;
    float head = last, direction = travel;
    if (rate != 0) head += float(double(e->m_imageSpeed) * double(sprite->m_playbackSpeed) / rate * double(travel));
    bool finished = false, wrapped = false;
    HandleSequenceWrapping(s, head, direction, finished, wrapped);
    e->m_sequencePos = head;
    // The direction is stored back, so a turn made by the wrapping lasts into the next step. The
    // messages below still get the direction the step set out with.
    e->m_sequenceDir = direction;
    if (FramesStore(s)) e->m_imageIndex = float(SpriteSequence_ImageAt(s, head));
    HandleSpriteMessageEvents(s, e->m_id, fps, e->m_imageSpeed, travel, last, head);
    return true;
}

float SpriteSequence_Rate(const CSequence* frames, float outerSpeed)
{
    // An outer speed of 0 would be a division by zero, so the rate is 0. A per-second speed of 30
    // inside an outer speed of 60 gives 0.5; a per-frame speed of 1 at 60 frames per second inside
    // an outer speed of 30 gives 2.
    if (outerSpeed == 0) return 0;
    return frames->m_playbackSpeedType != 0 ? float(g_GameTimer.GetFPS()) / outerSpeed * frames->m_playbackSpeed
                                            : frames->m_playbackSpeed / outerSpeed;
}

void SpriteSequences_FollowFrameOffset(CInstance* inst, float outerSpeed, float frameOffset)
{
    CSprite* sprite = Sprite_Exists(inst->i_spriteindex) ? Sprite_Data(inst->i_spriteindex) : nullptr;
    CSequence* s = sprite ? sprite->m_frameSequence : nullptr;
    // A negative offset leaves the instance's frame alone. Otherwise a rate of 0.5 and an offset
    // of 6 reach place 3 before wrapping.
    if (!s || frameOffset < 0) return;
    float place = SpriteSequence_Rate(s, outerSpeed) * frameOffset, direction = 1;
    bool finished = false, wrapped = false;
    HandleSequenceWrapping(s, place, direction, finished, wrapped);
    if (FramesStore(s)) inst->i_imageindex = float(SpriteSequence_ImageAt(s, place));
}

void SpriteSequences_TrackMessages(CSequenceInstance* instance, TrackEvalNode* node, CSequenceGraphicTrack* track,
                                   CSequence* outer, float head, float lastHead, float direction)
{
    const TrackEval& e = node->m_eval;
    // When the track sets the image index itself, the frame does not move with time, so no
    // messages are passed.
    if (!instance || !outer || (e.valueFlags & TRACKEVAL_IMAGEINDEX_SET)) return;
    auto* store = SeqLinkedStore(track);
    if (!store) return;
    const int k = store->GetKeyframeIndexAtFrame(head, outer->m_length);
    Keyframe<CGraphicTrackKey*>* keyframe = store->Get(k);
    CGraphicTrackKey* key = keyframe ? keyframe->FirstKey() : nullptr;
    CSprite* sprite = key && Sprite_Exists(key->m_spriteIndex) ? Sprite_Data(key->m_spriteIndex) : nullptr;
    CSequence* s = sprite ? sprite->m_frameSequence : nullptr;
    if (!s || sprite->m_numb < 2 || !FramesStore(s)) return;
    // Both ends of the frame's move are measured as the drawing measures the frame it shows: from
    // the keyframe's start, in the sprite's sequence at the rate the outer sequence plays it.
    float span = keyframe->m_length;
    // A stretched key runs towards the next keyframe, or to the end of the outer sequence when it
    // is the last. A start of 10 and a next key at 30 give a span of 19.
    if (keyframe->m_stretch) {
        Keyframe<CGraphicTrackKey*>* next = store->Get(k + 1);
        span = (next ? next->m_frame : outer->m_length) - keyframe->m_frame - 1;
    }
    // Clamps a head to the keyframe before measuring: with start 10 and span 19, head 35 counts as
    // 19 and head 4 as 0, so travel outside the keyframe passes no messages.
    auto local = [&](float h) {
        const float from = keyframe->m_frame, to = keyframe->m_frame + span;
        return (h < from ? from : (h > to ? to : h)) - from;
    };
    const float r = SpriteSequence_Rate(s, outer->m_playbackSpeed);
    float was = r * local(lastHead), now = r * local(head);
    // Under an image speed the frame stands where the speed has brought it; the step back to the
    // last frame is taken at the speed now in force.
    if ((e.valueFlags & TRACKEVAL_IMAGESPEED_SET) && e.imageSpeedDistance >= 0) {
        // With r = 0.5, a distance of 8, an image speed of 2 and a head that moved by 1, now is 4
        // and was is 4 - 0.5 * 2 * 1 = 3.
        now = r * e.imageSpeedDistance;
        was = now - r * e.imageSpeed * (local(head) - local(lastHead));
    }
    float d = direction;
    bool finished = false, wrapped = false;
    HandleSequenceWrapping(s, was, d, finished, wrapped);
    // Reset because wrapping the first end may have changed it; both ends must be wrapped from the
    // same direction.
    d = direction;
    HandleSequenceWrapping(s, now, d, finished, wrapped);
    // The image speed is given as 1 because both places already include any that the track set.
    HandleSpriteMessageEvents(s, instance->m_id, g_GameTimer.GetFPS(), 1, direction, was, now);
}
