#pragma once
// A skeleton-animated sprite: the skeleton data and texture atlas of one sprite (from the skeleton
// block of its game-data record or from a pair of files), drawn slot by slot for posed
// skeletons, with collision outlines, point tests under slots and the lists the built-ins read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/draw/skel_pose.h"

class CInstance;
class CSprite;
class CSkeletonInstance;
class CSkeletonSprite;

// What the skeleton code needs of higher modules; unset, nothing is raised on instances, the room
// speed is 30 and no instance has a skeleton.
struct SSkeletonEventInfo {
    const char* name;
    int track;
    int intValue;
    float floatValue;
    const char* stringValue;
};
struct SSkeletonHooks {
    void (*animationUpdate)(CInstance* instance);  // the animation-update event
    void (*animationEvent)(CInstance* instance, const SSkeletonEventInfo& event);  // the animation event
    double (*roomSpeed)();
    CSkeletonInstance* (*skeletonOf)(CInstance* instance);  // made on first use for a skeleton sprite
    CSprite* (*spriteOf)(CInstance* instance);
    // The sprite's skeleton data is about to go: instances posed over it let go of their state.
    void (*dataGone)(const CSkeletonSprite* sprite);
};
extern SSkeletonHooks g_SkeletonHooks;

// Per-slot blend modes honoured by skeleton drawing (off at start).
extern bool g_SpinePerSlotBlendmodes;
// The last skeleton load error, cut to 1023 characters.
extern char g_pLastSpineError[1024];

// Blend factor codes for a slot blend mode, straight or premultiplied alpha.
void ConvertSpineBlend(int mode, bool premultiplied, int* source, int* destination);

struct SSkeletonSlotInfo {
    std::string name, bone, attachment;
};

class CSkeletonSprite {
public:
    // From a skeleton block of version 0/1 (one page image) or 2/3 (`textureCount` entries of
    // width, height, size, image); `data` is the scrambled JSON text, the atlas text follows it.
    // Entries running past `end` are not read.
    CSkeletonSprite(const uint8_t* data, int jsonLength, int atlasLength, int textureSize, int textureWidth,
                    int textureHeight);
    CSkeletonSprite(const uint8_t* data, int jsonLength, int atlasLength, int textureCount, const uint8_t* end);
    // From "<dir>/<name>.json" and "<dir>/<name>.atlas", the page images beside them.
    explicit CSkeletonSprite(const char* path);
    ~CSkeletonSprite();
    CSkeletonSprite(const CSkeletonSprite&) = delete;
    CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

    bool LoadFromFile(const char* name, const char* directory);
    bool HasData() const { return m_data && m_atlas; }

    // For ms_drawInstance (sprite drawing).
    void Draw(float frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    // The general draw; null names take the first animation and the default skin.
    void Draw(const char* animation, const char* skin, float frame, float x, float y, float xscale, float yscale,
              float angle, uint32_t colour, float alpha, CSkeletonInstance* instance);
    void DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale, float yscale,
                  float angle, uint32_t colour, float alpha);
    void DrawFrame(const CSkeletonInstance* source, const char* animation, const char* skin, float frame, float x,
                   float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void DrawSkeleton(skel::Skeleton* skeleton, uint32_t colour, float alpha);
    void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale, float angle,
                       uint32_t colour, CSprite* sprite);
    static void DrawCollisionBounds(const skel::SkeletonBounds& bounds);

    // Names of the slots whose attachment holds the point, the last slot hit first.
    void GetSlotsAtWorldPos(CSkeletonInstance* instance, const char* animation, const char* skin, float frame, float x,
                            float y, float xscale, float yscale, float angle, float px, float py,
                            std::vector<std::string>* names);
    static bool PointInRegion(const skel::Skeleton& s, const skel::Slot& slot, float x, float y);
    static bool PointInMesh(const skel::Skeleton& s, const skel::Slot& slot, float x, float y);
    static bool PointInBoundingBox(const skel::Skeleton& s, const skel::Slot& slot, float x, float y);

    int GetNumAtlasTextures() const;
    int GetAtlasTextureID(int n) const;
    void SetPremultiplied(bool on) { m_premultiplied = on; }
    bool GetPremultiplied() const { return m_premultiplied; }

    void GetAnimationList(std::vector<std::string>* out) const;
    void GetSkinList(std::vector<std::string>* out) const;
    void GetBoneList(std::vector<std::string>* out) const;
    void GetSlotList(std::vector<std::string>* out) const;
    void GetSlotData(std::vector<SSkeletonSlotInfo>* out) const;

    skel::SkeletonData* Data() const { return m_data.get(); }
    const skel::Atlas* Atlas() const { return m_atlas.get(); }
    const std::string& Error() const { return m_error; }

    // The instance on whose behalf a skeleton is drawn or posed; its animation events go to it.
    static CInstance* ms_drawInstance;

private:
    void LoadTexts(const uint8_t* data, int jsonLength, int atlasLength, skel::AtlasTextureLoader* loader);
    void PoseForDraw(CSkeletonInstance* inst, const char* animation, const char* skin);

    std::unique_ptr<skel::Atlas> m_atlas;
    std::unique_ptr<skel::SkeletonData> m_data;
    std::unique_ptr<skel::SkeletonClipping> m_clipper;
    std::string m_error;
    bool m_premultiplied = false;
};

// The frame rate that maps frames onto animation seconds: the sprite's speed or the game's measured
// rate in the new generation, the room speed otherwise.
double Skeleton_FrameRate(const CSprite* sprite);
double Skeleton_MeasuredRate();
