/*
 * Advances a sequence instance by one step and brings its tree of evaluation nodes up to date with
 * the tracks. SequenceInstance_Update moves and wraps the head, builds the matrix that places the
 * sequence, and starts the track walk; events follow while the instance plays. The walk keeps one
 * node for each enabled track that is not a parameter track, evaluates it when the head has moved,
 * and recurses into sub-tracks and nested sequences. A matrix passed by reference accumulates the
 * transforms on the way down and is restored for each sibling. g_SeqStack records what the walk is
 * inside, which is how cycles are found.
 */
#include "runner/sequence/sequence_update.h"

#include <cmath>
#include <cstring>

#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_drive.h"
#include "runner/sequence/sequence_events.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/track_eval.h"
#include "runner/sequence/track_matrix.h"

namespace {

// Nested sequences reaching themselves again would recurse without end; real ones nest a few
// levels.
constexpr int kNestLimit = 32;

// Whether the walk is inside this sequence already (below the entry just pushed): a sequence
// that reaches itself through its sequence tracks is not entered again, so a cycle in the data
// ends instead of recursing.
bool OnWalk(const CSequence* sequence)
{
    // The top entry is left out because the caller has just pushed the sequence it asks about.
    // With A, track, keyframe, key, A on the stack, the first A is found and the result is true;
    // with a single A it is false.
    for (int i = 0; i + 1 < g_SeqStack.m_count; ++i)
        if (g_SeqStack.m_entries[i] == sequence) return true;
    return false;
}

// Relies on real, colour, bool and string having the consecutive values 3 to 6. Such tracks get no
// node of their own: EvaluateTrack on their parent reads them.
bool IsParameterTrack(int type) { return type >= SEQ_TRACK_REAL && type <= SEQ_TRACK_STRING; }

CSequence* LiveSequence(int id) { return g_SequenceManager.GetSequenceFromID(id); }

void HandleSpriteTrack(TrackEvalNode* node, CSequenceGraphicTrack* track, float head, float length)
{
    TrackEval& e = node->m_eval;
    // Set before the early returns, so a node that showed a sprite earlier does not keep it when
    // the head is over no keyframe or the origin hook gives no answer.
    e.bound.values[0] = -1;
    auto* store = SeqLinkedStore(track);
    if (!store) return;
    const int k = store->GetKeyframeIndexAtFrame(head, length);
    Keyframe<CGraphicTrackKey*>* keyframe = store->Get(k);
    if (!keyframe) return;
    CGraphicTrackKey* key = keyframe->FirstKey();
    if (!key) return;
    float xo = 0, yo = 0;
    if (!g_SequenceInstanceHooks.spriteOrigin || !g_SequenceInstanceHooks.spriteOrigin(key->m_spriteIndex, &xo, &yo))
        return;
    e.bound.values[0] = key->m_spriteIndex;
    // The sprite's origin is added on each axis only where the evaluation has not flagged that
    // axis as set.
    if (!(e.valueFlags & TRACKEVAL_XORIGIN_SET)) e.xorigin += xo;
    if (!(e.valueFlags & TRACKEVAL_YORIGIN_SET)) e.yorigin += yo;
}

// The nested head for a head inside a keyframe of the sequence track, by the nested loop mode.
float NestedHead(const CSequence* nested, float local, float& direction)
{
    const float length = nested->m_length;
    // Inside the first pass the head is used as it is and direction keeps the caller's value; only
    // the ping-pong case below changes it.
    if (local >= 0 && local < length) return local;
    switch (nested->m_loopmode) {
    case SEQ_LOOP_PINGPONG: {
        if (local < 0) local = -local;
        // n counts the passes, and the odd ones run backwards. With length 10, a local head of 13
        // gives n 1 and e 3, so head 7 going backwards; 23 gives n 2 and head 3 going forwards.
        const int n = length > 0 ? int(local / length) : 0;
        const float e = SequenceFWrap(local, length);
        direction = (n & 1) ? -1.0f : 1.0f;
        return (n & 1) ? length - e : e;
    }
    case SEQ_LOOP_LOOP:
        return SequenceFWrap(local, length);
    default:
        return local < 0 ? 0 : (local > length ? length : local);
    }
}

void HandleSequenceTrack(CSequence* sequence, CSequenceInstance* instance, TrackEvalNode* node, vxMatrix& matrix,
                         CSequenceSequenceTrack* track, float head, float lastHead, float direction, bool descend,
                         bool force, int depth)
{
    // Called twice for a node. With descend false it only adds the nested origin, which must be in
    // the evaluation before the node's matrix is built; with descend true it binds the nested
    // sequence and walks its tracks, which needs that matrix.
    TrackEval& e = node->m_eval;
    if (descend) {
        // Cleared first, so a head that is over no keyframe leaves the node without a nested
        // sequence.
        e.sequenceId = -1;
        node->SetBoundSequence(nullptr);
    }
    auto* store = SeqLinkedStore(track);
    if (!store || !sequence) return;
    const float speed = sequence->m_playbackSpeed;
    // The range search gets the speed without its sign, so a negative speed is expressed by
    // turning the direction round. It can fill two index ranges, and one that stays at -1 is
    // unused.
    const float d = speed < 0 ? -direction : direction;
    int first[2] = {-1, -1}, second[2] = {-1, -1};
    if (!store->GetKeyframeIndexRanges(sequence->m_loopmode, std::fabs(speed), sequence->m_length, lastHead, head, d,
                                       first, second, false, false))
        return;
    // Keyframes are tested against whole frames: one at frame 10 with length 5 covers heads from
    // 10 up to, but not including, 15, so 14.9 is still inside.
    const float t = std::trunc(head);
    const float step = lastHead > head ? -1.0f : 1.0f;
    for (int r = 0; r < 2; ++r) {
        if (first[r] < 0) continue;
        for (int j = first[r]; j <= second[r]; ++j) {
            Keyframe<CSequenceTrackKey*>* keyframe = store->Get(j);
            CSequenceTrackKey* key = keyframe ? keyframe->FirstKey() : nullptr;
            CSequence* nested = key ? LiveSequence(key->m_sequenceId) : nullptr;
            if (!nested) continue;
            // The nested sequence is pushed last because OnWalk expects it on top. The entries
            // belong to this pass of the loop, whichever way it ends.
            CSeqStackPush pk(keyframe), pd(key), ps(nested);
            float keyLength = keyframe->m_length;
            if (keyframe->m_stretch) {
                // A stretched keyframe lasts until the next one, or until the end of the sequence.
                // At frame 10 with the next at 25 its length is 15; as the last one in a sequence
                // of 60 it is 50.
                Keyframe<CSequenceTrackKey*>* next = store->Get(j + 1);
                keyLength = (next ? next->m_frame : sequence->m_length) - keyframe->m_frame;
            }
            if (!(keyframe->m_frame <= t && t < keyframe->m_frame + keyLength)) continue;
            if (!descend) {
                if (!(e.valueFlags & TRACKEVAL_XORIGIN_SET)) e.xorigin += nested->m_xorigin;
                if (!(e.valueFlags & TRACKEVAL_YORIGIN_SET)) e.yorigin += nested->m_yorigin;
                continue;
            }
            e.sequenceId = nested->m_id;
            node->SetBoundSequence(nested);
            float ratio = 1;
            // Converts frames of the outer sequence into nested frames. With speed type 0, a
            // nested speed of 30 under an outer speed of 60 gives 0.5, so ten outer frames advance
            // the nested head by five. An outer speed of 0 keeps the ratio at 1 and avoids the
            // division.
            if (speed != 0)
                ratio = sequence->m_playbackSpeedType == 0 ? nested->m_playbackSpeed / speed : nested->m_playbackSpeed;
            // Limits a head to the keyframe and makes it relative to its start. For a keyframe at
            // 10 with length 5, 12 becomes 2, 8 becomes 0 and 17 becomes 5.
            auto clampToKey = [&](float h) {
                const float lo = keyframe->m_frame, hi = keyframe->m_frame + keyLength;
                return (h < lo ? lo : (h > hi ? hi : h)) - lo;
            };
            float nestedDirection = step;
            const float nestedHead = NestedHead(nested, clampToKey(head) * ratio, nestedDirection);
            const float nestedLast = clampToKey(lastHead) * ratio;
            // The binding made above stands even when the walk goes no deeper, so the node still
            // names its sequence.
            if (depth >= kNestLimit || OnWalk(nested)) continue;
            SequenceInstance_UpdateTracks(nested, instance, &node->m_firstChild, node, matrix, track,
                                          nested->m_lastTrack, nestedHead, nestedLast, nestedDirection, force,
                                          depth + 1);
        }
    }
}

}  // namespace

