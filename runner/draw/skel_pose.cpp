/*
 * Poses bone hierarchies from keyed animations and turns the result into world-space geometry for
 * drawing, hit tests and clipping. AnimationState advances its tracks in Update, which queues the
 * events passed over, and then Apply writes local bone values, slot colours and attachments into a
 * Skeleton and hands the queued events to the listener. UpdateWorldTransform has to run after
 * that, because everything below it reads the world matrices: ComputeWorldVertices uses them
 * directly, and SkeletonBounds and SkeletonClipping build their polygons through it. The y
 * direction is one setting shared by all skeletons and enters only at the root bones.
 */
#include "runner/draw/skel_pose.h"

#include <algorithm>
#include <cmath>

namespace skel {

namespace {

constexpr float kPoseDegRad = 3.14159265358979f / 180.0f;
constexpr float kRadDeg = 180.0f / 3.14159265358979f;

bool s_yDown = false;

}  // namespace

// Matrices already computed keep their old direction until the next UpdateWorldTransform.
void SetYDown(bool yDown) { s_yDown = yDown; }
bool YDown() { return s_yDown; }

void Bone::SetToSetupPose()
{
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

// The columns (a, c) and (b, d) are the bone's x and y axes in world space, so their angles give
// the rotation, in degrees from -180 to 180, and their lengths the scale. Lengths carry no sign,
// so a mirrored bone still reports a positive scale.
float Bone::WorldRotationX() const { return std::atan2(c, a) * kRadDeg; }
float Bone::WorldRotationY() const { return std::atan2(d, b) * kRadDeg; }
float Bone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

// Applies the inverse of the 2x2 matrix after removing the translation. A bone scaled flat has a
// zero determinant and no inverse; the zero factor then yields the local point (0, 0) instead of a
// division by zero.
void Bone::WorldToLocal(float wx, float wy, float* lx, float* ly) const
{
    const float det = a * d - b * c;
    const float inv = det != 0 ? 1.0f / det : 0.0f;
    const float dx = wx - worldX, dy = wy - worldY;
    *lx = (dx * d - dy * b) * inv;
    *ly = (dy * a - dx * c) * inv;
}

void Slot::SetToSetupPose()
{
    color = data->color;
    hasDark = data->hasDark;
    dark = data->dark;
}

// Bones and slots keep raw pointers into the data's own arrays, so the data must outlive the
// skeleton and those arrays must not be reallocated meanwhile.
Skeleton::Skeleton(SkeletonData* d) : data(d)
{
    bones.resize(d->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        bones[i].data = &d->bones[i];
        bones[i].parent = d->bones[i].parent;
        bones[i].SetToSetupPose();
    }
    slots.resize(d->slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = &d->slots[i];
        slots[i].bone = d->slots[i].bone;
        // The draw order needs its full length here, since SetSlotsToSetupPose below writes it by
        // index and doesn't grow it.
        drawOrder.push_back(int(i));
    }
    SetSlotsToSetupPose();
    UpdateWorldTransform();
}

// Resolves the hierarchy in a single pass, so a parent has to stand before its children in the
// array; otherwise a child would be built on its parent's matrix from the previous call. Reads
// only local values and the skeleton's position and scale, and can be repeated without
// accumulating anything.
void Skeleton::UpdateWorldTransform()
{
    const float flip = s_yDown ? -1.0f : 1.0f;
    for (Bone& b : bones) {
        const float r = b.rotation * kPoseDegRad;
        const float cs = std::cos(r), sn = std::sin(r);
        const float la = cs * b.scaleX, lb = -sn * b.scaleY, lc = sn * b.scaleX, ld = cs * b.scaleY;
        b.appliedRotation = b.rotation;
        if (b.parent < 0) {
            // Skeleton scale and the y flip are applied to roots alone, and children inherit them
            // through the parent matrix. With y down, scaleY 1 and a root at y 10, the bone lands
            // at the skeleton's y minus 10.
            const float fx = scaleX, fy = scaleY * flip;
            b.a = fx * la;
            b.b = fx * lb;
            b.c = fy * lc;
            b.d = fy * ld;
            b.worldX = x + fx * b.x;
            b.worldY = y + fy * b.y;
            continue;
        }
        const Bone& p = bones[size_t(b.parent)];
        b.a = p.a * la + p.b * lc;
        b.b = p.a * lb + p.b * ld;
        b.c = p.c * la + p.d * lc;
        b.d = p.c * lb + p.d * ld;
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
    }
}

void Skeleton::SetBonesToSetupPose()
{
    for (Bone& b : bones) b.SetToSetupPose();
}

// Also undoes any change to the draw order. Attachments are looked up through GetAttachment, so
// the skin in use at the time of the call decides which ones appear.
void Skeleton::SetSlotsToSetupPose()
{
    for (size_t i = 0; i < slots.size(); ++i) {
        drawOrder[i] = int(i);
        Slot& s = slots[i];
        s.SetToSetupPose();
        s.attachment = s.data->attachmentName.empty() ? nullptr : GetAttachment(int(i), s.data->attachmentName);
    }
}

// A null lookup result clears the skin. Attachments are swapped only when there is both an old and
// a new skin; in other cases, and where the new skin has no match, slots go on showing what they
// had.
void Skeleton::SetSkinByName(const std::string& name)
{
    const Skin* next = data->FindSkin(name);
    if (next == skin) return;
    // Slots showing an attachment of the old skin take the new skin's of the same name.
    if (skin && next)
        for (size_t i = 0; i < slots.size(); ++i) {
            Slot& s = slots[i];
            if (!s.attachment) continue;
            if (const Attachment* a = next->Get(int(i), s.attachment->name)) s.attachment = a;
        }
    skin = next;
}

// The current skin wins and the default skin fills its gaps. The comparison with the current skin
// saves searching the same one twice.
const Attachment* Skeleton::GetAttachment(int slot, const std::string& name) const
{
    if (skin)
        if (const Attachment* a = skin->Get(slot, name)) return a;
    if (data->defaultSkin && data->defaultSkin != skin) return data->defaultSkin->Get(slot, name);
    return nullptr;
}

int Skeleton::FindSlot(const std::string& name) const { return data->FindSlot(name); }
int Skeleton::FindBone(const std::string& name) const { return data->FindBone(name); }

int WorldVertexFloats(const Attachment& a) { return a.kind == AttachmentKind::Region ? 8 : a.worldVerticesLength; }

// The output must have room for WorldVertexFloats(a) floats. World matrices have to be up to date,
// as they are read and not computed here.
void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, const Attachment& a, float* out)
{
    const Bone& bone = skeleton.bones[size_t(slot.bone)];
    if (a.kind == AttachmentKind::Region) {
        for (int i = 0; i < 4; ++i) {
            const float ox = a.offset[i * 2], oy = a.offset[i * 2 + 1];
            out[i * 2] = bone.a * ox + bone.b * oy + bone.worldX;
            out[i * 2 + 1] = bone.c * ox + bone.d * oy + bone.worldY;
        }
        return;
    }
    // Without a bone list the points are in the space of the slot's own bone. This branch writes
    // as many floats as the attachment has vertices, so that count must agree with
    // worldVerticesLength, by which callers size the output.
    if (a.bones.empty()) {
        for (size_t i = 0; i + 1 < a.vertices.size(); i += 2) {
            const float vx = a.vertices[i], vy = a.vertices[i + 1];
            out[i] = bone.a * vx + bone.b * vy + bone.worldX;
            out[i + 1] = bone.c * vx + bone.d * vy + bone.worldY;
        }
        return;
    }
    // Weighted points are stored as runs: a bone count, then that many bone indices, with one (x,
    // y, weight) triple for each in the vertex array. For bones {2, 0, 3, 1, 3} the first point
    // blends bones 0 and 3 using triples 0 and 1, and the second follows bone 3 alone using triple
    // 2. Weights are not normalised, so those of a point should sum to 1.
    size_t b = 0, v = 0;
    for (int w = 0; w < a.worldVerticesLength; w += 2) {
        float wx = 0, wy = 0;
        const int n = a.bones[b++];
        for (int k = 0; k < n; ++k, ++b, v += 3) {
            const Bone& bb = skeleton.bones[size_t(a.bones[b])];
            const float vx = a.vertices[v], vy = a.vertices[v + 1], weight = a.vertices[v + 2];
            wx += (bb.a * vx + bb.b * vy + bb.worldX) * weight;
            wy += (bb.c * vx + bb.d * vy + bb.worldY) * weight;
        }
        out[w] = wx;
        out[w + 1] = wy;
    }
}

// Animation state.

void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration)
{
    mixes[{from, to}] = duration;
}

