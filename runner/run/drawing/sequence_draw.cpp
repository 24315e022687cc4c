/*
 * Draws one sequence element by walking two structures in step: the sequence's track lists, from
 * last to first, and the evaluated nodes hung from its instance. DrawList pairs track with node,
 * puts the node's matrix on the world matrix and passes the track to the code for its type, which
 * may call DrawList again for nested sequences, clip parts and child tracks. Two things are shared
 * across that recursion and must be put back on the way out: the world matrix and the stack of
 * open clip masks. Nothing is evaluated here, so the nodes must already be up to date.
 */
#include "runner/run/drawing/sequence_draw.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "runner/core/timing.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/gfx/gl/frame.h"
#include "runner/gfx/gl/render_states.h"
#include "runner/gfx/gl/transform.h"
#include "runner/instance/instance.h"
#include "runner/layer/layer.h"
#include "runner/run/rooms/room_draw.h"
#include "runner/run/rooms/sprite_sequences.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_drive.h"
#include "runner/sequence/sequence_instance.h"
#include "runner/sequence/sequence_manager.h"
#include "runner/sequence/sequence_track.h"
#include "runner/sequence/sequence_update.h"
#include "runner/sequence/track_eval.h"

namespace {

// Bounds the recursion, as nested sequences, clip parts and child tracks each add one to the
// depth. DrawList still runs at depth 32, but DrawNested refuses there, since its content would be
// at 33.
constexpr int kNestLimit = 32;

// What stays the same through the whole recursion. The layer may be null; the element supplies the
// blend and alpha that tint each sprite, and the instance the map DrawInstances looks its keys up
// in.
struct DrawWalk {
    CLayer* layer;
    CLayerSequenceElement* element;
    CSequenceInstance* instance;
};

// A range test, so it depends on the order of the track type values. Parameter tracks own no node
// in the evaluated list, and a walk that pairs tracks with nodes must skip them without moving the
// node cursor.
bool IsParameterTrack(int type) { return type >= SEQ_TRACK_REAL && type <= SEQ_TRACK_STRING; }

vxMatrix World()
{
    vxMatrix m;
    Graphics::GetMatrix(eMatrix_World, m.m);
    return m;
}

// Culling reads the room rectangle as seen through the world matrix: it is made again after each
// change, or a sprite drawn after the sequence would be culled against the last track's place.
void SetWorld(const vxMatrix& m)
{
    // The extents are marked dirty after the matrix is set, so change the world matrix through
    // here and not through Graphics::SetMatrix alone.
    Graphics::SetMatrix(eMatrix_World, m.m);
    DirtyRoomExtents();
}

// world = first x world, restored when the scope ends.
class WorldScope {
public:
    // The old matrix is saved before the new one is set. With the new transform as the left
    // factor, a point goes through it first and through the surrounding world after, so scopes
    // nest from the outside in.
    explicit WorldScope(const vxMatrix& first) : m_saved(World())
    {
        vxMatrix w;
        w.Multiply(&first, &m_saved);
        SetWorld(w);
    }
    ~WorldScope() { SetWorld(m_saved); }
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    vxMatrix m_saved;
};

// Clamps before the cast, because converting an out-of-range float to an integer is undefined in
// C++. The fraction is dropped: 191.25 gives 191.
uint8_t Channel(float v)
{
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return uint8_t(int(v));
}

// Declared ahead because DrawNested and DrawPart call back into it.
void DrawList(const DrawWalk& w, TrackEvalNode* nodes, float head, float lastHead, float direction,
              CSequenceBaseTrack* first, CSequence* sequence, int depth);

// Finds the keyframe under the head, works out which image of the sprite shows, then tints, scales
// and draws it. The node's matrix is already in the world matrix, so the position here is only a
// local one.
void DrawGraphic(const DrawWalk& w, TrackEvalNode* node, CSequenceGraphicTrack* track, float head, float lastHead,
                 CSequence* sequence)
{
    auto* store = SeqLinkedStore(track);
    if (!store) return;
    const int k = store->GetKeyframeIndexAtFrame(head, sequence->m_length);
    Keyframe<CGraphicTrackKey*>* keyframe = store->Get(k);
    CGraphicTrackKey* key = keyframe ? keyframe->FirstKey() : nullptr;
    if (!key || !Sprite_Exists(key->m_spriteIndex)) return;
    CSprite* sprite = Sprite_Data(key->m_spriteIndex);
    const TrackEval& e = node->m_eval;
    float frame = 0;
    // A sprite with a single image stays at frame 0 and skips all the timing.
    if (sprite->m_numb >= 2) {
        float span = keyframe->m_length;
        if (keyframe->m_stretch) {
            // A stretched key runs until the next key or, when it is the last, the end of the
            // sequence. The 1 taken off keeps the head on the key's own frames: keys at 10 and 20
            // give a span of 9, so the head is held within 10 to 19.
            Keyframe<CGraphicTrackKey*>* next = store->Get(k + 1);
            span = (next ? next->m_frame : sequence->m_length) - keyframe->m_frame - 1;
        }
        float local = head < keyframe->m_frame ? keyframe->m_frame
                                               : (head > keyframe->m_frame + span ? keyframe->m_frame + span : head);
        local -= keyframe->m_frame;
        CSequence* frames = sprite->m_frameSequence;
        const float outer = sequence->m_playbackSpeed;
        // Images advanced per frame of the sequence; a sprite speed of 0 counts as 1. A speed per
        // second is divided by the sequence's speed: 15 in a sequence playing at 60 gives 0.25, so
        // 9 frames into the key the position is 2.25 and image 2 shows. A sequence speed of 0
        // gives rate 0, which avoids the division.
        float r = sprite->m_playbackSpeed == 0 ? 1 : sprite->m_playbackSpeed;
        if (frames) {
            r = SpriteSequence_Rate(frames, outer);
        } else if (sprite->m_playbackSpeedType == SPRITE_SPEED_PER_SECOND) {
            r = outer != 0 ? r / outer : 0;
        }
        float pos = local * r;
        // An animated image speed replaces the time since the key with the distance already added
        // up by the evaluation; a negative distance is ignored.
        if ((e.valueFlags & TRACKEVAL_IMAGESPEED_SET) && e.imageSpeedDistance >= 0) pos = r * e.imageSpeedDistance;
        // An explicit image index wins over the timing. It is clamped to the sprite's images, not
        // wrapped.
        if (e.valueFlags & TRACKEVAL_IMAGEINDEX_SET) {
            frame = std::trunc(e.imageIndex);
            if (frame < 0) frame = 0;
            if (frame > float(sprite->m_numb - 1)) frame = float(sprite->m_numb - 1);
        } else if (frames) {
            // The sprite's own frame sequence is wrapped by its own loop rules, so it needs to
            // know which way the outer head moved.
            float d = lastHead > head ? -1.0f : 1.0f;
            bool finished = false, wrapped = false;
            HandleSequenceWrapping(frames, pos, d, finished, wrapped);
            const int image = SpriteSequence_ImageAt(frames, pos);
            frame = float(image < 0 ? 0 : image);
        } else {
            const int n = sprite->m_numb;
            const long long f = (long long)std::trunc(pos);
            // The remainder in C++ keeps the sign of the dividend, hence the second step: with 4
            // images, -1 gives -1, then 3.
            frame = float(((f % n) + n) % n);
        }
    }
    // The colour add is added to the factor of each channel, not to the result.
    const uint32_t blend = w.element->m_blend;
    // Built channel by channel from the low byte up. A blend byte of 255 with multiply 0.5 and add
    // 0.25 becomes 255 * 0.75 = 191.25, stored as 191.
    uint32_t colour = 0;
    for (int c = 0; c < 3; ++c)
        colour |= uint32_t(Channel(float((blend >> (8 * c)) & 0xFF) * (e.colourMultiply[c] + e.colourAdd[c])))
                  << (8 * c);
    float alpha = (e.colourMultiply[3] + e.colourAdd[3]) * w.element->m_alpha;
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    // The position starts at the sprite's origin and must be scaled along with it wherever xs or
    // ys changes below.
    float x = float(sprite->m_xorigin), y = float(sprite->m_yorigin), xs = 1, ys = 1;
    // A nine-slice sprite is stretched by its own slices, not by the world matrix: the node's
    // scale is taken out of the matrix and handed to the sprite.
    vxMatrix unscaled;
    bool sliced = false;
    if (sprite->NineSliceEnabled()) {
        const float* m = e.matrix;
        // The lengths of the matrix's first two rows are its x and y scale, whatever the rotation.
        // Scales within 0.001 of 1 are left in the matrix, and a zero scale is too, as it could
        // not be divided out.
        const float sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[4] * m[4] + m[5] * m[5]);
        if ((sx > 1.001f || sx < 0.999f || sy > 1.001f || sy < 0.999f) && sx > 0 && sy > 0) {
            unscaled = World();
            // Inside this block w is the matrix and hides the walk of the same name. The node's
            // matrix is the left factor of the world matrix, so dividing the first two rows of the
            // product takes out just the node's scale and leaves that of its parents.
            vxMatrix w = unscaled;
            for (int i = 0; i < 4; ++i) w.m[i] /= sx, w.m[4 + i] /= sy;
            SetWorld(w);
            sliced = true;
            xs = sx, ys = sy;
            x *= sx, y *= sy;
        }
    }
    // An explicit width or height sets the scale outright, replacing one taken from the matrix
    // above. Width 200 on a sprite 100 wide gives 2, and an origin of 50 moves to 100. A size of 0
    // or less is divided as 1.
    if (e.valueFlags & TRACKEVAL_WIDTH_SET) {
        xs = e.width / float(sprite->m_width > 0 ? sprite->m_width : 1);
        x = float(sprite->m_xorigin) * xs;
    }
    if (e.valueFlags & TRACKEVAL_HEIGHT_SET) {
        ys = e.height / float(sprite->m_height > 0 ? sprite->m_height : 1);
        y = float(sprite->m_yorigin) * ys;
    }
    // The layer's offset is added to the local position, not to the matrix; without a layer it is
    // 0.
    const float lx = w.layer ? w.layer->m_xoffset : 0, ly = w.layer ? w.layer->m_yoffset : 0;
    sprite->Draw(frame, x + lx, y + ly, xs, ys, 0, colour, alpha);
    // Child tracks are drawn after this returns and still need the node's scale, so the matrix
    // goes back at once.
    if (sliced) SetWorld(unscaled);
}

