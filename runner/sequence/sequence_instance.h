#pragma once
// Sequence instances: one playing copy of a sequence (its head, direction, speed and state), with
// the object instances its instance tracks made and the emitters its audio tracks use, each filed
// under the path from the root sequence to the key data that asked for it (`CSeqStackSnapshot`),
// so one key reached through two nested sequences gets two of each.
//
// Object instances and sounds belong to modules above this one; they are reached through
// `g_SequenceInstanceHooks`, which the module table fills.
#include <cstdint>

#include "runner/core/hash_map.h"
#include "runner/sequence/sequence_base.h"

class CSequenceInstance;
class CInstanceTrackKey;
class TrackEvalNode;
class CSequenceBaseTrack;
class CSequenceGraphicTrack;
class CSequence;

// The path of every walk over a sequence: each object it descends into, pushed on the way in and
// popped on the way out.
class CSeqStack {
public:
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    CSequenceBaseClass** m_entries = nullptr;

    CSeqStack() = default;
    ~CSeqStack();
    CSeqStack(const CSeqStack&) = delete;
    CSeqStack& operator=(const CSeqStack&) = delete;

    void Push(CSequenceBaseClass* obj);
    void Pop()
    {
        if (m_count > 0) --m_count;
    }
};
extern CSeqStack g_SeqStack;

// Pushes on construction and pops when the scope ends, also when an exception passes.
class CSeqStackPush {
public:
    explicit CSeqStackPush(CSequenceBaseClass* obj) { g_SeqStack.Push(obj); }
    ~CSeqStackPush() { g_SeqStack.Pop(); }
    CSeqStackPush(const CSeqStackPush&) = delete;
    CSeqStackPush& operator=(const CSeqStackPush&) = delete;
};

// A copy of the stack's entries, the key of an instance's two maps. Maps keep their own copy of
// each key's entries (`Own`) and free it with `Release`.
struct CSeqStackSnapshot {
    int32_t m_count = 0;
    uint64_t* m_entries = nullptr;

    // The entries of g_SeqStack now, in storage of the caller's (up to capacity entries).
    static CSeqStackSnapshot Take(uint64_t* storage, int capacity);
    CSeqStackSnapshot Own() const;
    void Release();
};

uint32_t SeqStackSnapshot_Hash(const CSeqStackSnapshot& s);
bool SeqStackSnapshot_Equal(const CSeqStackSnapshot& a, const CSeqStackSnapshot& b);

template <>
struct CHashMapKeyTraits<CSeqStackSnapshot> {
    static uint32_t Hash(const CSeqStackSnapshot& s) { return SeqStackSnapshot_Hash(s); }
    static bool Equal(const CSeqStackSnapshot& a, const CSeqStackSnapshot& b) { return SeqStackSnapshot_Equal(a, b); }
};

struct CSeqTrackInstanceInfo {
    CInstanceTrackKey* m_key = nullptr;
    int32_t m_objectIndex = -1;  // an object whose instance is still to be made
    int32_t m_instanceId = -1;
    bool m_ownsInstance = false;  // the sequence made it and destroys it
};

struct CSeqTrackAudioInfo {
    int32_t m_voice = -1;
    int32_t m_startDirection = 1;
    int32_t m_emitter = -1;
};