bool AnimationStateData::SetMixByName(const std::string& from, const std::string& to, float duration)
{
    const Animation* a = skeletonData->FindAnimation(from);
    const Animation* b = skeletonData->FindAnimation(to);
    if (!a || !b) return false;
    SetMix(a, b, duration);
    return true;
}

// Pairs without an entry of their own fall back to defaultMix.
float AnimationStateData::GetMix(const Animation* from, const Animation* to) const
{
    auto it = mixes.find({from, to});
    return it == mixes.end() ? defaultMix : it->second;
}

// The track owns the returned entry. The pointer survives growth of the track list, but dies when
// the entry is cleared, replaced without a mix, or has finished mixing out. A negative track or
// null animation changes nothing and returns null.
TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop)
{
    if (track < 0 || !animation) return nullptr;
    if (size_t(track) >= tracks.size()) tracks.resize(size_t(track) + 1);
    auto entry = std::make_unique<TrackEntry>();
    entry->track = track;
    entry->animation = animation;
    entry->loop = loop;
    if (std::unique_ptr<TrackEntry>& current = tracks[size_t(track)]) {
        // A mix time of zero or less is a hard cut: the old entry stays in the track and is
        // destroyed when the new one is moved in below.
        entry->mixDuration = data->GetMix(current->animation, animation);
        if (entry->mixDuration > 0) {
            // One animation mixes out at a time: an interrupted mix gives way to the newer pose.
            current->mixingFrom.reset();
            entry->mixingFrom = std::move(current);
        }
    }
    tracks[size_t(track)] = std::move(entry);
    return tracks[size_t(track)].get();
}

