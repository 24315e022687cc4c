/*
 * Evaluates a track's parameter sub-tracks at one head position into a TrackEval, and implements
 * the node objects that keep such results. EvaluateTrack walks the sub-track list, maps each
 * built-in name to a field, and reads the value through FloatValue or ColourValue, which first
 * follow the sub-track's links. Of the two masks, paramSetMask is rebuilt on each call, while
 * creationMask carries over so that a creation track is applied once and not every frame. The node
 * setters pair each pointer store with DeterminePotentialRoot, and Mark4GC reports those same
 * pointers to the collector.
 */
#include "runner/sequence/track_eval.h"

#include "runner/core/gc.h"
#include "runner/sequence/parameter_track.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_prototypes.h"

namespace {

// The number wraps at 32, so names 32 apart would share a bit: 33 gives the same bit as 1.
constexpr uint32_t Bit(int n) { return 1u << (n & 31); }

bool IsParameterType(int type) { return type == SEQ_TRACK_REAL || type == SEQ_TRACK_COLOUR; }

// A float parameter from the end of the sub-track's link chain. A colour track gives the channel's
// value in [0, 1] rather than its packed colour.
void FloatValue(CSequenceBaseTrack* sub, int channel, float head, float length, float* field)
{
    // When the chain ends in a track of another type, *field is not written and keeps the caller's
    // value.
    CSequenceBaseTrack* end = sub->GetLinkedEnd();
    if (end->m_type == SEQ_TRACK_REAL) {
        static_cast<CSequenceParameterTrack*>(end)->getValue(channel, head, length, field);
    } else if (end->m_type == SEQ_TRACK_COLOUR) {
        IKeyframeStore* store = end->getKeyframeStore();
        // The caller tested the tag on the sub-track only; the end of the link chain can be a
        // different track, so its tag and keys are tested here.
        if (end->HasTag(TAG_DISABLE) || !store || store->getKeyframeCount() == 0) return;
        static_cast<CSequenceParameterTrack*>(end)->getCachedChannelVal(channel, head, length, field);
    }
}

// A colour parameter: preset, then the colour track's value; a real track leaves the preset.
void ColourValue(CSequenceBaseTrack* sub, uint32_t preset, float head, float length, float* rgba)
{
    uint32_t colour = preset;
    CSequenceBaseTrack* end = sub->GetLinkedEnd();
    if (end->m_type == SEQ_TRACK_COLOUR) static_cast<CSequenceParameterTrack*>(end)->getValue(0, head, length, &colour);
    // Red is the low byte and alpha the high one: 0xFF0080FF gives r = 1, g = 128/255 or about
    // 0.5, b = 0, a = 1.
    rgba[0] = float(double(colour & 0xFF) / 255.0);
    rgba[1] = float(double((colour >> 8) & 0xFF) / 255.0);
    rgba[2] = float(double((colour >> 16) & 0xFF) / 255.0);
    rgba[3] = float(double((colour >> 24) & 0xFF) / 255.0);
}

}  // namespace

void GetTrackRemap(eBuiltinTrack& name, int& channel)
{
    if (name == eBuiltinTrack_image_blend && channel <= 3) name = eBuiltinTrack_blend_multiply;
    else if (name == eBuiltinTrack_image_angle && channel == 0) name = eBuiltinTrack_rotation;
}

