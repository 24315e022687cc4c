#pragma once
// The skeleton runtime's shared data: what a skeleton file describes (bones, slots, skins with
// their attachments, events, animations made of keyed timelines) and the texture atlas its
// regions sit on. One SkeletonData is shared by every posed skeleton of a sprite.
//
// Coordinates in the data are y-up with angles counterclockwise in degrees; a posed skeleton in
// y-down mode flips the y axis at its root, so the same data draws upright on screen.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skel {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// Atlas: pages (one texture each) and the rectangles of regions on them.
struct AtlasPage {
    std::string name;
    int width = 0, height = 0;
    int texture = -1;  // texture id, -1 without one
};

struct AtlasRegion {
    std::string name;
    int page = 0;  // index into the atlas' pages
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 1, v2 = 1;
};

// Gives a page its texture (and may set its size); frees it when the atlas goes.
struct AtlasTextureLoader {
    virtual ~AtlasTextureLoader() = default;
    virtual void Load(AtlasPage& page, const std::string& directory) = 0;
    virtual void Dispose(AtlasPage& page) = 0;
};

struct Atlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    AtlasTextureLoader* loader = nullptr;  // not owned; told about disposal
    std::string error;

    ~Atlas();
    const AtlasRegion* FindRegion(const std::string& name) const;
};

// Parses atlas text: lines "page NAME WIDTH HEIGHT" and "region NAME X Y WIDTH HEIGHT", each
// region on the page named last; '#' starts a comment line. The loader is called once per page,
// in page order. Null with no page or a malformed line (the reason in `error`).
std::unique_ptr<Atlas> ParseAtlas(const char* text, size_t length, const std::string& directory,
                                  AtlasTextureLoader* loader, std::string* error);

enum class AttachmentKind : int { Region = 0, BoundingBox = 1, Mesh = 2, Clipping = 6 };

struct Attachment {
    AttachmentKind kind = AttachmentKind::Region;
    std::string name;
    std::string path;  // the region's name in the atlas
    Color color;
    int texture = -1;  // the region's page texture

    // Region: placement in the bone's space, the size and the corner offsets made from them.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float offset[8] = {};  // corners bottom-left, top-left, top-right, bottom-right
    float uvs[8] = {};

    // Vertex attachments (mesh, bounding box, clipping): unweighted, x y pairs in the slot's
    // bone space; weighted, per vertex a bone count then (bone, x, y, weight) for each.
    std::vector<int> bones;  // empty when unweighted
    std::vector<float> vertices;
    int worldVerticesLength = 0;  // floats: two per vertex

    // Mesh: region-relative uvs mapped into the page, triangles as vertex indices.
    std::vector<float> regionUVs;
    std::vector<float> meshUVs;
    std::vector<uint16_t> triangles;

    int endSlot = -1;  // clipping: the last slot clipped

    // Region offsets from x, y, rotation, scale and size.
    void UpdateOffset();
    // Mesh uvs from region uvs and the region's place on its page.
    void UpdateUVs(float u, float v, float u2, float v2);
};

struct BoneData {
    std::string name;
    int parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

enum class BlendMode : int { Normal = 0, Additive = 1, Multiply = 2, Screen = 3 };

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    bool hasDark = false;
    Color dark{0, 0, 0, 1};
    std::string attachmentName;  // empty for none
    BlendMode blend = BlendMode::Normal;
};

struct Skin {
    std::string name;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments;  // (slot, name)

    Attachment* Get(int slot, const std::string& name) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

enum class TimelineKind : int { Rotate, Translate, Scale, Color, Attachment, Event };

// One keyed property of one bone or slot. Keys are sorted by time; values hold `Width` floats a
// key (rotate 1, translate and scale 2, colour 4, attachment and event 0). A stepped key holds
// its value until the next one.
struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int target = 0;  // bone or slot index
    std::vector<float> times;
    std::vector<float> values;
    std::vector<uint8_t> stepped;
    std::vector<std::string> names;  // attachment keys; empty name clears the slot
    std::vector<Event> events;  // event keys

    int Width() const;
    // The keyed value at time t (clamped to the first and last key) into out[Width()].
    void Sample(float t, float* out) const;
    // The key in force at t: the last one whose time is not after t, -1 before the first.
    int KeyAt(float t) const;
};

struct Animation {
    std::string name;
    float duration = 0;
    std::vector<Timeline> timelines;
};

struct SkeletonData {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;

    int FindBone(const std::string& name) const;
    int FindSlot(const std::string& name) const;
    Skin* FindSkin(const std::string& name) const;
    const Animation* FindAnimation(const std::string& name) const;
    const EventData* FindEvent(const std::string& name) const;
};

// Reads skeleton JSON text; the text may go on after the one top-level value (the reader stops
// where that value ends). Regions are looked up in the atlas by the attachments' paths. Null on
// failure with the reason in `error`.
std::unique_ptr<SkeletonData> ReadSkeletonJson(const char* text, size_t length, const Atlas* atlas, std::string* error);

}  // namespace skel