void AnimationState::ClearTrack(int track)
{
    if (track >= 0 && size_t(track) < tracks.size()) tracks[size_t(track)].reset();
}

TrackEntry* AnimationState::GetCurrent(int track) const
{
    return track >= 0 && size_t(track) < tracks.size() ? tracks[size_t(track)].get() : nullptr;
}

// Queues the event keys in the half-open window (from, to], so a key on the border of two updates
// fires once. Nothing reaches the listener until Apply.
void AnimationState::QueueEvents(TrackEntry& entry, float from, float to)
{
    const Animation* anim = entry.animation;
    const float d = anim->duration;
    for (const Timeline& t : anim->timelines) {
        if (t.kind != TimelineKind::Event) continue;
        for (const Event& e : t.events) {
            if (!entry.loop || d <= 0) {
                if (e.time > from && e.time <= to) m_queue.push_back({EventType::Event, entry.track, e});
                continue;
            }
            // Once in every pass over the loop between the two times; a huge step is cut short.
            int passes = 0;
            // Each k is one pass of the loop, starting with the pass that holds the window's
            // start. With duration 2, a key at 0.5 and a window from 1.9 to 4.6, the times tried
            // are 0.5, 2.5, 4.5 and 6.5: the first is too early, the next two are queued and the
            // last ends the search.
            for (float k = from > 0 ? std::floor(from / d) : 0; passes < 1000; k += 1, ++passes) {
                const float at = e.time + k * d;
                if (at > to) break;
                if (at > from) m_queue.push_back({EventType::Event, entry.track, e});
            }
        }
    }
}

