/*
 * Makes the object instances and audio emitters that a sequence's tracks ask for, then places them
 * while the sequence plays. The set-up functions walk the track tree, pushing each object they
 * enter on g_SeqStack, and file what they make in the instance's maps under the contents of that
 * stack. The handlers look entries up by the same key, so they find nothing unless the caller has
 * pushed the same path from the root down to the track.
 */
#include "runner/sequence/sequence_drive.h"

#include <cmath>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/sequence_update.h"
#include "runner/sequence/track_eval.h"

namespace {

// Borrowed, not copied: the place must outlive the update that reads it, and null makes
// HandleInstanceTrack fall back to a default SSeqElementPlace.
const SSeqElementPlace* s_element = nullptr;

// Walks through nested sequences stop here: a sequence reaching itself would never end.
constexpr int kWalkLimit = 32;

constexpr uint32_t kPosition = 0x4000, kScale = 0x8000, kDriveRotation = 0x100 | 0x80000;
constexpr uint32_t kColourMultiply = 0x400 | 0x100000, kDriveImageSpeed = 0x20000, kDriveImageIndex = 0x40000;
constexpr uint32_t kMovedByScript = 1u << 14, kScaledByScript = 1u << 15, kTurnedByScript = 1u << 19;

// The top entry is left out because the caller has just pushed the sequence being asked about.
// With A, track, keyframe, key, A on the stack, A is found at 0; searching the top as well would
// make every sequence match itself.
bool OnWalk(const CSequence* sequence)
{
    for (int i = 0; i + 1 < g_SeqStack.m_count; ++i)
        if (g_SeqStack.m_entries[i] == sequence) return true;
    return false;
}

// Calls f(keyframe index, keyframe, key) for every live key of the track's keyframes in store
// order, with the keyframe and the key pushed.
template <class T, class F>
void ForEachKey(T* track, F&& f)
{
    auto* store = SeqLinkedStore(track);
    if (!store) return;
    for (int i = 0; i < store->getKeyframeCount(); ++i) {
        auto* keyframe = store->Get(i);
        if (!keyframe || !keyframe->m_channels) continue;
        CSeqStackPush pk(keyframe);
        auto* map = keyframe->m_channels;
        for (int p = 0; p < map->GetTableSize(); ++p) {
            if (!map->IsUsed(p) || !map->At(p).v) continue;
            CSeqStackPush pd(map->At(p).v);
            // A return inside f ends the work for this key only. i is the index in the store,
            // which the handlers compare with GetKeyframeIndexAtFrame.
            f(i, keyframe, map->At(p).v);
        }
    }
}

// The common walk of the set-ups: into live nested sequences, clip-mask parts and sub-tracks.
template <class F>
void WalkTracks(CSequenceBaseTrack* first, int depth, F& visit)
{
    // Depth grows by one for a nested sequence, a clip-mask part and a sub-track alike, so the
    // limit bounds the whole nesting: levels 0 to 32 are visited.
    if (depth > kWalkLimit) return;
    for (CSequenceBaseTrack* track = first; track; track = track->m_prev) {
        CSeqStackPush pt(track);
        if (track->m_type == SEQ_TRACK_SEQUENCE) {
            ForEachKey(static_cast<CSequenceSequenceTrack*>(track), [&](int, auto*, CSequenceTrackKey* key) {
                CSequence* nested = g_SequenceManager.GetSequenceFromID(key->m_sequenceId);
                if (!nested) return;
                // The push has to come before OnWalk, which ignores the top entry.
                CSeqStackPush ps(nested);
                if (!OnWalk(nested)) WalkTracks(nested->m_lastTrack, depth + 1, visit);
            });
        } else if (track->m_type == SEQ_TRACK_CLIPMASK) {
            auto* clip = static_cast<CSequenceClipMaskTrack*>(track);
            WalkTracks(clip->m_maskTrack, depth + 1, visit);
            WalkTracks(clip->m_subjectTrack, depth + 1, visit);
        } else {
            visit(track);
        }
        // Runs for tracks of every type while the track is still pushed, so the keys of a
        // sub-track are filed with its parent in their path.
        WalkTracks(track->m_lastTrack, depth + 1, visit);
    }
}

int CreateInstance(CSequenceInstance* owner, int object, int layerID)
{
    auto create = g_SequenceInstanceHooks.createInstance;
    return create ? create(object, layerID, owner) : -1;
}

}  // namespace