float SequenceFWrap(float a, float b)
{
    // The second fmod is for negative input: for -2 and 10 the first gives -2, adding 10 gives 8,
    // and 8 stays 8. An input equal to b gives 0. The check on b avoids a NaN from dividing by
    // zero.
    if (b <= 0) return a;
    return std::fmod(std::fmod(a, b) + b, b);
}

void HandleSequenceWrapping(CSequence* sequence, float& head, float& direction, bool& finished, bool& wrapped)
{
    if (!sequence) return;
    // finished is reset here, but wrapped is only ever set to true, so the caller must start it as
    // false. A null sequence leaves every argument as it was.
    finished = false;
    const float length = sequence->m_length;
    switch (sequence->m_loopmode) {
    case SEQ_LOOP_STOP:
        // The end counts as reached only when the head moves towards it: a forward sequence
        // standing at 0 on its first step is not finished.
        if (head <= 0) {
            head = 0;
            if (direction < 0) finished = wrapped = true;
        } else if (head >= length) {
            head = length;
            if (direction > 0) finished = wrapped = true;
        }
        break;
    case SEQ_LOOP_LOOP:
        if (head < 0 || head >= length) {
            wrapped = true;
            head = SequenceFWrap(head, length);
        }
        break;
    case SEQ_LOOP_PINGPONG:
        if (head < 0 || head >= length) {
            // The head is mirrored at 0, then folded at the length. With length 60, -4 becomes 4
            // going forwards, and 65 gives pass 1 and remainder 5, so head 55 going backwards.
            if (head < 0) head = -head;
            const float n = length > 0 ? std::trunc(head / length) : 0;
            const float e = SequenceFWrap(head, length);
            const bool odd = std::fmod(n, 2.0f) != 0;
            head = odd ? length - e : e;
            direction = odd ? -1.0f : 1.0f;
            wrapped = true;
        }
        break;
    default:
        break;
    }
}

