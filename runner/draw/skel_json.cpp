// The skeleton file reader. The file is one JSON object:
//   "bones":  [{"name", "parent", "length", "x", "y", "rotation", "scale": [x, y]}], parents first
//   "slots":  [{"name", "bone", "attachment", "color": [r, g, b, a], "dark": [r, g, b],
//               "blend": "normal" | "additive" | "multiply" | "screen"}], in draw order
//   "skins":  [{"name", "attachments": [{"slot", "name", "type", ...}]}], the one named
//             "default" (else the first) being the default skin; types "region" (path, x, y,
//             rotation, scale, size: [w, h], color), "mesh" (path, uvs, triangles, vertices,
//             color), "box" (vertices) and "clip" (vertices, end: the last slot clipped); vertex
//             lists are x y pairs in the slot's bone, or with "weights" a bone count then
//             (bone index, x, y, weight) per vertex
//   "events": [{"name", "int", "float", "string"}]
//   "animations": [{"name", "duration", "timelines": [{"bone" or "slot", "type", "keys"}]}]; a key
//             is [time, values..., "stepped"?]: rotate adds degrees to the setup rotation,
//             translate adds x y to the setup position, scale multiplies the setup scale, color
//             sets r g b a, attachment names the attachment (null for none), event names the
//             event with an optional object overriding "int", "float" and "string"
#include <json-c/json.h>

#include <algorithm>
#include <stdexcept>

#include "runner/draw/skel_data.h"