// Draws the sequences whose keys are under the head. Each gets a head of its own, converted from
// the outer one, and draws from the children of this track's node.
void DrawNested(const DrawWalk& w, TrackEvalNode* node, CSequenceSequenceTrack* track, float head, float lastHead,
                float direction, CSequence* sequence, int depth)
{
    auto* store = SeqLinkedStore(track);
    if (!store || depth >= kNestLimit) return;
    const float speed = sequence->m_playbackSpeed;
    // A negative playback speed turns the direction round, because the speed itself is passed on
    // without its sign.
    const float d = speed < 0 ? -direction : direction;
    // Up to two index ranges come back; a first index of -1 marks one that is not in use.
    int first[2] = {-1, -1}, second[2] = {-1, -1};
    if (!store->GetKeyframeIndexRanges(sequence->m_loopmode, std::fabs(speed), sequence->m_length, lastHead, head, d,
                                       first, second, false, false))
        return;
    const float t = std::trunc(head);
    const float step = lastHead > head ? -1.0f : 1.0f;
    for (int r = 0; r < 2; ++r) {
        if (first[r] < 0) continue;
        for (int j = first[r]; j <= second[r]; ++j) {
            Keyframe<CSequenceTrackKey*>* keyframe = store->Get(j);
            CSequenceTrackKey* key = keyframe ? keyframe->FirstKey() : nullptr;
            CSequence* nested = key ? g_SequenceManager.GetSequenceFromID(key->m_sequenceId) : nullptr;
            if (!nested) continue;
            CSeqStackPush pk(keyframe), pd(key), ps(nested);
            float span = keyframe->m_length;
            if (keyframe->m_stretch) {
                Keyframe<CSequenceTrackKey*>* next = store->Get(j + 1);
                // No 1 is taken off here, unlike in DrawGraphic: this span is used as an exclusive
                // end below, and clampToKey takes the 1 off itself.
                span = (next ? next->m_frame : sequence->m_length) - keyframe->m_frame;
            }
            // The ranges can name keys the head merely passed, so each is tested against the whole
            // frame. A key at 5 with span 6 covers frames 5 to 10: a head at 10.7 counts as 10 and
            // draws, one at 11 does not.
            if (!(keyframe->m_frame <= t && t < keyframe->m_frame + span)) continue;
            // Nested frames per outer frame. With speed type 0, a nested speed of 30 inside 60
            // gives 0.5; with another type the nested speed is itself the ratio. An outer speed of
            // 0 leaves it at 1.
            float ratio = 1;
            if (speed != 0)
                ratio = sequence->m_playbackSpeedType == 0 ? nested->m_playbackSpeed / speed : nested->m_playbackSpeed;
            if (node->m_eval.valueFlags & TRACKEVAL_IMAGESPEED_SET) ratio *= node->m_eval.imageSpeed;
            // Frames since the key's start, held on the key. For a key at 20 with span 10, head 25
            // gives 5 and head 40 gives 9; at ratio 0.5, those become nested positions 2.5 and
            // 4.5.
            auto clampToKey = [&](float h) {
                const float lo = keyframe->m_frame, hi = keyframe->m_frame + span - 1;
                return (h < lo ? lo : (h > hi ? hi : h)) - lo;
            };
            float pos = clampToKey(head) * ratio, dir = step;
            bool finished = false, wrapped = false;
            // Applies the nested sequence's own loop rules to the position and direction before
            // they are handed down.
            HandleSequenceWrapping(nested, pos, dir, finished, wrapped);
            DrawList(w, node->m_firstChild, pos, clampToKey(lastHead) * ratio, dir, nested->m_lastTrack, nested,
                     depth + 1);
        }
    }
}

