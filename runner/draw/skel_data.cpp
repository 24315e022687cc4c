/*
 * Turns atlas text into pages and regions, works out attachment corners and texture coordinates,
 * and samples keyed timelines. ParseAtlas hands each page to the loader as it is read, and the
 * atlas's destructor later gives the pages back to the same loader. An attachment's fields must be
 * filled in before UpdateOffset or UpdateUVs derives anything from them. Timeline sampling finds
 * the key in force with KeyAt and blends towards the next one, with Width setting how many floats
 * belong to a key. The name lookups are plain searches that return the first match.
 */
#include <cmath>
#include <cstdio>
#include <sstream>

#include "runner/draw/skel_data.h"

namespace skel {

namespace {

constexpr float kDegRad = 3.14159265358979f / 180.0f;

}  // namespace

// The loader is called here, so it has to outlive the atlas.
Atlas::~Atlas()
{
    if (loader)
        for (AtlasPage& p : pages) loader->Dispose(p);
}

// The pointer is into the vector, so it lasts only as long as the atlas lives and its region list
// is not changed.
const AtlasRegion* Atlas::FindRegion(const std::string& name) const
{
    for (const AtlasRegion& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

std::unique_ptr<Atlas> ParseAtlas(const char* text, size_t length, const std::string& directory,
                                  AtlasTextureLoader* loader, std::string* error)
{
    auto atlas = std::make_unique<Atlas>();
    std::istringstream in(std::string(text, length));
    std::string line;
    int lineNumber = 0;
    // Sets the loader before the atlas is destroyed on return, since the destructor disposes of
    // pages only when it has one.
    auto fail = [&](const std::string& why) {
        if (error) *error = "atlas line " + std::to_string(lineNumber) + ": " + why;
        // Pages already given textures let go of them with the atlas.
        atlas->loader = loader;
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // Text with CR LF line ends leaves the CR behind after getline.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "page") {
            AtlasPage p;
            if (!(words >> p.name >> p.width >> p.height) || p.width < 0 || p.height < 0)
                return fail("a page is \"page NAME WIDTH HEIGHT\"");
            atlas->pages.push_back(p);
            // The loader works on the stored page and runs before its regions are read, because it
            // may change the page size that their coordinates are divided by.
            if (loader) loader->Load(atlas->pages.back(), directory);
        } else if (word == "region") {
            if (atlas->pages.empty()) return fail("a region before any page");
            AtlasRegion r;
            if (!(words >> r.name >> r.x >> r.y >> r.width >> r.height) || r.width < 0 || r.height < 0)
                return fail("a region is \"region NAME X Y WIDTH HEIGHT\"");
            r.page = int(atlas->pages.size()) - 1;
            const AtlasPage& p = atlas->pages.back();
            // A page without a size divides by 1 instead of 0. Normally x 64 and width 32 on a 256
            // wide page give u 0.25 and u2 0.375.
            const float pw = p.width > 0 ? float(p.width) : 1.0f, ph = p.height > 0 ? float(p.height) : 1.0f;
            r.u = float(r.x) / pw;
            r.v = float(r.y) / ph;
            r.u2 = float(r.x + r.width) / pw;
            r.v2 = float(r.y + r.height) / ph;
            atlas->regions.push_back(r);
        } else {
            return fail("unknown entry \"" + word + "\"");
        }
    }
    if (atlas->pages.empty()) {
        if (error) *error = "the atlas has no page";
        return nullptr;
    }
    atlas->loader = loader;
    return atlas;
}

// Scales about the centre, then rotates, then moves by x and y. A 20 by 10 region at (5, 0) turned
// 90 degrees has its bottom-left corner (-10, -5) land at (10, -10). Call it again after changing
// any of these fields.
void Attachment::UpdateOffset()
{
    const float lx = -width / 2 * scaleX, rx = width / 2 * scaleX;
    const float by = -height / 2 * scaleY, ty = height / 2 * scaleY;
    const float c = std::cos(rotation * kDegRad), s = std::sin(rotation * kDegRad);
    const float cx[4] = {lx, lx, rx, rx}, cy[4] = {by, ty, ty, by};
    for (int i = 0; i < 4; ++i) {
        offset[i * 2] = x + cx[i] * c - cy[i] * s;
        offset[i * 2 + 1] = y + cx[i] * s + cy[i] * c;
    }
}

void Attachment::UpdateUVs(float u, float v, float u2, float v2)
{
    if (kind == AttachmentKind::Region) {
        // The image's top row (v) lies along the top edge, y-up in the bone's space.
        const float us[4] = {u, u, u2, u2}, vs[4] = {v2, v, v, v2};
        for (int i = 0; i < 4; ++i) uvs[i * 2] = us[i], uvs[i * 2 + 1] = vs[i];
        return;
    }
    // The region-relative values are kept and the result goes to a separate array, so a mesh can
    // be mapped again to another place. A value of 0.5 in a region from 0.25 to 0.75 becomes 0.5
    // on the page.
    meshUVs.resize(regionUVs.size());
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        meshUVs[i] = u + regionUVs[i] * (u2 - u);
        meshUVs[i + 1] = v + regionUVs[i + 1] * (v2 - v);
    }
}

Attachment* Skin::Get(int slot, const std::string& name) const
{
    auto it = attachments.find({slot, name});
    return it == attachments.end() ? nullptr : it->second.get();
}

int Timeline::Width() const
{
    switch (kind) {
    case TimelineKind::Rotate:
        return 1;
    case TimelineKind::Translate:
    case TimelineKind::Scale:
        return 2;
    case TimelineKind::Color:
        return 4;
    default:
        return 0;
    }
}

// Binary search for the first key later than t, then one step back. Keys below lo are at or before
// t, and keys from hi on are after it. With times 0, 1, 1, 2 and t = 1 the answer is 2, the later
// of the equal keys; an empty list gives -1.
int Timeline::KeyAt(float t) const
{
    int lo = 0, hi = int(times.size());
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (times[size_t(mid)] <= t) lo = mid + 1;
        else hi = mid;
    }
    return lo - 1;
}

