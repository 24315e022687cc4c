#pragma once
// Tracks: the timed parts of a sequence. Every track has an id (the key of the global track map),
// a type, a name and the engine parameter it drives (its built-in name), owned curves, sub-tracks
// and tags that link it to another track (whose keyframes it then uses), hide it or disable it.
// Tracks of most types keep their keyframes in a store of their key type.
#include <cstdint>

#include "runner/core/hash_map.h"
#include "runner/sequence/keyframe_store.h"
#include "runner/sequence/sequence_base.h"

class CAnimCurve;
struct TrackEval;

enum : int32_t {
    SEQ_TRACK_GRAPHIC = 1,
    SEQ_TRACK_AUDIO = 2,
    SEQ_TRACK_REAL = 3,
    SEQ_TRACK_COLOUR = 4,
    SEQ_TRACK_BOOL = 5,
    SEQ_TRACK_STRING = 6,
    SEQ_TRACK_SEQUENCE = 7,
    SEQ_TRACK_CLIPMASK = 8,
    SEQ_TRACK_CLIPMASK_MASK = 9,
    SEQ_TRACK_CLIPMASK_SUBJECT = 10,
    SEQ_TRACK_GROUP = 11,
    SEQ_TRACK_SPRITE_FRAMES = 13,
    SEQ_TRACK_INSTANCE = 14,
};

// The track type's model name in the game data ("GraphicTrack", ...), or null for a type without
// a class (12, and anything outside 1 to 14).
const char* SequenceTrack_ModelName(int type);

// Which engine parameter a track drives.
enum eBuiltinTrack : int32_t {
    eBuiltinTrack_none = 0,
    eBuiltinTrack_gain = 5,
    eBuiltinTrack_pitch = 6,
    eBuiltinTrack_falloff = 7,
    eBuiltinTrack_rotation = 8,
    eBuiltinTrack_blend_add = 9,
    eBuiltinTrack_blend_multiply = 10,
    eBuiltinTrack_mask = 12,
    eBuiltinTrack_subject = 13,
    eBuiltinTrack_position = 14,
    eBuiltinTrack_scale = 15,
    eBuiltinTrack_origin = 16,
    eBuiltinTrack_image_speed = 17,
    eBuiltinTrack_image_index = 18,
    eBuiltinTrack_image_angle = 19,
    eBuiltinTrack_image_blend = 20,
    eBuiltinTrack_width = 22,
    eBuiltinTrack_height = 23,
};

// The built-in name a track name stands for, matched without regard to case; 0 for any other.
eBuiltinTrack AssignBuiltinTrackName(const char* name);

enum : int32_t { TAG_LINK = 0, TAG_INVISIBLE = 1, TAG_DISABLE = 2 };

class CSequenceBaseTrack;

class TrackTag {
public:
    explicit TrackTag(int32_t type) : m_type(type) {}
    virtual ~TrackTag() = default;
    int32_t m_type;
};

class TagLink final : public TrackTag {
public:
    explicit TagLink(int32_t trackId) : TrackTag(TAG_LINK), m_linkedTrackId(trackId) {}
    int32_t m_linkedTrackId;
    CSequenceBaseTrack* m_linkedTrack = nullptr;  // resolved on first use; a miss is not kept
};

class TagInvisible final : public TrackTag {
public:
    TagInvisible() : TrackTag(TAG_INVISIBLE) {}
};

class TagDisable final : public TrackTag {
public:
    TagDisable() : TrackTag(TAG_DISABLE) {}
};

class CSequenceBaseTrack : public CSequenceBaseClass {
public:
    int32_t m_id;
    int32_t m_type = 0;
    char* m_name = nullptr;
    int32_t m_builtinName = eBuiltinTrack_none;
    int32_t m_traits = 0;
    bool m_creationTrack = false;  // applied once per evaluation chain (see EvaluateTrack)
    int32_t m_numCurves = 0;
    int32_t m_maxCurves = 0;
    CAnimCurve** m_curves = nullptr;
    CSequenceBaseTrack* m_parent = nullptr;
    CSequenceBaseTrack* m_lastTrack = nullptr;  // sub-tracks
    CSequenceBaseTrack* m_firstTrack = nullptr;
    CHashMap<int, TrackTag*, 3>* m_tags = nullptr;
    CSequenceBaseTrack* m_prev = nullptr;  // siblings in the parent's (or the sequence's) list
    CSequenceBaseTrack* m_next = nullptr;

    CSequenceBaseTrack();
    ~CSequenceBaseTrack() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void PreFree() override;

    // Attaches the "SequenceTrack" prototype.
    virtual void SetupObject();
    virtual IKeyframeStore* getKeyframeStore() const { return nullptr; }

    void SetName(const char* name);

    // Tags: at most one of each type.
    TrackTag* GetTag(int32_t type) const;
    bool HasTag(int32_t type) const { return m_tags && m_tags->Find(type); }
    void AddTag(TrackTag* tag);  // replaces one of the same type
    bool RemoveTag(int32_t type);
    bool IsVisible() const { return !HasTag(TAG_INVISIBLE); }
    bool IsEnabled() const { return !HasTag(TAG_DISABLE); }
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void SetLink(int32_t trackId);