void SequenceInstance_UpdateTracks(CSequence* sequence, CSequenceInstance* instance, TrackEvalNode** nodes,
                                   TrackEvalNode* parent, vxMatrix& matrix, CSequenceBaseTrack* parentTrack,
                                   CSequenceBaseTrack* first, float head, float lastHead, float direction, bool force,
                                   int depth)
{
    TrackEvalNode* prev = nullptr;  // the node before the cursor in this list
    for (CSequenceBaseTrack* track = first; track; track = track->m_prev) {
        if (IsParameterTrack(track->m_type) || !track->IsEnabled()) continue;
        CSeqStackPush pt(track);
        // Nodes are matched to tracks by position among the tracks not skipped above, and reused
        // from step to step; SetTrack then names the track a node stands for.
        TrackEvalNode* node = prev ? prev->m_next : *nodes;
        if (!node) {
            node = new TrackEvalNode();
            if (parent) node->SetParent(parent);
            // A new node is linked behind its sibling, under its parent, or as the head of the
            // instance's list. Only in the last case does the instance itself refer to it, so the
            // collector is told there.
            if (prev) prev->SetNext(node);
            else if (parent) parent->SetFirstChild(node);
            else {
                *nodes = node;
                Sequence_NoteReference(instance, node);
            }
        }
        node->SetTrack(track);
        TrackEval& e = node->m_eval;
        bool evaluated = false;
        if (force || e.lastHeadPosition != head) {
            // A child evaluates the parameters its parent did not set, plus those in the parent's
            // creationMask. With low bits 0110 set and 0010 from creation, the mask's low bits are
            // 1011. A root node evaluates everything.
            const unsigned int mask = parent ? (~parent->m_eval.paramSetMask | parent->m_eval.creationMask) : ~0u;
            track->EvaluateTrack(head, sequence->m_length, e, mask);
            e.lastHeadPosition = head;
            evaluated = true;
        }
        // The origin passes add to the evaluated origin, so they run only after an evaluation: a
        // node whose head stood still keeps the sum it already holds.
        if (track->m_type == SEQ_TRACK_SEQUENCE && evaluated)
            HandleSequenceTrack(sequence, instance, node, matrix, static_cast<CSequenceSequenceTrack*>(track), head,
                                lastHead, direction, false, evaluated, depth);
        else if (track->m_type == SEQ_TRACK_GRAPHIC && evaluated)
            HandleSpriteTrack(node, static_cast<CSequenceGraphicTrack*>(track), head, sequence->m_length);
        // The messages follow the head every frame, evaluated or not.
        if (track->m_type == SEQ_TRACK_GRAPHIC && g_SequenceInstanceHooks.spriteTrackMessages)
            g_SequenceInstanceHooks.spriteTrackMessages(instance, node, static_cast<CSequenceGraphicTrack*>(track),
                                                        sequence, head, lastHead, direction);
        if (evaluated) {
            vxMatrix local;
            local.SetIdentity();
            MultiplyTrackMatrix(local, e.posx, e.posy, e.scalex, e.scaley, e.rotation, e.xorigin, e.yorigin);
            if (parent) {
                // A parent track without the trait that keeps its origin moves its children by it.
                if (!(parentTrack && (parentTrack->m_traits & 1))) {
                    vxMatrix t;
                    t.SetIdentity();
                    t.m[12] = parent->m_eval.xorigin;
                    t.m[13] = parent->m_eval.yorigin;
                    local.Multiply(&local, &t);
                }
                // Merged after MultiplyTrackMatrix, so the local matrix is built from this track's
                // own values; the parent's transform arrives through the matrix argument.
                MergeParentValues(e, parent->m_eval);
            }
            // Kept in the node because a step without evaluation builds no local matrix and reads
            // this one back below.
            std::memcpy(e.matrix, local.m, sizeof e.matrix);
        }
        const vxMatrix saved = matrix;
        vxMatrix local;
        std::memcpy(local.m, e.matrix, sizeof local.m);
        // The local transform applies first, then what has accumulated from the parents. The
        // handlers below need this combined matrix.
        matrix.Multiply(&local, &saved);
        if (track->m_type == SEQ_TRACK_AUDIO)
            HandleAudioTrack(sequence, instance, node, static_cast<CSequenceAudioTrack*>(track), matrix, head, lastHead,
                             direction);
        else if (track->m_type == SEQ_TRACK_SEQUENCE)
            HandleSequenceTrack(sequence, instance, node, matrix, static_cast<CSequenceSequenceTrack*>(track), head,
                                lastHead, direction, true, evaluated, depth);
        else if (track->m_type == SEQ_TRACK_INSTANCE)
            HandleInstanceTrack(sequence, instance, node, static_cast<CSequenceInstanceTrack*>(track), matrix, head);
        // evaluated is passed on as force: when a node has new values, its children must be
        // evaluated again even if their head has not moved, as they merge those values. The depth
        // counts sub-tracks and nested sequences together.
        if (track->m_lastTrack && depth < kNestLimit)
            SequenceInstance_UpdateTracks(sequence, instance, &node->m_firstChild, node, matrix, track,
                                          track->m_lastTrack, head, lastHead, direction, evaluated, depth + 1);
        matrix = saved;
        prev = node;
    }
}