void Timeline::Sample(float t, float* out) const
{
    const int w = Width();
    // The output is left untouched here, so a caller needs its own starting value.
    if (times.empty() || w == 0) return;
    int k = KeyAt(t);
    if (k < 0) k = 0;
    const float* a = &values[size_t(k) * size_t(w)];
    // The last key, a stepped key and a time at or before the first key give the key's values
    // unblended.
    if (size_t(k) + 1 >= times.size() || stepped[size_t(k)] || t <= times[size_t(k)]) {
        for (int i = 0; i < w; ++i) out[i] = a[i];
        return;
    }
    const float* b = a + w;
    const float span = times[size_t(k) + 1] - times[size_t(k)];
    // Keys at 1 and 3 with values 10 and 20 sampled at 1.5 give f = 0.25 and a result of 12.5.
    const float f = span > 0 ? (t - times[size_t(k)]) / span : 0;
    for (int i = 0; i < w; ++i) out[i] = a[i] + (b[i] - a[i]) * f;
}

// Returns an index rather than a pointer, as parents, slots and timelines refer to bones by
// number; -1 means no such bone.
int SkeletonData::FindBone(const std::string& name) const
{
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::FindSlot(const std::string& name) const
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

Skin* SkeletonData::FindSkin(const std::string& name) const
{
    for (const auto& s : skins)
        if (s->name == name) return s.get();
    return nullptr;
}

const Animation* SkeletonData::FindAnimation(const std::string& name) const
{
    for (const auto& a : animations)
        if (a->name == name) return a.get();
    return nullptr;
}

const EventData* SkeletonData::FindEvent(const std::string& name) const
{
    for (const auto& e : events)
        if (e->name == name) return e.get();
    return nullptr;
}

}  // namespace skel