// The nine render states a clip mask changes, in one record; kUntouched leaves a state alone.
constexpr uint32_t kUntouched = 0xCAFEBABE;
// Same order as the enum below, which names the indices into this table and into
// ClippingMaskState::v; change both together.
constexpr eRenderState kClipStates[9] = {eRS_StencilRef,      eRS_StencilEnable,    eRS_StencilFunc,
                                         eRS_StencilPass,     eRS_ColorWriteEnable, eRS_ZWriteEnable,
                                         eRS_AlphaTestEnable, eRS_AlphaRef,         eRS_AlphaFunc};
enum { kRef, kEnable, kFunc, kPass, kColourWrite, kDepthWrite, kAlphaTest, kAlphaRef, kAlphaFunc };

// A partial set of render states: Apply sends just the entries that were filled in, so a level can
// leave the stencil enable and the alpha test as they are.
struct ClippingMaskState {
    uint32_t v[9] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched,
                     kUntouched, kUntouched, kUntouched, kUntouched};
    void Apply() const
    {
        for (int i = 0; i < 9; ++i)
            if (v[i] != kUntouched) Graphics::SetRenderState(kClipStates[i], v[i]);
    }
};

// One entry for each clip mask being drawn, outermost first. It is empty between elements, which
// is how DrawClipMask knows that it is the outermost.
std::vector<ClippingMaskState> s_clipStack;
// The states found by the outermost mask; it stays unchanged while the stack holds anything.
ClippingMaskState s_globalClipState;

