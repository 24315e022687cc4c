#pragma once
// The animation state of one skeleton sprite as one instance uses it: a posed skeleton, its tracks
// and mixes, skin and attachments (also ones made from sprites at run time), slot colours, bones,
// and its bounding polygons with the collision tests against them. The engine's frames (an image
// index moving at a frame rate) are mapped onto the tracks' seconds here, and the runtime's
// animation events become instance events.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/draw/skel_pose.h"

class CInstance;
class CSprite;
class CSkeletonSprite;
struct SSpriteRect;

// Values of a bone read or written through a script map: keys with a real or a text, absent
// keys left out.
struct SSkeletonMapValue {
    std::string key;
    double real = 0;
    std::string text;
    bool isText = false;
};
using SkeletonBoneValues = std::vector<SSkeletonMapValue>;

class CSkeletonInstance {
public:
    explicit CSkeletonInstance(const CSkeletonSprite* sprite);
    CSkeletonInstance(const CSkeletonInstance& source);
    CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;
    ~CSkeletonInstance();

    void SetupSkeletonData(skel::SkeletonData* data);

    // The pose step: the tracks moved on from the last frame index to `frame` (across the loop
    // end when the steps run that way), applied, the root placed; with an instance, the
    // animation-update event is raised before the world transform is made.
    void SetAnimationTransform(float frame, float x, float y, float xscale, float yscale, float angle,
                               CInstance* instance, const CSprite* sprite);
    void SetAnimationTransformTime(float time, float x, float y, float xscale, float yscale, float angle);
    float FrameCount(const CSprite* sprite, int track) const;
    float ImageIndex(int track) const;
    void SetImageIndex(int track, float frame);
    float GetDuration(const char* name) const;
    int GetFrames(const char* name) const;
    // Frame numbers of the named event in the animation's first event timeline; empty with a
    // console warning when there are none.
    std::vector<float> GetAnimationEventFrames(const char* animation, const char* event) const;

    bool SelectAnimation(const char* name);
    bool SelectAnimationExt(const char* name, int track);
    std::string GetAnimation(int track) const;
    void ClearAnimation(int track);
    void SetAnimationMix(const char* from, const char* to, float duration);
    void SelectSkin(const char* name);
    std::string GetSkin() const;

    void SetSlotColour(const char* slot, uint32_t colour);
    void SetSlotAlpha(const char* slot, float alpha);
    uint32_t GetSlotColour(const char* slot) const;
    float GetSlotAlpha(const char* slot) const;
    void GetSlotData(std::vector<struct SSkeletonSlotInfo>* out) const;

    void SetAttachment(const char* slot, const char* name, bool createdOnly);
    std::string GetAttachment(const char* slot) const;
    // The name when a skin of the data or a created attachment has it for the slot.
    const char* FindAttachment(const char* slot, const char* name) const;
    // A region attachment over part of a texture, kept by this instance.
    void CreateAttachment(const char* name, const char* pageName, int texture, float width, float height, float uMin,
                          float vMin, float uMax, float vMax, float x, float y, float xscale, float yscale,
                          float rotation, const skel::Color& colour);
    void CreateAttachment(const char* name, const char* pageName, int texture, float width, float height, float uMin,
                          float vMin, float uMax, float vMax, float x, float y, float xscale, float yscale,
                          float rotation, uint32_t colour, float alpha);
    // From a frame of a bitmap sprite; refused with a console message for a sprite without pages.
    void CreateAttachment(const char* name, const CSprite* sprite, int frame, float originX, float originY,
                          float xscale, float yscale, float rotation, uint32_t colour, float alpha);

    bool GetBoneData(const char* bone, SkeletonBoneValues* out) const;
    bool SetBoneData(const char* bone, const SkeletonBoneValues& in);
    bool GetBoneState(const char* bone, SkeletonBoneValues* out) const;
    bool SetBoneState(const char* bone, const SkeletonBoneValues& in);

    // Bounds and collisions of the pose.
    // Poses for CSkeletonSprite::ms_drawInstance; false without bounding polygons.
    bool ComputeBoundingBox(SSpriteRect* rect, float frame, float x, float y, float xscale, float yscale, float angle);
    bool GetBoundingBox(float* minX, float* minY, float* maxX, float* maxY);
    int GetNumBoundingBoxAttachments();
    bool GetBoundingBoxAttachment(int index, std::string* name, int* pointCount, std::vector<float>* points);
    bool PointCollision(float frame, float x, float y, float xscale, float yscale, float angle, float px, float py);
    bool LineCollision(float frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                       float x2, float y2);
    bool RectangleCollision(float frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                            float x2, float y2);
    bool EllipseCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                          const SSpriteRect& rect);
    bool SpriteCollision(float frame, float x, float y, float xscale, float yscale, float angle, CSprite* sprite,
                         const SSpriteRect& spriteRect, int spriteFrame, float spriteX, float spriteY,
                         float spriteXscale, float spriteYscale, float spriteAngle);
    bool SkeletonCollision(float frame, float x, float y, float xscale, float yscale, float angle,
                           CSkeletonInstance* other, float otherFrame, float otherX, float otherY, float otherXscale,
                           float otherYscale, float otherAngle);

    // The runtime's notification for this instance's state.
    void EventCallback(int track, skel::EventType type, const skel::Event* event);

    skel::Skeleton* Skeleton() const { return m_skeleton.get(); }
    skel::AnimationState* State() const { return m_state.get(); }
    const skel::SkeletonBounds& Bounds() const { return m_bounds; }
    skel::SkeletonData* Data() const { return m_data; }
    const skel::Animation* CurrentAnimation() const { return m_currentAnimation; }
    void SetCurrentAnimation(const skel::Animation* a) { m_currentAnimation = a; }
    float LastFrame() const { return m_lastFrame; }
    void SetLastFrame(float f) { m_lastFrame = f; }
    int StepDirection() const { return m_stepDirection; }

    bool m_drawCollision = false;
    bool m_reevaluate = false;

private:
    // Sets the animation on the track, looping, as current when track 0; false when it has no mix.
    bool SetOnTrack(const skel::Animation* animation, int track);
    void UpdateBounds();
    std::unique_ptr<skel::Attachment> MakeRegion(const char* name, int texture, float width, float height, float uMin,
                                                 float vMin, float uMax, float vMax) const;

    float m_lastFrame = 0;
    int m_stepDirection = 0;
    float m_rootScaleX = 1, m_rootScaleY = 1;
    std::vector<std::unique_ptr<skel::Attachment>> m_created;
    std::unique_ptr<skel::Skeleton> m_skeleton;
    skel::SkeletonBounds m_bounds;
    const skel::Animation* m_currentAnimation = nullptr;
    std::unique_ptr<skel::AnimationStateData> m_stateData;
    std::unique_ptr<skel::AnimationState> m_state;
    skel::SkeletonData* m_data = nullptr;
};