void AnimationState::Update(float delta)
{
    for (auto& entry : tracks) {
        if (!entry) continue;
        const float before = entry->trackTime;
        entry->trackTime += delta;
        // An entry that has not moved yet gets a window starting at -1, because a key at time 0
        // would fail the strict comparison against 0. Only the current entry queues events; one
        // that is mixing out advances silently.
        if (delta > 0) QueueEvents(*entry, entry->trackLast < 0 && before == 0 ? -1.0f : before, entry->trackTime);
        entry->trackLast = entry->trackTime;
        // A mix that was complete at the last pose is over.
        if (entry->mixingFrom && entry->mixTime >= entry->mixDuration && delta > 0) entry->mixingFrom.reset();
        if (TrackEntry* from = entry->mixingFrom.get()) {
            from->trackTime += delta;
            entry->mixTime += delta;
        }
    }
}

namespace {

struct BonePose {
    float x, y, rotation, scaleX, scaleY;
};

// Maps the ever-growing track time into the animation. With duration 2, a track time of 5 gives 1
// when looping and 2 when not; -0.5 gives 1.5 when looping, since fmod keeps the sign and needs
// the correction.
float AnimTime(const TrackEntry& e)
{
    const float d = e.animation->duration;
    if (d <= 0) return 0;
    if (e.loop) {
        float t = std::fmod(e.trackTime, d);
        return t < 0 ? t + d : t;
    }
    return std::clamp(e.trackTime, 0.0f, d);
}

// Keyed values are relative to the setup pose, not to the current one: rotation and translation
// are added to it, scale is multiplied by it. A later call therefore replaces what an earlier one
// wrote to the same property, and properties without a timeline are left alone.
void ApplyAnimation(Skeleton& s, const Animation& anim, float time)
{
    float v[4];
    for (const Timeline& t : anim.timelines) {
        if (t.times.empty()) continue;
        switch (t.kind) {
        case TimelineKind::Rotate: {
            Bone& b = s.bones[size_t(t.target)];
            t.Sample(time, v);
            b.rotation = b.data->rotation + v[0];
            break;
        }
        case TimelineKind::Translate: {
            Bone& b = s.bones[size_t(t.target)];
            t.Sample(time, v);
            b.x = b.data->x + v[0];
            b.y = b.data->y + v[1];
            break;
        }
        case TimelineKind::Scale: {
            Bone& b = s.bones[size_t(t.target)];
            t.Sample(time, v);
            b.scaleX = b.data->scaleX * v[0];
            b.scaleY = b.data->scaleY * v[1];
            break;
        }
        case TimelineKind::Color: {
            t.Sample(time, v);
            s.slots[size_t(t.target)].color = Color{v[0], v[1], v[2], v[3]};
            break;
        }
        case TimelineKind::Attachment: {
            const int k = t.KeyAt(time);
            // Before the first key the slot keeps its attachment; an empty name at a key hides it.
            if (k < 0) break;
            const std::string& name = t.names[size_t(k)];
            s.slots[size_t(t.target)].attachment = name.empty() ? nullptr : s.GetAttachment(t.target, name);
            break;
        }
        case TimelineKind::Event:
            break;
        }
    }
}

// Turns the short way round. From 350 to 10 the raw difference of -340 becomes 20, so the halfway
// value is 360 and not 180. The result is not wrapped back into one turn.
float LerpAngle(float a, float b, float m)
{
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return a + d * m;
}

}  // namespace