// Draws the children of a mask or subject track. A null part draws nothing, so a clip track
// lacking one of the two still runs through its state changes.
void DrawPart(const DrawWalk& w, CSequenceBaseTrack* part, TrackEvalNode* node, float head, float lastHead,
              float direction, CSequence* sequence, int depth)
{
    if (!part || !node) return;
    CSeqStackPush pp(part);
    DrawList(w, node->m_firstChild, head, lastHead, direction, part->m_lastTrack, sequence, depth + 1);
}

// Draws the mask into the stencil, then the subject against it, then the mask again. The order of
// the state changes matters, as each pass builds on what the one before left set.
void DrawClipMask(const DrawWalk& w, TrackEvalNode* node, CSequenceClipMaskTrack* track, float head, float lastHead,
                  float direction, CSequence* sequence, int depth)
{
    CSequenceBaseTrack *mask = nullptr, *subject = nullptr;
    TrackEvalNode *maskNode = nullptr, *subjectNode = nullptr;
    TrackEvalNode* cursor = node->m_firstChild;
    for (CSequenceBaseTrack* t = track->m_lastTrack; t && !(mask && subject); t = t->m_prev) {
        // Skips the same tracks as DrawList, so that the cursor stays on the node belonging to the
        // track.
        if (IsParameterTrack(t->m_type) || !t->IsEnabled()) continue;
        if (t->m_type == SEQ_TRACK_CLIPMASK_MASK) mask = t, maskNode = cursor;
        else if (t->m_type == SEQ_TRACK_CLIPMASK_SUBJECT) subject = t, subjectNode = cursor;
        cursor = cursor ? cursor->m_next : nullptr;
    }
    if (s_clipStack.empty()) {
        // The states must be read before the stencil is switched on, or the final Apply would
        // leave it enabled.
        for (int i = 0; i < 9; ++i) s_globalClipState.v[i] = g_States.GetRenderState(kClipStates[i]);
        Graphics::SetRenderState(eRS_StencilEnable, 1);
    }
    const ClippingMaskState& saved = s_globalClipState;
    const bool alphaTestWasOff = saved.v[kAlphaTest] == 0;
    ClippingMaskState level;
    // The reference value is the nesting level: 1 for the outermost mask, 2 for one inside it.
    // With the Greater test, level 1 passes where the stencil holds 0 and writes 1; a second mask
    // sprite over the same pixel then fails, as 1 is not greater than 1.
    level.v[kRef] = uint32_t(s_clipStack.size() + 1);
    level.v[kFunc] = eCmp_Greater;
    level.v[kPass] = eStencil_Replace;
    // The mask only marks the stencil, so colour and depth writes are off.
    level.v[kColourWrite] = 0;
    level.v[kDepthWrite] = 0;
    level.Apply();
    s_clipStack.push_back(level);
    const size_t count = s_clipStack.size();

    // Without an alpha test, the empty part of a sprite's rectangle would mark the stencil too;
    // this one drops pixels of alpha 0. If a test was already on, it is kept as it is.
    auto maskAlpha = [&] {
        if (!alphaTestWasOff) return;
        Graphics::SetRenderState(eRS_AlphaTestEnable, 1);
        Graphics::SetRenderState(eRS_AlphaRef, 0);
        Graphics::SetRenderState(eRS_AlphaFunc, eCmp_Greater);
    };
    // The mask's opaque pixels mark the stencil; transparent ones leave it alone.
    maskAlpha();
    DrawPart(w, mask, maskNode, head, lastHead, direction, sequence, depth);
    // The subject draws where the mask marked.
    Graphics::SetRenderState(eRS_StencilPass, eStencil_Incr);
    // At the outermost level the subject raises the mark as it draws, from 1 to 2; LessEqual still
    // lets a second sprite through there, since 1 <= 2.
    Graphics::SetRenderState(eRS_StencilFunc, count < 2 ? eCmp_LessEqual : eCmp_Equal);
    Graphics::SetRenderState(eRS_ColorWriteEnable, count == 1 ? saved.v[kColourWrite] : 0);
    Graphics::SetRenderState(eRS_ZWriteEnable, count == 1 ? saved.v[kDepthWrite] : 0);
    // The alpha test was there for the mask only, so the subject draws with the states found at
    // the start.
    if (alphaTestWasOff)
        for (int i : {kAlphaTest, kAlphaRef, kAlphaFunc}) Graphics::SetRenderState(kClipStates[i], saved.v[i]);
    DrawPart(w, subject, subjectNode, head, lastHead, direction, sequence, depth);
    // The mask again, clearing its marks for whatever draws next.
    maskAlpha();
    Graphics::SetRenderState(eRS_StencilPass, eStencil_Zero);
    Graphics::SetRenderState(eRS_StencilFunc, eCmp_Equal);
    Graphics::SetRenderState(eRS_ColorWriteEnable, 0);
    Graphics::SetRenderState(eRS_ZWriteEnable, 0);
    DrawPart(w, mask, maskNode, head, lastHead, direction, sequence, depth);
    // An inner mask hands back the state of the level around it; the outermost, every state as
    // it found them.
    s_clipStack.pop_back();
    if (s_clipStack.empty()) s_globalClipState.Apply();
    else s_clipStack.back().Apply();
}