namespace skel {

namespace {

// Thrown by the helpers below at the first bad value and caught in ReadSkeletonJson, which turns
// it into the error text. This lets the readers return plain values without passing a status up.
struct Fail : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result is borrowed from the parent object and must not be released. json-c represents a JSON
// null as a null pointer, so a key set to null looks the same as a missing one.
json_object* Member(json_object* o, const char* key)
{
    json_object* v = nullptr;
    return o && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// A missing key gives an empty list, which makes lists optional; a value of another type is an
// error. With a null key the object itself is taken as the list, the way ReadTimeline opens each
// key. The elements are borrowed and last as long as the root.
std::vector<json_object*> Items(json_object* o, const char* key)
{
    std::vector<json_object*> out;
    json_object* a = key ? Member(o, key) : o;
    if (!a) return out;
    if (!json_object_is_type(a, json_type_array)) throw Fail(std::string("\"") + (key ? key : "") + "\" is not a list");
    for (size_t i = 0; i < json_object_array_length(a); ++i) out.push_back(json_object_array_get_idx(a, i));
    return out;
}

// Tested before every conversion, because json-c would otherwise turn text or a boolean into some
// number without complaint.
bool IsNumber(json_object* v)
{
    return json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int);
}

// The fallback is for a missing or null member only; a value of the wrong type fails instead of
// quietly becoming the default.
float Number(json_object* o, const char* key, float fallback)
{
    json_object* v = Member(o, key);
    if (!v) return fallback;
    if (!IsNumber(v)) throw Fail(std::string("\"") + key + "\" is not a number");
    return float(json_object_get_double(v));
}

std::string Text(json_object* o, const char* key, const std::string& fallback = "")
{
    json_object* v = Member(o, key);
    if (!v || json_object_is_type(v, json_type_null)) return fallback;
    if (!json_object_is_type(v, json_type_string)) throw Fail(std::string("\"") + key + "\" is not text");
    return json_object_get_string(v);
}

std::vector<float> Numbers(json_object* o, const char* key)
{
    std::vector<float> out;
    for (json_object* v : Items(o, key)) {
        if (!IsNumber(v)) throw Fail(std::string("\"") + key + "\" holds something other than numbers");
        out.push_back(float(json_object_get_double(v)));
    }
    return out;
}

// An empty list counts as missing. Three numbers give an opaque colour, and entries after the
// fourth are ignored.
Color ColorOf(json_object* o, const char* key, Color fallback)
{
    std::vector<float> c = Numbers(o, key);
    if (c.empty()) return fallback;
    if (c.size() < 3) throw Fail(std::string("\"") + key + "\" needs r, g, b");
    return Color{c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f};
}

// Splits the weighted form into two arrays. The list [2, 0, 5, 0, 0.5, 1, -5, 0, 0.5] is one
// vertex on two bones: bones becomes 2, 0, 1 and vertices becomes 5, 0, 0.5, -5, 0, 0.5. Bone
// numbers are checked later, in ReadAttachment.
void ReadVertices(json_object* o, Attachment& a)
{
    if (Member(o, "weights")) {
        std::vector<float> w = Numbers(o, "weights");
        size_t i = 0;
        int count = 0;
        while (i < w.size()) {
            const int bones = int(w[i++]);
            // Checked before the entries are read, so the loop below cannot run past the list.
            // Each bone takes four numbers: index, x, y and weight.
            if (bones <= 0 || i + size_t(bones) * 4 > w.size()) throw Fail("\"weights\" are cut short");
            a.bones.push_back(bones);
            for (int b = 0; b < bones; ++b, i += 4) {
                a.bones.push_back(int(w[i]));
                a.vertices.push_back(w[i + 1]);
                a.vertices.push_back(w[i + 2]);
                a.vertices.push_back(w[i + 3]);
            }
            ++count;
        }
        // Counts the floats of the finished positions, not the stored ones. The single vertex in
        // the example stores six floats but has a length of 2.
        a.worldVerticesLength = count * 2;
    } else {
        a.vertices = Numbers(o, "vertices");
        if (a.vertices.size() % 2) throw Fail("\"vertices\" are x y pairs");
        a.worldVerticesLength = int(a.vertices.size());
    }
}

// Needs the bones and slots to be in the data already, as weights and clipping ends refer to them.
// The atlas may be null as long as no region or mesh is read.
std::unique_ptr<Attachment> ReadAttachment(json_object* o, const SkeletonData& data, const Atlas* atlas)
{
    auto a = std::make_unique<Attachment>();
    a->name = Text(o, "name");
    if (a->name.empty()) throw Fail("an attachment needs a name");
    // The name doubles as the atlas path unless a path is given, so several attachments can share
    // one region under different names.
    a->path = Text(o, "path", a->name);
    a->color = ColorOf(o, "color", Color{});
    const std::string type = Text(o, "type", "region");
    const AtlasRegion* region = nullptr;
    // Only these two kinds are drawn from a texture. Boxes and clips skip the lookup and keep
    // texture -1.
    if (type == "region" || type == "mesh") {
        region = atlas ? atlas->FindRegion(a->path) : nullptr;
        if (!region) throw Fail("region \"" + a->path + "\" is not in the atlas");
        a->texture = atlas->pages[size_t(region->page)].texture;
    }
    if (type == "region") {
        a->kind = AttachmentKind::Region;
        a->x = Number(o, "x", 0);
        a->y = Number(o, "y", 0);
        a->rotation = Number(o, "rotation", 0);
        std::vector<float> s = Numbers(o, "scale");
        // A list of any length other than two leaves the scale at 1, 1.
        if (s.size() == 2) a->scaleX = s[0], a->scaleY = s[1];
        std::vector<float> size = Numbers(o, "size");
        // Without a size the region's pixel size on the page is used.
        a->width = size.size() == 2 ? size[0] : float(region->width);
        a->height = size.size() == 2 ? size[1] : float(region->height);
        // Comes after placement, scale and size are set, since the corners are worked out from
        // them once, here.
        a->UpdateOffset();
        a->UpdateUVs(region->u, region->v, region->u2, region->v2);
    } else if (type == "mesh") {
        a->kind = AttachmentKind::Mesh;
        ReadVertices(o, *a);
        a->regionUVs = Numbers(o, "uvs");
        // Both sides count two floats a vertex. This holds for weighted meshes too, because the
        // length is that of the finished positions.
        if (int(a->regionUVs.size()) != a->worldVerticesLength) throw Fail("a mesh needs one uv pair a vertex");
        for (float t : Numbers(o, "triangles")) {
            // The length is twice the vertex count, so the index is doubled to compare. With 4
            // vertices the length is 8: index 3 gives 6 and passes, index 4 gives 8 and fails.
            if (t < 0 || int(t) * 2 >= a->worldVerticesLength) throw Fail("a mesh triangle names a missing vertex");
            a->triangles.push_back(uint16_t(t));
        }
        if (a->triangles.size() % 3) throw Fail("mesh triangles come in threes");
        a->UpdateUVs(region->u, region->v, region->u2, region->v2);
    } else if (type == "box" || type == "clip") {
        a->kind = type == "box" ? AttachmentKind::BoundingBox : AttachmentKind::Clipping;
        ReadVertices(o, *a);
        if (a->kind == AttachmentKind::Clipping) {
            const std::string end = Text(o, "end");
            // An end slot is optional and stays -1 when absent, but a name that matches no slot is
            // an error rather than being treated as absent.
            a->endSlot = end.empty() ? -1 : data.FindSlot(end);
            if (!end.empty() && a->endSlot < 0) throw Fail("clipping end slot \"" + end + "\" does not exist");
        }
    } else {
        throw Fail("unknown attachment type \"" + type + "\"");
    }
    // Walks the list as ReadVertices wrote it: a count, then that many bone indices. For 2, 0, 1
    // it reads n = 2 and checks 0 and 1. Placed after the branches, it covers meshes, boxes and
    // clips alike, and an unweighted attachment skips it.
    for (size_t i = 0; !a->bones.empty() && i < a->bones.size();) {
        const int n = a->bones[i++];
        for (int b = 0; b < n; ++b, ++i)
            if (a->bones[i] < 0 || size_t(a->bones[i]) >= data.bones.size())
                throw Fail("a weight names a missing bone");
    }
    return a;
}

// Fills times and stepped with one entry a key, and either values, names or events depending on
// the kind. Timeline::Sample finds a key's floats by multiplying its index by the width, so the
// arrays have to stay in step.
Timeline ReadTimeline(json_object* o, const SkeletonData& data)
{
    Timeline t;
    const std::string type = Text(o, "type");
    static const std::pair<const char*, TimelineKind> kKinds[] = {
        {"rotate", TimelineKind::Rotate}, {"translate", TimelineKind::Translate},   {"scale", TimelineKind::Scale},
        {"color", TimelineKind::Color},   {"attachment", TimelineKind::Attachment}, {"event", TimelineKind::Event}};
    bool known = false;
    for (auto [name, kind] : kKinds)
        if (type == name) t.kind = kind, known = true;
    if (!known) throw Fail("unknown timeline type \"" + type + "\"");
    // Colour and attachment keys act on slots; rotate, translate and scale act on bones. An event
    // timeline has no target and leaves the field at 0.
    const bool slotKind = t.kind == TimelineKind::Color || t.kind == TimelineKind::Attachment;
    if (t.kind != TimelineKind::Event) {
        const std::string target = Text(o, slotKind ? "slot" : "bone");
        t.target = slotKind ? data.FindSlot(target) : data.FindBone(target);
        if (t.target < 0) throw Fail(std::string(slotKind ? "slot" : "bone") + " \"" + target + "\" does not exist");
    }
    const int w = t.Width();
    float last = -1;
    for (json_object* k : Items(o, "keys")) {
        std::vector<json_object*> v = Items(k, nullptr);
        if (v.empty() || !IsNumber(v[0])) throw Fail("a key starts with its time");
        const float time = float(json_object_get_double(v[0]));
        // KeyAt searches by halves and needs sorted times. Equal times are accepted, and KeyAt
        // then picks the later key.
        if (time < last) throw Fail("keys are in time order");
        last = time;
        t.times.push_back(time);
        // Index of the first element after the key's own values, where the word "stepped" may
        // stand: 2 for rotate, 3 for translate and scale, 5 for colour.
        size_t at = 1;
        if (t.kind == TimelineKind::Attachment) {
            // Anything but text, including null or nothing at all, is stored as an empty name.
            t.names.push_back(v.size() > 1 && json_object_is_type(v[1], json_type_string) ? json_object_get_string(v[1])
                                                                                          : "");
            at = 2;
        } else if (t.kind == TimelineKind::Event) {
            if (v.size() < 2 || !json_object_is_type(v[1], json_type_string))
                throw Fail("an event key names its event");
            const EventData* e = data.FindEvent(json_object_get_string(v[1]));
            if (!e) throw Fail(std::string("event \"") + json_object_get_string(v[1]) + "\" does not exist");
            // Starts from the event's own values, which the optional object then replaces one by
            // one. The pointer stays valid because the skeleton data holds each event in its own
            // allocation.
            Event ev{e, time, e->intValue, e->floatValue, e->stringValue, e->hasString};
            if (v.size() > 2 && json_object_is_type(v[2], json_type_object)) {
                ev.intValue = int(Number(v[2], "int", float(ev.intValue)));
                ev.floatValue = Number(v[2], "float", ev.floatValue);
                // A null "string" counts as missing here and leaves the event's own text in place.
                if (Member(v[2], "string")) ev.stringValue = Text(v[2], "string"), ev.hasString = true;
            }
            t.events.push_back(ev);
            at = 2;
        } else {
            // A short key is refused, since one missing float would shift the values of later
            // keys. For translate, w is 2, so the key needs at least 3 elements with its time.
            if (v.size() < size_t(w) + 1) throw Fail("a " + type + " key holds " + std::to_string(w) + " values");
            for (int i = 0; i < w; ++i) {
                if (!IsNumber(v[size_t(i) + 1])) throw Fail("key values are numbers");
                t.values.push_back(float(json_object_get_double(v[size_t(i) + 1])));
            }
            at = size_t(w) + 1;
        }
        bool stepped = v.size() > at && json_object_is_type(v[at], json_type_string) &&
                       std::string(json_object_get_string(v[at])) == "stepped";
        t.stepped.push_back(stepped);
    }
    return t;
}

// No blend given means normal; an unknown word is an error instead of falling back.
BlendMode BlendOf(const std::string& s)
{
    if (s.empty() || s == "normal") return BlendMode::Normal;
    if (s == "additive") return BlendMode::Additive;
    if (s == "multiply") return BlendMode::Multiply;
    if (s == "screen") return BlendMode::Screen;
    throw Fail("unknown blend \"" + s + "\"");
}

// The order of the sections matters: slots look up bones, skins look up slots and bones, and
// timelines look up bones, slots and events. Moving a section ahead of one it refers to would make
// valid names fail. Their order inside the file is free, as each is fetched by key.
std::unique_ptr<SkeletonData> Read(json_object* root, const Atlas* atlas)
{
    if (!json_object_is_type(root, json_type_object)) throw Fail("a skeleton is a JSON object");
    auto data = std::make_unique<SkeletonData>();
    for (json_object* b : Items(root, "bones")) {
        BoneData d;
        d.name = Text(b, "name");
        // Names are the only way the rest of the file refers to a bone, so a repeated one would
        // leave the second out of reach.
        if (d.name.empty() || data->FindBone(d.name) >= 0) throw Fail("bones need names of their own");
        const std::string parent = Text(b, "parent");
        // The search covers only bones already stored, so a parent's index is lower than its
        // child's and a bone cannot be its own parent. One pass from the front therefore meets
        // parents first.
        d.parent = parent.empty() ? -1 : data->FindBone(parent);
        if (!parent.empty() && d.parent < 0) throw Fail("parent \"" + parent + "\" does not come before its child");
        // Together with the parent check this leaves exactly one root, at index 0. A first bone
        // that names a parent fails as well, because nothing comes before it.
        if (parent.empty() && !data->bones.empty()) throw Fail("only the first bone has no parent");
        d.length = Number(b, "length", 0);
        d.x = Number(b, "x", 0);
        d.y = Number(b, "y", 0);
        d.rotation = Number(b, "rotation", 0);
        std::vector<float> s = Numbers(b, "scale");
        if (s.size() == 2) d.scaleX = s[0], d.scaleY = s[1];
        data->bones.push_back(d);
    }
    if (data->bones.empty()) throw Fail("a skeleton needs a bone");
    for (json_object* s : Items(root, "slots")) {
        SlotData d;
        d.name = Text(s, "name");
        if (d.name.empty() || data->FindSlot(d.name) >= 0) throw Fail("slots need names of their own");
        const std::string bone = Text(s, "bone");
        d.bone = data->FindBone(bone);
        if (d.bone < 0) throw Fail("slot \"" + d.name + "\" names missing bone \"" + bone + "\"");
        d.attachmentName = Text(s, "attachment");
        d.color = ColorOf(s, "color", Color{});
        // The flag records that the member was given, so an explicit black dark colour differs
        // from having none.
        if (Member(s, "dark")) d.hasDark = true, d.dark = ColorOf(s, "dark", Color{0, 0, 0, 1});
        d.blend = BlendOf(Text(s, "blend"));
        data->slots.push_back(d);
    }
    for (json_object* e : Items(root, "events")) {
        auto d = std::make_unique<EventData>();
        d->name = Text(e, "name");
        if (d->name.empty()) throw Fail("an event needs a name");
        d->intValue = int(Number(e, "int", 0));
        d->floatValue = Number(e, "float", 0);
        // Keeps an empty string apart from no string at all, which stringValue alone could not
        // show.
        d->hasString = Member(e, "string") != nullptr;
        d->stringValue = Text(e, "string");
        data->events.push_back(std::move(d));
    }
    for (json_object* s : Items(root, "skins")) {
        auto skin = std::make_unique<Skin>();
        skin->name = Text(s, "name", "default");
        for (json_object* a : Items(s, "attachments")) {
            const std::string slot = Text(a, "slot");
            const int index = data->FindSlot(slot);
            if (index < 0) throw Fail("an attachment names missing slot \"" + slot + "\"");
            std::unique_ptr<Attachment> att = ReadAttachment(a, *data, atlas);
            // Copied before the attachment is moved into the map, because the key still needs the
            // name afterwards. A second attachment with the same slot and name in a skin replaces
            // the first.
            std::string name = att->name;
            skin->attachments[{index, name}] = std::move(att);
        }
        data->skins.push_back(std::move(skin));
    }
    if (!data->skins.empty()) {
        // A plain pointer into the skins list, which owns the object. It is chosen once all skins
        // are read, and stays null when there are none.
        data->defaultSkin = data->FindSkin("default");
        if (!data->defaultSkin) data->defaultSkin = data->skins.front().get();
    }
    for (json_object* a : Items(root, "animations")) {
        auto anim = std::make_unique<Animation>();
        anim->name = Text(a, "name");
        if (anim->name.empty()) throw Fail("an animation needs a name");
        float end = 0;
        for (json_object* t : Items(a, "timelines")) {
            anim->timelines.push_back(ReadTimeline(t, *data));
            // Keys are in time order, so the last one is the timeline's end. Timelines ending at
            // 1.5 and 2 give 2, and empty ones add nothing.
            if (!anim->timelines.back().times.empty()) end = std::max(end, anim->timelines.back().times.back());
        }
        // A duration in the file wins over the computed end, whether longer or shorter; with
        // neither keys nor a duration it is 0.
        anim->duration = Number(a, "duration", end);
        if (anim->duration < 0) throw Fail("an animation's duration is not negative");
        data->animations.push_back(std::move(anim));
    }
    return data;
}

}  // namespace

// Parses the text, builds the data and releases the JSON tree on every path it handles. The result
// keeps nothing from the tree, as names and numbers are copied while reading.
std::unique_ptr<SkeletonData> ReadSkeletonJson(const char* text, size_t length, const Atlas* atlas, std::string* error)
{
    json_tokener* tok = json_tokener_new();
    // json-c takes the length as an int, so it is capped at the largest int value.
    json_object* root = json_tokener_parse_ex(tok, text, int(std::min<size_t>(length, 0x7FFFFFFF)));
    const json_tokener_error e = json_tokener_get_error(tok);
    // A value that ended before the text did is complete; text after it is not ours.
    if (!root || (e != json_tokener_success && e != json_tokener_continue)) {
        if (error) *error = std::string("skeleton JSON: ") + json_tokener_error_desc(e);
        // Releasing a null root does nothing, so this serves both a failed parse and a root that
        // came with an error.
        json_object_put(root);
        json_tokener_free(tok);
        return nullptr;
    }
    // The root holds its own reference, so the tokener can go before the tree is read.
    json_tokener_free(tok);
    std::unique_ptr<SkeletonData> data;
    try {
        data = Read(root, atlas);
    } catch (const Fail& f) {
        // When a reader throws, the assignment never happens and data stays null, which is what
        // the caller receives. The half-built skeleton has already been freed on the way out.
        if (error) *error = f.what();
    }
    json_object_put(root);
    return data;
}

}  // namespace skel