CSeqKeyNow::CSeqKeyNow() : m_count(g_SeqStack.m_count), m_entries(nullptr)
{
    if (m_count <= 0) return;
    m_entries = static_cast<uint64_t*>(VXAlloc(sizeof(uint64_t) * size_t(m_count)));
    for (int i = 0; i < m_count; ++i) m_entries[i] = uint64_t(reinterpret_cast<uintptr_t>(g_SeqStack.m_entries[i]));
}

CSeqKeyNow::~CSeqKeyNow() { VXFree(m_entries); }

// The snapshot borrows this object's storage and dies with it. That does for Find and Delete, but
// a key given to Insert must go through Own, because the map later frees it with Release.
CSeqStackSnapshot CSeqKeyNow::Key() const
{
    CSeqStackSnapshot s;
    s.m_count = m_count;
    s.m_entries = m_entries;
    return s;
}

void SeqUpdate_SetElement(const SSeqElementPlace* place) { s_element = place; }

// A replacement below 10000 is an object whose instance is made later: 42 files m_objectIndex 42
// with m_instanceId -1, and a later call that does not replace this key creates the instance. With
// 100005 the existing instance is bound at once and not owned. Passing -1 as objectToReplace
// matches no key, since keys with that index are skipped, and gives a plain set-up.
void CSequenceInstance::SetupInstances(CSequenceBaseTrack* first, int objectToReplace, int replacement, int layerID)
{
    if (!first || !m_instanceMap) return;
    CSeqTrackInstanceInfo given;
    if (replacement < 10000) {
        given.m_objectIndex = replacement;
        given.m_instanceId = -1;
        given.m_ownsInstance = true;
    } else {
        given.m_objectIndex = -1;
        given.m_instanceId = replacement;
        given.m_ownsInstance = false;
    }
    auto visit = [&](CSequenceBaseTrack* track) {
        if (track->m_type != SEQ_TRACK_INSTANCE) return;
        ForEachKey(static_cast<CSequenceInstanceTrack*>(track), [&](int, auto*, CInstanceTrackKey* key) {
            if (key->m_objectIndex == -1) return;
            CSeqKeyNow now;
            const CSeqStackSnapshot k = now.Key();
            CSeqTrackInstanceInfo* entry = m_instanceMap->Find(k);
            if (objectToReplace == -3 || objectToReplace == key->m_objectIndex) {
                if (entry) {
                    // Only an owned instance that still exists is destroyed before its entry goes;
                    // a borrowed one is just forgotten.
                    if (entry->m_ownsInstance && entry->m_instanceId >= 0 && g_SequenceInstanceHooks.destroyInstance &&
                        g_SequenceInstanceHooks.instanceObject &&
                        g_SequenceInstanceHooks.instanceObject(entry->m_instanceId))
                        g_SequenceInstanceHooks.destroyInstance(entry->m_instanceId);
                    m_instanceMap->Delete(k);
                }
                CSeqTrackInstanceInfo info = given;
                info.m_key = key;
                m_instanceMap->Insert(k.Own(), info);
            } else if (entry) {
                if (entry->m_objectIndex != -1 && entry->m_instanceId == -1) {
                    const int id = CreateInstance(this, entry->m_objectIndex, layerID);
                    if (id >= 0) entry->m_instanceId = id;
                }
            } else {
                const int id = CreateInstance(this, key->m_objectIndex, layerID);
                // No entry is filed on failure, which leaves the key open for a later call.
                if (id < 0) return;
                CSeqTrackInstanceInfo info;
                info.m_key = key;
                info.m_objectIndex = -1;
                info.m_instanceId = id;
                info.m_ownsInstance = true;
                m_instanceMap->Insert(k.Own(), info);
            }
        });
    };
    WalkTracks(first, 0, visit);
}

// Files one emitter per path. A path already in the map keeps its entry, so repeating the walk
// makes no second emitter, and a failed creation files nothing and is tried again next time.
void CSequenceInstance::SetupAudioEmitters(CSequenceBaseTrack* first)
{
    if (!first || !m_audioMap) return;
    auto visit = [&](CSequenceBaseTrack* track) {
        if (track->m_type != SEQ_TRACK_AUDIO) return;
        ForEachKey(static_cast<CSequenceAudioTrack*>(track), [&](int, auto*, CAudioTrackKey* key) {
            if (key->m_soundIndex == -1) return;
            CSeqKeyNow now;
            const CSeqStackSnapshot k = now.Key();
            if (m_audioMap->Find(k) || !g_SequenceInstanceHooks.createEmitter) return;
            const int emitter = g_SequenceInstanceHooks.createEmitter();
            if (emitter == -1) return;
            CSeqTrackAudioInfo info;
            info.m_voice = -1;
            info.m_startDirection = 1;
            info.m_emitter = emitter;
            m_audioMap->Insert(k.Own(), info);
        });
    };
    WalkTracks(first, 0, visit);
}

