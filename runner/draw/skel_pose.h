#pragma once
// The skeleton runtime's posed objects: a skeleton over shared data (bones with local and world
// transforms, slots showing attachments), an animation state of tracks with mixing and events,
// the bounding polygons of a pose and the clipper that cuts triangles to a clipping polygon.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/draw/skel_data.h"

namespace skel {

// Whether world space runs y down (the engine's rooms) or up.
void SetYDown(bool yDown);
bool YDown();

struct Bone {
    BoneData* data = nullptr;  // shared setup data; scripts may change it
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local pose
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;  // world transform
    float appliedRotation = 0;

    void SetToSetupPose();
    float WorldRotationX() const;
    float WorldRotationY() const;
    float WorldScaleX() const;
    float WorldScaleY() const;
    // A world point into this bone's local space.
    void WorldToLocal(float wx, float wy, float* lx, float* ly) const;
};

struct Slot {
    const SlotData* data = nullptr;
    int bone = 0;
    Color color;
    Color dark{0, 0, 0, 1};
    bool hasDark = false;
    const Attachment* attachment = nullptr;

    void SetToSetupPose();
};

class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);

    SkeletonData* data;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<int> drawOrder;  // slot indices
    const Skin* skin = nullptr;
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;  // signs of the whole skeleton
    Color color;

    void UpdateWorldTransform();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // The named skin (none for an unknown name): slots that showed the old skin's attachment
    // show the new skin's of the same name.
    void SetSkinByName(const std::string& name);
    // Looked up in the skin, then in the default skin.
    const Attachment* GetAttachment(int slot, const std::string& name) const;
    int FindSlot(const std::string& name) const;
    int FindBone(const std::string& name) const;
};

// The attachment's world vertices from its slot's bone: a region's four corners (bottom-left,
// top-left, top-right, bottom-right), or every vertex of a vertex attachment; `out` holds two
// floats a vertex.
void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, const Attachment& attachment, float* out);
int WorldVertexFloats(const Attachment& attachment);

class AnimationState;

enum class EventType : int { Start = 0, Interrupt = 1, End = 2, Complete = 3, Dispose = 4, Event = 5 };

struct TrackEntry {
    int track = 0;
    const Animation* animation = nullptr;
    bool loop = false;
    float trackTime = 0;
    float trackLast = -1;  // time the events were fired up to
    float mixDuration = 0;
    float mixTime = 0;
    std::unique_ptr<TrackEntry> mixingFrom;
};

// Mix durations between pairs of animations, and the default for other pairs.
class AnimationStateData {
public:
    explicit AnimationStateData(const SkeletonData* data) : skeletonData(data) {}
    const SkeletonData* skeletonData;
    float defaultMix = 0;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes;

    void SetMix(const Animation* from, const Animation* to, float duration);
    bool SetMixByName(const std::string& from, const std::string& to, float duration);
    float GetMix(const Animation* from, const Animation* to) const;
};

using Listener = std::function<void(AnimationState& state, EventType type, TrackEntry* entry, const Event* event)>;

class AnimationState {
public:
    explicit AnimationState(const AnimationStateData* data) : data(data) {}

    const AnimationStateData* data;
    std::vector<std::unique_ptr<TrackEntry>> tracks;
    Listener listener;
    void* userData = nullptr;

    // A new entry on the track; the old one (when any) mixes out over the data's mix duration.
    TrackEntry* SetAnimation(int track, const Animation* animation, bool loop);
    void ClearTrack(int track);
    TrackEntry* GetCurrent(int track) const;
    // Moves every track's time on by delta seconds (back for a negative one) and its mixes on;
    // events keyed in the time passed forward are queued for the next Apply.
    void Update(float delta);
    // Poses the skeleton: bones from their setup pose through each track in turn (a mixing track
    // blends from its old animation to its new one), slots' colours and attachments keyed; then
    // the queued events go to the listener.
    void Apply(Skeleton& skeleton);

private:
    struct Queued {
        EventType type;
        int track;
        Event event;
    };
    std::vector<Queued> m_queue;
    void QueueEvents(TrackEntry& entry, float from, float to);
};

// Bounding polygons of the visible bounding-box attachments of a posed skeleton.
class SkeletonBounds {
public:
    std::vector<std::vector<float>> polygons;  // x y pairs in world space
    std::vector<const Attachment*> boxes;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;

    void Update(const Skeleton& skeleton, bool updateAabb);
    // The first polygon holding the point (even-odd rule), -1 for none.
    int ContainsPoint(float x, float y) const;
    // The first polygon an edge of which the segment crosses, -1 for none.
    int IntersectsSegment(float x1, float y1, float x2, float y2) const;
};

// Cuts triangles to the convex polygon of a clipping attachment, from its slot up to its end
// slot in draw order.
class SkeletonClipping {
public:
    void ClipStart(const Skeleton& skeleton, const Slot& slot, const Attachment& clip);
    void ClipEnd(int slotIndex);
    void ClipEnd2();
    bool IsClipping() const { return m_clipping; }
    // Each triangle cut to the polygon and fanned again; results in the members below.
    void ClipTriangles(const float* vertices, const uint16_t* triangles, int triangleIndices, const float* uvs);

    std::vector<float> clippedVertices;
    std::vector<float> clippedUVs;
    std::vector<uint16_t> clippedTriangles;

private:
    bool m_clipping = false;
    int m_endSlot = -1;
    std::vector<float> m_polygon;  // counterclockwise in y-up terms
};

}  // namespace skel