// Tracks are applied in index order, so higher ones override lower ones where both have keys. Only
// local values are written; the world matrices follow at the next UpdateWorldTransform.
void AnimationState::Apply(Skeleton& skeleton)
{
    // Bones restart from the setup pose on each call, while slot colours and attachments carry
    // over from the last one until a timeline or a setup call changes them.
    skeleton.SetBonesToSetupPose();
    std::vector<BonePose> base, from;
    std::vector<Color> baseColours, fromColours;
    for (auto& entry : tracks) {
        if (!entry) continue;
        TrackEntry* out = entry->mixingFrom.get();
        // The share of the incoming animation, so 0.1 into a mix of 0.4 gives 0.25. Without a mix
        // the value is 1 and the outgoing animation is not sampled at all.
        const float m = out && entry->mixDuration > 0 ? std::clamp(entry->mixTime / entry->mixDuration, 0.0f, 1.0f) : 1;
        if (!out || m >= 1) {
            ApplyAnimation(skeleton, *entry->animation, AnimTime(*entry));
            continue;
        }
        // Both poses from the same start, then blended bone by bone.
        base.clear();
        // The saved start includes what lower tracks have written, so a bone keyed by neither
        // animation keeps their result.
        for (const Bone& b : skeleton.bones) base.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
        baseColours.clear();
        for (const Slot& s : skeleton.slots) baseColours.push_back(s.color);
        ApplyAnimation(skeleton, *out->animation, AnimTime(*out));
        from.clear();
        for (const Bone& b : skeleton.bones) from.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
        fromColours.clear();
        for (Slot& s : skeleton.slots) fromColours.push_back(s.color);
        // Going back to the saved start keeps the outgoing animation's values out of the incoming
        // pose. Otherwise a bone keyed only by the outgoing one would hold its value through the
        // whole mix instead of fading to the start. Attachments are not restored: they switch at
        // once, with the incoming animation having the last word.
        for (size_t i = 0; i < skeleton.bones.size(); ++i) {
            Bone& b = skeleton.bones[i];
            b.x = base[i].x, b.y = base[i].y, b.rotation = base[i].rotation;
            b.scaleX = base[i].scaleX, b.scaleY = base[i].scaleY;
        }
        for (size_t i = 0; i < skeleton.slots.size(); ++i) skeleton.slots[i].color = baseColours[i];
        ApplyAnimation(skeleton, *entry->animation, AnimTime(*entry));
        for (size_t i = 0; i < skeleton.bones.size(); ++i) {
            Bone& b = skeleton.bones[i];
            const BonePose& f = from[i];
            b.x = f.x + (b.x - f.x) * m;
            b.y = f.y + (b.y - f.y) * m;
            b.rotation = LerpAngle(f.rotation, b.rotation, m);
            b.scaleX = f.scaleX + (b.scaleX - f.scaleX) * m;
            b.scaleY = f.scaleY + (b.scaleY - f.scaleY) * m;
        }
        for (size_t i = 0; i < skeleton.slots.size(); ++i) {
            Color& c = skeleton.slots[i].color;
            const Color& f = fromColours[i];
            c = Color{f.r + (c.r - f.r) * m, f.g + (c.g - f.g) * m, f.b + (c.b - f.b) * m, f.a + (c.a - f.a) * m};
        }
    }
    // The listener may pose, set animations or clear tracks: it gets a queue of its own.
    std::vector<Queued> due;
    // The swap empties the queue even when there is no listener, so events don't pile up for one
    // set later.
    due.swap(m_queue);
    if (!listener) return;
    // The entry is looked up anew for each event and may be null if an earlier callback cleared
    // the track. The event pointer refers to the local queue and is valid only during the call.
    for (const Queued& q : due) listener(*this, q.type, GetCurrent(q.track), &q.event);
}

// Bounds.

void SkeletonBounds::Update(const Skeleton& skeleton, bool updateAabb)
{
    polygons.clear();
    boxes.clear();
    for (const Slot& s : skeleton.slots) {
        if (!s.attachment || s.attachment->kind != AttachmentKind::BoundingBox) continue;
        std::vector<float> p(size_t(s.attachment->worldVerticesLength));
        ComputeWorldVertices(skeleton, s, *s.attachment, p.data());
        polygons.push_back(std::move(p));
        boxes.push_back(s.attachment);
    }
    if (!updateAabb) return;
    bool any = false;
    for (const std::vector<float>& p : polygons)
        for (size_t i = 0; i + 1 < p.size(); i += 2) {
            if (!any) {
                minX = maxX = p[i];
                minY = maxY = p[i + 1];
                any = true;
            }
            minX = std::min(minX, p[i]);
            maxX = std::max(maxX, p[i]);
            minY = std::min(minY, p[i + 1]);
            maxY = std::max(maxY, p[i + 1]);
        }
    // With no points at all the extents collapse to zero rather than keep those of an earlier
    // pose.
    if (!any) minX = minY = maxX = maxY = 0;
}