// Only the keys of the keyframe under the head may sound. The emitter and voice of an active key
// are published in e.bound, both -1 if there is none.
void HandleAudioTrack(CSequence* sequence, CSequenceInstance* instance, TrackEvalNode* node, CSequenceAudioTrack* track,
                      const vxMatrix& matrix, float head, float lastHead, float direction)
{
    TrackEval& e = node->m_eval;
    e.bound.values[0] = e.bound.values[1] = -1;
    auto* store = SeqLinkedStore(track);
    if (!store || !instance->m_audioMap) return;
    const float x = matrix.m[12], y = matrix.m[13];
    const float gain = e.gain * instance->m_volume * sequence->m_volume;
    int active = store->GetKeyframeIndexAtFrame(head, sequence->m_length);
    // No keyframe has index -1, so a finished, paused or hidden track takes the stop branch for
    // each of its keys.
    if (instance->m_finished || instance->m_paused || !track->IsVisible()) active = -1;
    const auto& hooks = g_SequenceInstanceHooks;
    ForEachKey(track, [&](int i, Keyframe<CAudioTrackKey*>* keyframe, CAudioTrackKey* key) {
        CSeqKeyNow now;
        CSeqTrackAudioInfo* a = instance->m_audioMap->Find(now.Key());
        if (!a) return;
        auto stop = [&] {
            if (a->m_voice != -1 && hooks.stopSound) hooks.stopSound(a->m_voice);
            a->m_voice = -1;
        };
        if (i != active) {
            stop();
            return;
        }
        // A voice keeps playing only while the head moves the way it started; a turn restarts it
        // from the place that matches the new direction.
        if (a->m_voice != -1 && !(a->m_startDirection * direction > 0 && a->m_startDirection * (head - lastHead) > 0))
            stop();
        // The voice may have been stopped just above, so a restart happens within one call. When a
        // forward loop wraps from 58 to 2, 1 * (2 - 58) is negative, and the voice starts again at
        // its new offset.
        if (a->m_voice == -1) {
            a->m_startDirection = int(direction);
            if (hooks.playSoundOn)
                a->m_voice = hooks.playSoundOn(a->m_emitter, key->m_soundIndex, key->m_playbackMode == 0);
            // Frames already played, counted from the end the head entered by. For a keyframe at
            // 10 of length 20 with the head at 25, forward gives 15 and backward gives 10 + 20 - 1
            // - 25 = 4. At a rate of 60 the 15 frames become 0.25.
            float offset =
                a->m_startDirection > 0 ? head - keyframe->m_frame : keyframe->m_frame + keyframe->m_length - 1 - head;
            if (offset < 0) offset = 0;
            const float rate = sequence->m_playbackSpeed * instance->m_speedScale;
            if (rate > 0) offset /= rate;
            if (a->m_voice != -1 && hooks.setTrackPosition) hooks.setTrackPosition(a->m_voice, offset);
        }
        if (a->m_voice != -1 && hooks.setEmitter) hooks.setEmitter(a->m_emitter, gain, e.pitch, x, y);
        e.bound.values[0] = a->m_emitter;
        e.bound.values[1] = a->m_voice;
    });
}