    // The track the link tag names, or null (nothing is kept when the id names no track).
    CSequenceBaseTrack* getLinkedTrack();
    // Follows links to a track without one; a chain that comes back ends at the last track
    // before the repetition.
    CSequenceBaseTrack* GetLinkedEnd();

    // Appends a sub-track (this becomes its parent).
    void AddSubTrack(CSequenceBaseTrack* track);
    void AddCurve(CAnimCurve* curve);
    CAnimCurve* GetCurve(int id) const;
    // The keyframe count of the store at the end of the link chain, 0 without one.
    int getKeyframeCount();

    // Evaluates the parameter sub-tracks at head into eval (see track_eval.h).
    void EvaluateTrack(float head, float length, TrackEval& eval, unsigned int mask);
    // The sub-track of that built-in name, searched from the last; image_angle and image_blend
    // fall back to rotation and blend_multiply.
    CSequenceBaseTrack* GetRemappedParameter(eBuiltinTrack name, int& channel);

private:
    void ReleaseManagedCurves();
    void LeaveTrackMap();
    bool m_inTrackMap = false;
};

// A track with a keyframe store of key type K.
template <class Base, class K, int32_t Type>
class TKeyframeTrack : public Base {
public:
    CKeyFrameStore<K>* m_keyframeStore;

    TKeyframeTrack() : m_keyframeStore(new CKeyFrameStore<K>())
    {
        this->m_type = Type;
        Sequence_NoteReference(this, m_keyframeStore);
    }
    ~TKeyframeTrack() override
    {
        if (!Sequence_CollectorOn()) delete m_keyframeStore;
    }
    IKeyframeStore* getKeyframeStore() const override { return m_keyframeStore; }
    CKeyFrameStore<K>* GetStore() const { return m_keyframeStore; }
};

class CSequenceGraphicTrack final : public TKeyframeTrack<CSequenceBaseTrack, CGraphicTrackKey*, SEQ_TRACK_GRAPHIC> {
public:
    CSequenceGraphicTrack() { SetupObject(); }
};

class CSequenceAudioTrack final : public TKeyframeTrack<CSequenceBaseTrack, CAudioTrackKey*, SEQ_TRACK_AUDIO> {
public:
    CSequenceAudioTrack() { SetupObject(); }
};

class CSequenceBoolTrack final : public TKeyframeTrack<CSequenceBaseTrack, CBoolTrackKey*, SEQ_TRACK_BOOL> {
public:
    CSequenceBoolTrack() { SetupObject(); }
};

class CSequenceStringTrack final : public TKeyframeTrack<CSequenceBaseTrack, CStringTrackKey*, SEQ_TRACK_STRING> {
public:
    CSequenceStringTrack() { SetupObject(); }
};

class CSequenceSequenceTrack final : public TKeyframeTrack<CSequenceBaseTrack, CSequenceTrackKey*, SEQ_TRACK_SEQUENCE> {
public:
    CSequenceSequenceTrack() { SetupObject(); }
};

class CSequenceInstanceTrack final : public TKeyframeTrack<CSequenceBaseTrack, CInstanceTrackKey*, SEQ_TRACK_INSTANCE> {
public:
    CSequenceInstanceTrack() { SetupObject(); }
};

class CSequenceSpriteFramesTrack final
    : public TKeyframeTrack<CSequenceBaseTrack, CSpriteFramesTrackKey*, SEQ_TRACK_SPRITE_FRAMES> {
public:
    CSequenceSpriteFramesTrack() { SetupObject(); }
    // The image index at frame, or -1 (see track_eval.cpp).
    float getValue(float frame);
};

class CSequenceGroupTrack final : public CSequenceBaseTrack {
public:
    CSequenceGroupTrack()
    {
        m_type = SEQ_TRACK_GROUP;
        SetupObject();
    }
};

class CSequenceClipMask_MaskTrack final : public CSequenceBaseTrack {
public:
    CSequenceClipMask_MaskTrack()
    {
        m_type = SEQ_TRACK_CLIPMASK_MASK;
        SetupObject();
    }
};

class CSequenceClipMask_SubjectTrack final : public CSequenceBaseTrack {
public:
    CSequenceClipMask_SubjectTrack()
    {
        m_type = SEQ_TRACK_CLIPMASK_SUBJECT;
        SetupObject();
    }
};

class CSequenceClipMaskTrack final : public CSequenceBaseTrack {
public:
    CSequenceBaseTrack* m_maskTrack = nullptr;
    CSequenceBaseTrack* m_subjectTrack = nullptr;

    CSequenceClipMaskTrack()
    {
        m_type = SEQ_TRACK_CLIPMASK;
        SetupObject();
    }
    void SetupObject() override;
    bool Mark4GC(uint32_t* bitmap, int bitCount) override;
    void SetMaskTrack(CSequenceBaseTrack* track);
    void SetSubjectTrack(CSequenceBaseTrack* track);
};

// A new track of the given type, or null for a type without a class.
CSequenceBaseTrack* SequenceTrack_Create(int type);

// The store a track plays from: that of the end of its link chain when that track is of the same
// type, else its own.
template <class T>
auto* SeqLinkedStore(T* track)
{
    CSequenceBaseTrack* end = track->GetLinkedEnd();
    if (end && end != track && end->m_type == track->m_type) return static_cast<T*>(end)->GetStore();
    return track->GetStore();
}