// Returns the first polygon holding the point, or -1. It counts the edges crossed by a ray towards
// positive x, an odd count meaning inside: for a square from (0, 0) to (10, 10) and the point (5,
// 5), only the right edge is crossed.
int SkeletonBounds::ContainsPoint(float x, float y) const
{
    for (size_t k = 0; k < polygons.size(); ++k) {
        const std::vector<float>& p = polygons[k];
        const size_t n = p.size() / 2;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = p[i * 2], yi = p[i * 2 + 1], xj = p[j * 2], yj = p[j * 2 + 1];
            // Comparing one end with the other this way counts a vertex shared by two edges
            // properly and skips horizontal edges, which also keeps the divisor from being zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        if (n >= 3 && inside) return int(k);
    }
    return -1;
}

namespace {

// Twice the signed area of the triangle a, b, p: its sign tells on which side of the line from a
// to b the point lies, and zero means on the line. For (0, 0), (1, 0) and (0, 1) it is 1.
float Cross(float ax, float ay, float bx, float by, float px, float py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool SegmentsMeet(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    const float d1 = Cross(x3, y3, x4, y4, x1, y1), d2 = Cross(x3, y3, x4, y4, x2, y2);
    const float d3 = Cross(x1, y1, x2, y2, x3, y3), d4 = Cross(x1, y1, x2, y2, x4, y4);
    // A true crossing has the ends of each segment strictly on opposite sides of the other.
    // Touching and collinear overlap give a zero instead and are settled by the range checks
    // below.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto on = [](float ax, float ay, float bx, float by, float px, float py) {
        return std::min(ax, bx) <= px && px <= std::max(ax, bx) && std::min(ay, by) <= py && py <= std::max(ay, by);
    };
    return (d1 == 0 && on(x3, y3, x4, y4, x1, y1)) || (d2 == 0 && on(x3, y3, x4, y4, x2, y2)) ||
           (d3 == 0 && on(x1, y1, x2, y2, x3, y3)) || (d4 == 0 && on(x1, y1, x2, y2, x4, y4));
}

}  // namespace

// Tests the outline only, so a segment lying wholly within a polygon gives -1. ContainsPoint on
// one of its ends covers that case.
int SkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const
{
    for (size_t k = 0; k < polygons.size(); ++k) {
        const std::vector<float>& p = polygons[k];
        const size_t n = p.size() / 2;
        if (n < 2) continue;
        for (size_t i = 0, j = n - 1; i < n; j = i++)
            if (SegmentsMeet(x1, y1, x2, y2, p[j * 2], p[j * 2 + 1], p[i * 2], p[i * 2 + 1])) return int(k);
    }
    return -1;
}

// Clipping.

void SkeletonClipping::ClipStart(const Skeleton& skeleton, const Slot& slot, const Attachment& clip)
{
    if (m_clipping || clip.worldVerticesLength < 6) return;
    m_polygon.resize(size_t(clip.worldVerticesLength));
    ComputeWorldVertices(skeleton, slot, clip, m_polygon.data());
    float area = 0;
    const size_t n = m_polygon.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        area += m_polygon[j * 2] * m_polygon[i * 2 + 1] - m_polygon[i * 2] * m_polygon[j * 2 + 1];
    // ClipTriangles keeps the side where Cross is not negative, which is the inside only if the
    // polygon runs with positive area. The points (0, 0), (0, 1), (1, 1), (1, 0) sum to -2 and are
    // reversed.
    if (area < 0)
        for (size_t i = 0; i < n / 2; ++i) {
            std::swap(m_polygon[i * 2], m_polygon[(n - 1 - i) * 2]);
            std::swap(m_polygon[i * 2 + 1], m_polygon[(n - 1 - i) * 2 + 1]);
        }
    m_endSlot = clip.endSlot;
    m_clipping = true;
}