// Draws the room instances that the key under the head refers to and that this sequence instance
// owns.
void DrawInstances(const DrawWalk& w, CSequenceInstanceTrack* track, float head, CSequence* sequence)
{
    auto* store = SeqLinkedStore(track);
    if (!store) return;
    Keyframe<CInstanceTrackKey*>* keyframe = store->Get(store->GetKeyframeIndexAtFrame(head, sequence->m_length));
    if (!keyframe || !keyframe->m_channels || !w.instance || !w.instance->m_instanceMap) return;
    CSeqStackPush pk(keyframe);
    // The instances carry their room positions already.
    vxMatrix identity;
    identity.SetIdentity();
    // Saved and restored by hand because WorldScope multiplies, while here the matrix has to be
    // replaced. Nothing may return between the two SetWorld calls.
    const vxMatrix saved = World();
    SetWorld(identity);
    auto* map = keyframe->m_channels;
    for (int p = 0; p < map->GetTableSize(); ++p) {
        if (!map->IsUsed(p) || !map->At(p).v) continue;
        // The key's data is pushed before the CSeqKeyNow is made, whose key then finds the
        // instance in the map.
        CSeqStackPush pd(map->At(p).v);
        CSeqKeyNow now;
        const CSeqTrackInstanceInfo* info = w.instance->m_instanceMap->Find(now.Key());
        if (!info || !info->m_ownsInstance) continue;
        CInstance* inst = CInstance::Find(info->m_instanceId);
        if (inst) Room_DrawInstance(inst, INSTF_DESTROYED | INSTF_DEACTIVATED | INSTF_VISIBLE);
    }
    SetWorld(saved);
}