// Splits the accumulated matrix into position, angle and scale for the track's live instances.
// Those of inactive keys are sent to the hook too, with visible false and the other fields at
// their defaults.
void HandleInstanceTrack(CSequence* sequence, CSequenceInstance* instance, TrackEvalNode* node,
                         CSequenceInstanceTrack* track, const vxMatrix& matrix, float head)
{
    TrackEval& e = node->m_eval;
    e.bound.values[0] = -4;
    auto* store = SeqLinkedStore(track);
    if (!store || !instance->m_instanceMap) return;
    const float* m = matrix.m;
    float angle = -std::atan2(m[1], m[0]) * 57.2957763671875f;
    float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
    float sy = std::sqrt(m[4] * m[4] + m[5] * m[5]);
    // A negative determinant means one axis is mirrored, and the matrix alone cannot tell which,
    // so the node's own rotation decides. At rotation 0, scale (2, -1) gives angle 0, which
    // agrees, and sy is negated. Scale (-2, 1) gives a half turn, so sx is negated and 180 is
    // taken off, leaving a whole turn or none.
    if (m[0] * m[5] - m[4] * m[1] < 0) {
        if (std::fabs(angle - e.rotation) > 0.0001f) {
            sx = -sx;
            angle += -180.0f;
        } else {
            sy = -sy;
        }
    }
    const SSeqElementPlace plain;
    const SSeqElementPlace& el = s_element ? *s_element : plain;
    const int active = store->GetKeyframeIndexAtFrame(head, sequence->m_length);
    const auto& hooks = g_SequenceInstanceHooks;
    const uint32_t bits = e.paramSetMask;
    ForEachKey(track, [&](int i, auto*, CInstanceTrackKey*) {
        CSeqKeyNow now;
        CSeqTrackInstanceInfo* info = instance->m_instanceMap->Find(now.Key());
        if (!info || info->m_instanceId < 0 || !hooks.instanceObject || !hooks.instanceObject(info->m_instanceId))
            return;
        if (hooks.setInSequence) hooks.setInSequence(info->m_instanceId, instance);
        SSeqInstancePlace p;
        p.visible = i == active;
        if (p.visible) {
            e.bound.values[0] = info->m_instanceId;
            p.x = m[12], p.y = m[13];
            // The values are filled in either way; the flag is raised only if the track, a change
            // on the element or a layer offset moves the position.
            p.setPosition = (bits & kPosition) || (el.changeMask & kMovedByScript) || el.layerx != 0 || el.layery != 0;
            p.angle = angle;
            p.setAngle = (bits & kDriveRotation) || (el.changeMask & kTurnedByScript);
            p.scalex = sx, p.scaley = sy;
            p.setScale = (bits & kScale) || (el.changeMask & kScaledByScript);
            const bool white = (el.blend & 0xFFFFFF) == 0xFFFFFF;
            if ((bits & kColourMultiply) || !white || el.alpha != 1) {
                uint32_t blend = 0;
                for (int c = 0; c < 3; ++c) {
                    const float channel = white ? 255.0f : float((el.blend >> (8 * c)) & 0xFF);
                    // Each byte is scaled by its own multiplier and truncated: a white element
                    // with a multiplier of 0.5 gives 127.5, stored as 127.
                    blend |= (uint32_t(int(channel / 255.0f * e.colourMultiply[c] * 255.0f)) & 0xFF) << (8 * c);
                }
                p.setColour = true;
                p.blend = blend;
                p.alpha = e.colourMultiply[3] * el.alpha;
            }
            p.setImageSpeed = (bits & kDriveImageSpeed) != 0;
            p.imageSpeed = e.imageSpeed;
            p.frameOffset = e.imageSpeedDistance;
            p.outerSpeed = sequence->m_playbackSpeed;
            p.setImageIndex = (bits & kDriveImageIndex) != 0;
            p.imageIndex = e.imageIndex;
        }
        if (hooks.placeInstance) hooks.placeInstance(info->m_instanceId, p);
    });
}

// Returns distinct object indices in the order the walk meets them, in a VXRealloc block that
// passes to the caller, or null with count 0 if there are none. Pushing this sequence first lets
// OnWalk recognise it when it is nested inside itself.
int32_t* CSequence::GetObjectIDs(int& count)
{
    count = 0;
    int32_t* ids = nullptr;
    CSeqStackPush ps(this);
    auto visit = [&](CSequenceBaseTrack* track) {
        if (track->m_type != SEQ_TRACK_INSTANCE) return;
        ForEachKey(static_cast<CSequenceInstanceTrack*>(track), [&](int, auto*, CInstanceTrackKey* key) {
            if (key->m_objectIndex == -1) return;
            for (int i = 0; i < count; ++i)
                if (ids[i] == key->m_objectIndex) return;
            ids = static_cast<int32_t*>(VXRealloc(ids, sizeof(int32_t) * size_t(count + 1)));
            ids[count++] = key->m_objectIndex;
        });
    };
    WalkTracks(m_lastTrack, 0, visit);
    return ids;
}