// What a sequence instance asks of object instances and sounds.
struct SSequenceInstanceHooks {
    // The object instance of that id as the collector sees it, or null when there is none.
    VXObjectBase* (*instanceObject)(int id) = nullptr;
    // Marks the instance as in the sequence with this owner, or (owner null) out of it.
    void (*setInSequence)(int id, CSequenceInstance* owner) = nullptr;
    void (*destroyInstance)(int id) = nullptr;
    // Whether the sprite exists, and its origin.
    bool (*spriteOrigin)(int sprite, float* xorigin, float* yorigin) = nullptr;
    bool (*soundIsPaused)(int voice) = nullptr;
    void (*pauseSound)(int voice) = nullptr;
    void (*resumeSound)(int voice) = nullptr;
    void (*stopSound)(int voice) = nullptr;
    void (*releaseEmitter)(int emitter) = nullptr;
    // A new instance of the object on that layer (by depth 0 when the layer is -1), owned by the
    // sequence instance; its id, or -1 when none was made.
    int (*createInstance)(int object, int layerId, CSequenceInstance* owner) = nullptr;
    // Puts an instance where an instance track's node says.
    void (*placeInstance)(int id, const struct SSeqInstancePlace& place) = nullptr;
    // Queues the sprite events of a graphic track whose sprite plays a sequence of its own, for
    // the move of the outer head from lastHead to head.
    void (*spriteTrackMessages)(CSequenceInstance* instance, TrackEvalNode* node, CSequenceGraphicTrack* track,
                                CSequence* outer, float head, float lastHead, float direction) = nullptr;
    int (*createEmitter)() = nullptr;
    // The voice playing the sound on the emitter, or -1.
    int (*playSoundOn)(int emitter, int sound, bool loop) = nullptr;
    void (*setTrackPosition)(int voice, double offset) = nullptr;
    void (*setEmitter)(int emitter, float gain, float pitch, float x, float y) = nullptr;
};

// What an instance track sets on an object instance this frame.
struct SSeqInstancePlace {
    bool visible = false;
    bool setPosition = false;
    float x = 0, y = 0;
    bool setAngle = false;
    float angle = 0;
    bool setScale = false;
    float scalex = 1, scaley = 1;
    bool setColour = false;
    uint32_t blend = 0xFFFFFF;
    float alpha = 1;
    bool setImageSpeed = false;
    float imageSpeed = 1;
    // The frames the image speed has advanced since the keyframe began (-1 when unknown), and the
    // playback speed of the sequence the track is in: an instance whose sprite plays a sequence
    // takes its frame from them.
    float frameOffset = -1;
    float outerSpeed = 0;
    bool setImageIndex = false;
    float imageIndex = 0;
};
extern SSequenceInstanceHooks g_SequenceInstanceHooks;

using SeqInstanceMap = CHashMap<CSeqStackSnapshot, CSeqTrackInstanceInfo, 3>;
using SeqAudioMap = CHashMap<CSeqStackSnapshot, CSeqTrackAudioInfo, 3>;

class CSequenceInstance final : public CSequenceBaseClass {
public:
    int32_t m_id = -1;
    TrackEvalNode* m_activeTracks = nullptr;
    int32_t m_sequence = -1;
    float m_headPosition = 0;
    float m_lastHeadPosition = 0;
    float m_headDirection = 1;
    float m_speedScale = 1;
    float m_volume = 1;
    bool m_paused = false;
    bool m_finished = false;
    bool m_instancesSetUp = false;
    bool m_wrappedThisFrame = false;
    int32_t m_elementID = -1;
    SeqAudioMap* m_audioMap;
    SeqInstanceMap* m_instanceMap;

    CSequenceInstance();
    ~CSequenceInstance() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void PreFree() override;

    void Play();
    void Pause();
    void SetInstanceInSequenceStatus(bool inSequence);
    // Makes the object instances of the instance tracks from `first` backwards, or rebinds the
    // keys of one object (-3: every key) to `replacement` (below 10000 an object, else an
    // instance id).
    void SetupInstances(CSequenceBaseTrack* first, int objectToReplace, int replacement, int layerID);
    // One emitter per audio key reached from `first` backwards.
    void SetupAudioEmitters(CSequenceBaseTrack* first);
    // Releases the object instances of the map (destroying those it made); entries stay.
    void CleanUpInstances();
    // Stops the voices and releases the emitters; entries stay.
    void CleanupAudioEmitters();
    // Stops and releases everything and drops the audio map's table.
    void StopAllSounds();
    void StopAllSoundsAndKeepEmitters();
};