// Draws one list of tracks, moving through the node list beside it. Nodes may run out before
// tracks do; tracks without one are not drawn.
void DrawList(const DrawWalk& w, TrackEvalNode* nodes, float head, float lastHead, float direction,
              CSequenceBaseTrack* first, CSequence* sequence, int depth)
{
    if (!sequence || depth > kNestLimit) return;
    TrackEvalNode* node = nodes;
    for (CSequenceBaseTrack* track = first; track; track = track->m_prev) {
        if (IsParameterTrack(track->m_type) || !track->IsEnabled()) continue;
        TrackEvalNode* here = node;
        // The cursor moves before the visibility test, because a hidden track still has a node.
        // Moving it later would hand that node to the next track.
        node = node ? node->m_next : nullptr;
        if (!track->IsVisible() || !here) continue;
        // DrawClipMask draws these two itself. The clip track's children are also walked below,
        // and without this test they would be drawn a second time, unclipped.
        if (track->m_type == SEQ_TRACK_CLIPMASK_MASK || track->m_type == SEQ_TRACK_CLIPMASK_SUBJECT) continue;
        CSeqStackPush pt(track);
        vxMatrix local;
        for (int i = 0; i < 16; ++i) local.m[i] = here->m_eval.matrix[i];
        WorldScope scope(local);
        switch (track->m_type) {
        case SEQ_TRACK_GRAPHIC:
            DrawGraphic(w, here, static_cast<CSequenceGraphicTrack*>(track), head, lastHead, sequence);
            break;
        case SEQ_TRACK_SEQUENCE:
            DrawNested(w, here, static_cast<CSequenceSequenceTrack*>(track), head, lastHead, direction, sequence,
                       depth);
            break;
        case SEQ_TRACK_CLIPMASK:
            DrawClipMask(w, here, static_cast<CSequenceClipMaskTrack*>(track), head, lastHead, direction, sequence,
                         depth);
            break;
        case SEQ_TRACK_INSTANCE:
            DrawInstances(w, static_cast<CSequenceInstanceTrack*>(track), head, sequence);
            break;
        default:
            break;
        }
        // Still inside the scope, so children inherit this track's transform; they come after the
        // track's own content and therefore lie on top of it.
        if (track->m_lastTrack)
            DrawList(w, here->m_firstChild, head, lastHead, direction, track->m_lastTrack, sequence, depth + 1);
    }
}

}  // namespace