// Only the origin, paramSetMask and valueFlags are reset on entry. Any other field that no
// sub-track writes keeps what e already held, so the caller decides whether defaults or last
// frame's values show through.
void CSequenceBaseTrack::EvaluateTrack(float head, float length, TrackEval& e, unsigned int mask)
{
    // The origin is zeroed on every call, so its creation track must run again every time; leaving
    // its bit out of m keeps it from being remembered as applied.
    const uint32_t m = mask & ~Bit(eBuiltinTrack_origin);
    e.xorigin = e.yorigin = 0;
    e.paramSetMask = 0;
    e.valueFlags = 0;
    uint32_t applied = e.creationMask & m;
    e.creationMask = applied;

    // The walk runs from the last sub-track to the first, so of two ordinary tracks with one name
    // the one nearer the front of the list is evaluated later and wins.
    for (CSequenceBaseTrack* sub = m_lastTrack; sub; sub = sub->m_prev) {
        const int type = sub->m_type;
        if (type < SEQ_TRACK_REAL || type > SEQ_TRACK_STRING || sub->HasTag(TAG_DISABLE)) continue;
        const int n = sub->m_builtinName;
        const uint32_t b = Bit(n);
        // A creation track is skipped once its bit is set. It does not claim the bit if an
        // ordinary track already set the parameter in this pass, and an ordinary track clears the
        // bit, so the creation value can apply again when that ordinary track is disabled or gone.
        if (sub->m_creationTrack) {
            if (applied & b) continue;
            if (!(e.paramSetMask & b)) applied |= b;
        } else {
            applied &= ~b;
        }
        // The test comes after the creation bookkeeping, so a string sub-track, for example, still
        // updates the applied bits though it yields no value here.
        if (!IsParameterType(type)) continue;

        // The row: the bits it sets, the flag, and whether a colour track is accepted.
        uint32_t bits = b;
        uint8_t flag = 0;
        bool colourAccepted = true;
        switch (n) {
        case eBuiltinTrack_gain:
        case eBuiltinTrack_pitch:
        case eBuiltinTrack_falloff:
            colourAccepted = false;
            break;
        case eBuiltinTrack_rotation:
        case eBuiltinTrack_image_angle:
            // Both names write e.rotation, so either sets both bits; a creation track under the
            // other name then sees the value as taken. The two blend names below share
            // colourMultiply in the same way.
            bits = Bit(eBuiltinTrack_rotation) | Bit(eBuiltinTrack_image_angle);
            break;
        case eBuiltinTrack_blend_add:
            break;
        case eBuiltinTrack_blend_multiply:
        case eBuiltinTrack_image_blend:
            bits = Bit(eBuiltinTrack_blend_multiply) | Bit(eBuiltinTrack_image_blend);
            break;
        case eBuiltinTrack_position:
        case eBuiltinTrack_scale:
        case eBuiltinTrack_origin:
            break;
        case eBuiltinTrack_image_speed:
            colourAccepted = false;
            flag = TRACKEVAL_IMAGESPEED_SET;
            break;
        case eBuiltinTrack_image_index:
            colourAccepted = false;
            flag = TRACKEVAL_IMAGEINDEX_SET;
            break;
        case eBuiltinTrack_width:
            flag = TRACKEVAL_WIDTH_SET;
            break;
        case eBuiltinTrack_height:
            flag = TRACKEVAL_HEIGHT_SET;
            break;
        default:
            continue;
        }
        if (type == SEQ_TRACK_COLOUR && !colourAccepted) continue;
        // A creation value gives way to whatever this pass has already written to the same field.
        if (sub->m_creationTrack && (e.paramSetMask & bits)) continue;

        switch (n) {
        case eBuiltinTrack_gain:
            FloatValue(sub, 0, head, length, &e.gain);
            break;
        case eBuiltinTrack_pitch:
            FloatValue(sub, 0, head, length, &e.pitch);
            break;
        case eBuiltinTrack_falloff:
            FloatValue(sub, 0, head, length, &e.falloff);
            break;
        case eBuiltinTrack_rotation:
        case eBuiltinTrack_image_angle:
            FloatValue(sub, 0, head, length, &e.rotation);
            break;
        case eBuiltinTrack_blend_add:
            // The preset 0 adds nothing and the white preset below multiplies by one, so a real
            // track under either name gives a neutral colour.
            ColourValue(sub, 0, head, length, e.colourAdd);
            break;
        case eBuiltinTrack_blend_multiply:
        case eBuiltinTrack_image_blend:
            ColourValue(sub, 0xFFFFFFFFu, head, length, e.colourMultiply);
            break;
        case eBuiltinTrack_position:
            FloatValue(sub, 0, head, length, &e.posx);
            FloatValue(sub, 1, head, length, &e.posy);
            break;
        case eBuiltinTrack_scale:
            FloatValue(sub, 0, head, length, &e.scalex);
            FloatValue(sub, 1, head, length, &e.scaley);
            break;
        case eBuiltinTrack_origin:
            FloatValue(sub, 0, head, length, &e.xorigin);
            FloatValue(sub, 1, head, length, &e.yorigin);
            break;
        case eBuiltinTrack_image_speed: {
            FloatValue(sub, 0, head, length, &e.imageSpeed);
            // Stays -1 unless this track shows a graphic or instance and a keyframe is found at
            // the head.
            e.imageSpeedDistance = -1;
            if (m_type != SEQ_TRACK_GRAPHIC && m_type != SEQ_TRACK_INSTANCE) break;
            // The key comes from this track, not from the speed sub-track: the distance is
            // measured from the start of the graphic or instance key now showing up to the head.
            IKeyframeStore* store = GetLinkedEnd()->getKeyframeStore();
            const int i = store ? store->GetKeyframeIndexAtFrame(head, length) : -1;
            if (CKeyframeBase* kf = store ? store->KeyframeAt(i) : nullptr)
                static_cast<CSequenceRealTrack*>(sub)->calculateAnimDistance(0, kf->m_frame, head,
                                                                             &e.imageSpeedDistance);
            break;
        }
        case eBuiltinTrack_image_index:
            FloatValue(sub, 0, head, length, &e.imageIndex);
            break;
        case eBuiltinTrack_width:
            FloatValue(sub, 0, head, length, &e.width);
            break;
        case eBuiltinTrack_height:
            FloatValue(sub, 0, head, length, &e.height);
            break;
        default:
            break;
        }
        // The bits say that a sub-track took this row, even if its value helper left the field
        // alone.
        e.paramSetMask |= bits;
        e.valueFlags |= flag;
    }
    // Masking again drops the origin bit and bits outside the caller's mask that the loop may have
    // added.
    e.creationMask = applied & m;
}