void SequenceInstance_Update(CSequenceInstance* instance, float fps, bool force, const SSeqElementPlace* place)
{
    if (!instance) return;
    // A paused instance still passes once, until its instances and audio emitters are set up.
    // force overrides both conditions.
    if (!force && (instance->m_finished || (instance->m_paused && instance->m_instancesSetUp))) return;
    const SSeqElementPlace at = place ? *place : SSeqElementPlace{};
    // The place is a local, so the pointer must be cleared again on every way out from here on.
    SeqUpdate_SetElement(&at);
    instance->m_wrappedThisFrame = false;
    CSequence* sequence = LiveSequence(instance->m_sequence);
    if (!instance->m_instancesSetUp) {
        if (sequence) {
            CSeqStackPush ps(sequence);
            instance->SetupInstances(sequence->m_lastTrack, -1, -1, at.layerId);
            instance->SetupAudioEmitters(sequence->m_lastTrack);
        }
        instance->m_instancesSetUp = true;
    }
    if (!sequence) {
        SeqUpdate_SetElement(nullptr);
        return;
    }
    CSeqStackPush ps(sequence);
    // Stored before the head moves, so that last head and head span the frames passed in this
    // step.
    instance->m_lastHeadPosition = instance->m_headPosition;
    const bool playing = !instance->m_paused && !instance->m_finished;
    if (playing) {
        float rate = sequence->m_playbackSpeed;
        // With speed type 0 the speed is divided by the step rate: 30 at 60 fps moves the head
        // half a frame per step, and an fps of 0 does not move it. Any other type uses the speed
        // as frames per step.
        if (sequence->m_playbackSpeedType == 0) rate = fps > 0 ? rate / fps : 0;
        instance->m_headPosition += instance->m_headDirection * instance->m_speedScale * rate;
    }
    bool finishedNow = false, wrapped = false;
    // Runs for a paused instance as well, so a head placed outside the sequence is brought back
    // into range before the tracks read it.
    HandleSequenceWrapping(sequence, instance->m_headPosition, instance->m_headDirection, finishedNow, wrapped);
    instance->m_wrappedThisFrame = wrapped;
    vxMatrix m;
    m.SetIdentity();
    // The order of the steps matters: the origin moves to zero, so scale and rotation act around
    // it, and only then is the result moved into place. With origin (16, 16), scale 2, no angle or
    // layer offset and position (100, 50), the point (20, 16) goes to (4, 0), (8, 0) and (108,
    // 50).
    if (sequence->m_xorigin != 0 || sequence->m_yorigin != 0 || at.x != 0 || at.y != 0 || at.angle != 0 ||
        at.scalex != 1 || at.scaley != 1 || at.layerx != 0 || at.layery != 0) {
        vxMatrix step;
        step.SetIdentity();
        step.m[12] = -sequence->m_xorigin;
        step.m[13] = -sequence->m_yorigin;
        m.Multiply(&m, &step);
        step.SetIdentity();
        step.m[0] = at.scalex;
        step.m[5] = at.scaley;
        m.Multiply(&m, &step);
        vxMatrix::SetZRotation(&step, at.angle);
        m.Multiply(&m, &step);
        step.SetIdentity();
        step.m[12] = at.x + at.layerx;
        step.m[13] = at.y + at.layery;
        m.Multiply(&m, &step);
    }
    // force is not passed on here: it only gets past the early return, and root nodes are still
    // evaluated only when their head has changed.
    SequenceInstance_UpdateTracks(sequence, instance, &instance->m_activeTracks, nullptr, m, nullptr,
                                  sequence->m_lastTrack, instance->m_headPosition, instance->m_lastHeadPosition,
                                  instance->m_headDirection, false, 0);
    // playing was taken before the head moved, so the step that reaches the end still delivers its
    // events.
    if (playing) {
        HandleMessageEvents(instance, sequence, instance->m_elementID, fps);
        HandleMomentEvents(instance, sequence, fps);
    }
    if (finishedNow) {
        instance->SetInstanceInSequenceStatus(false);
        instance->StopAllSoundsAndKeepEmitters();
    }
    // Written after the events and also when it was true before: a forced update whose head has
    // been moved off the end makes the instance unfinished again.
    instance->m_finished = finishedNow;
    SeqUpdate_SetElement(nullptr);
}