void DrawLayerSequenceElement(const tagVXRECT*, CLayer* layer, CLayerSequenceElement* element)
{
    CSequenceInstance* instance = g_SequenceManager.GetInstanceFromID(element->m_instanceIndex);
    if (!instance || !instance->m_activeTracks) return;
    CSequence* sequence = g_SequenceManager.GetSequenceFromID(instance->m_sequence);
    if (!sequence) return;
    const vxMatrix saved = World();
    // An element at 0, 0 with no angle and scale 1 needs no matrix of its own, and the world
    // matrix is left untouched.
    const bool placed = element->m_x != 0 || element->m_y != 0 || element->m_angle != 0 || element->m_scaleX != 1 ||
                        element->m_scaleY != 1;
    if (placed) {
        vxMatrix e, step;
        e.SetIdentity();
        e.m[0] = element->m_scaleX;
        e.m[5] = element->m_scaleY;
        vxMatrix::SetZRotation(&step, element->m_angle);
        e.Multiply(&e, &step);
        // The position is added after scale and rotation, so neither of them affects it.
        e.m[12] += element->m_x;
        e.m[13] += element->m_y;
        vxMatrix w;
        w.Multiply(&e, &saved);
        SetWorld(w);
    }
    {
        CSeqStackPush ps(sequence);
        const DrawWalk walk{layer, element, instance};
        auto draw = [&] {
            DrawList(walk, instance->m_activeTracks, instance->m_headPosition, instance->m_lastHeadPosition,
                     instance->m_headDirection, sequence->m_lastTrack, sequence, 0);
        };
        // The origin shift is the innermost transform, so the element scales and turns about the
        // sequence's origin. With origin (50, 20), scale 2 and position (100, 100), the point (50,
        // 20) lands on (100, 100) and (60, 20) on (120, 100).
        if (sequence->m_xorigin != 0 || sequence->m_yorigin != 0) {
            vxMatrix origin;
            origin.SetIdentity();
            origin.m[12] = -sequence->m_xorigin;
            origin.m[13] = -sequence->m_yorigin;
            WorldScope scope(origin);
            draw();
        } else {
            draw();
        }
    }
    if (placed) SetWorld(saved);
}