// ---- sprite frames ----

float CSequenceSpriteFramesTrack::getValue(float frame)
{
    // Between two keys the image index is interpolated linearly: image 2 at frame 10 and image 6
    // at frame 20 give 4 at frame 15. Before the first key the next key's image holds, and with no
    // key data at all the result is -1.
    Keyframe<CSpriteFramesTrackKey*>* current = nullptr;
    Keyframe<CSpriteFramesTrackKey*>* next = nullptr;
    m_keyframeStore->GetKeyFramesAround(frame, &current, &next);
    CSpriteFramesTrackKey* a = current ? current->FirstKey() : nullptr;
    CSpriteFramesTrackKey* b = next ? next->FirstKey() : nullptr;
    if (!a && !b) return -1;
    if (!a) return float(b->m_imageIndex);
    const float image = float(a->m_imageIndex);
    if (b)
        return image +
               (float(b->m_imageIndex) - image) * (frame - current->m_frame) / (next->m_frame - current->m_frame);
    // With no following key the index climbs by one image over the key's length: image 3 from
    // frame 10 with length 4 gives 3.5 at frame 12.
    const float start = current->m_frame;
    float end = start + current->m_length;
    // A key of zero length is treated as one frame longer, which keeps the division below from
    // being by zero.
    if (end == start) end = start + current->m_length + 1;
    return image + ((image + 1) - image) * (frame - start) / (end - start);
}

// ---- nodes ----

TrackEvalNode::TrackEvalNode()
{
    m_objectKind = OBJKIND_TRACK_EVAL_NODE;
    Sequence_ApplyPrototype(this, &g_pSequenceEvalNodePrototype, "SequenceEvalNode", "SequenceEvalNodePrototype");
}

bool TrackEvalNode::Mark4GC(uint32_t* bitmap, int bitCount)
{
    if (!VXObjectBase::Mark4GC(bitmap, bitCount)) return false;
    if (m_track) AddGCRefObj(m_track, false);
    // bound is a union, and its sequence member is a pointer only on a sequence track. On other
    // tracks the same bytes hold plain indices, which must not reach the collector as an object.
    if (m_track && m_track->m_type == SEQ_TRACK_SEQUENCE && m_eval.bound.sequence)
        AddGCRefObj(m_eval.bound.sequence, false);
    if (m_next) AddGCRefObj(m_next, false);
    if (m_parent) AddGCRefObj(m_parent, false);
    if (m_firstChild) AddGCRefObj(m_firstChild, false);
    return true;
}

// Links should be changed through these setters and not by writing the fields, since the
// DeterminePotentialRoot call is what tells the collector about the new reference.
void TrackEvalNode::SetTrack(CSequenceBaseTrack* track)
{
    m_track = track;
    DeterminePotentialRoot(this, track);
}

void TrackEvalNode::SetNext(TrackEvalNode* node)
{
    m_next = node;
    DeterminePotentialRoot(this, node);
}

void TrackEvalNode::SetParent(TrackEvalNode* node)
{
    m_parent = node;
    DeterminePotentialRoot(this, node);
}

void TrackEvalNode::SetFirstChild(TrackEvalNode* node)
{
    m_firstChild = node;
    DeterminePotentialRoot(this, node);
}

// Shares storage with bound.values, so it overwrites any sprite or sound index kept there. Mark4GC
// reports the sequence only while m_track is a sequence track.
void TrackEvalNode::SetBoundSequence(CSequence* sequence)
{
    m_eval.bound.sequence = sequence;
    DeterminePotentialRoot(this, sequence);
}