// Meant to be called with each slot's index as it is passed; only the slot named by the clip ends
// it.
void SkeletonClipping::ClipEnd(int slotIndex)
{
    if (m_clipping && slotIndex == m_endSlot) ClipEnd2();
}

void SkeletonClipping::ClipEnd2()
{
    m_clipping = false;
    m_endSlot = -1;
    m_polygon.clear();
}

// Cuts each triangle by the clip polygon's edges in turn, each edge dropping what lies on its
// outer side, so the clip polygon has to be convex. Results replace those of the previous call,
// and with no clip polygon the triangles come through uncut.
void SkeletonClipping::ClipTriangles(const float* vertices, const uint16_t* triangles, int triangleIndices,
                                     const float* uvs)
{
    clippedVertices.clear();
    clippedUVs.clear();
    clippedTriangles.clear();
    const size_t n = m_polygon.size() / 2;
    std::vector<float> in, out;
    for (int t = 0; t + 2 < triangleIndices; t += 3) {
        const int i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        const float ax = vertices[i0 * 2], ay = vertices[i0 * 2 + 1];
        const float bx = vertices[i1 * 2], by = vertices[i1 * 2 + 1];
        const float cx = vertices[i2 * 2], cy = vertices[i2 * 2 + 1];
        in = {ax, ay, bx, by, cx, cy};
        for (size_t e = 0; e < n && !in.empty(); ++e) {
            const float ex = m_polygon[e * 2], ey = m_polygon[e * 2 + 1];
            const float fx = m_polygon[((e + 1) % n) * 2], fy = m_polygon[((e + 1) % n) * 2 + 1];
            out.clear();
            const size_t m = in.size() / 2;
            for (size_t i = 0; i < m; ++i) {
                const float px = in[i * 2], py = in[i * 2 + 1];
                const float qx = in[((i + 1) % m) * 2], qy = in[((i + 1) % m) * 2 + 1];
                const float sp = Cross(ex, ey, fx, fy, px, py), sq = Cross(ex, ey, fx, fy, qx, qy);
                if (sp >= 0) out.insert(out.end(), {px, py});
                if ((sp >= 0) != (sq >= 0)) {
                    // The two sides differ in sign here, so the divisor can't be zero. With sp 3
                    // and sq -1 the cut lies at 0.75 of the way from p to q.
                    const float f = sp / (sp - sq);
                    out.insert(out.end(), {px + (qx - px) * f, py + (qy - py) * f});
                }
            }
            in.swap(out);
        }
        // Fewer than three points left means the triangle lies outside the clip.
        if (in.size() < 6) continue;
        // Texture coordinates follow each new point's place in the source triangle.
        const float det = (by - cy) * (ax - cx) + (cx - bx) * (ay - cy);
        const size_t first = clippedVertices.size() / 2;
        for (size_t i = 0; i + 1 < in.size(); i += 2) {
            const float px = in[i], py = in[i + 1];
            // Barycentric weights of the point. A triangle without area has none, so its points
            // all take the first corner's texture coordinates.
            float wa = 1, wb = 0;
            if (det != 0) {
                wa = ((by - cy) * (px - cx) + (cx - bx) * (py - cy)) / det;
                wb = ((cy - ay) * (px - cx) + (ax - cx) * (py - cy)) / det;
            }
            const float wc = 1 - wa - wb;
            clippedVertices.insert(clippedVertices.end(), {px, py});
            clippedUVs.push_back(uvs[i0 * 2] * wa + uvs[i1 * 2] * wb + uvs[i2 * 2] * wc);
            clippedUVs.push_back(uvs[i0 * 2 + 1] * wa + uvs[i1 * 2 + 1] * wb + uvs[i2 * 2 + 1] * wc);
        }
        // The cut piece is convex, so a fan from its first point covers it: five points give three
        // triangles. Points are not shared between source triangles.
        for (size_t k = 1; k + 1 < in.size() / 2; ++k)
            clippedTriangles.insert(clippedTriangles.end(),
                                    {uint16_t(first), uint16_t(first + k), uint16_t(first + k + 1)});
    }
}

}  // namespace skel
