// The art pass of the build: reads the sprite slots of a manifest, draws every frame that names a
// file under "art/" with the drawing of its sprite's name, and lays all sprites, placeholders
// included, on one contact sheet with their indices for people to look at.
#include <json-c/json.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/gameart/art.h"

namespace gameart {

namespace {

// `drawn` also decides where the file is found: under the output folder when this tool draws it,
// otherwise under the manifest's folder.
struct Frame {
    std::string file;  // as the manifest names it
    bool drawn = false;
};

// `index` is the position in the manifest's sprite array, which can differ from the position in
// the vector of slots.
struct Slot {
    int index = 0;
    std::string name;
    int width = 0, height = 0;
    std::vector<Frame> frames;
};

// Accepts a null object, so lookups can be chained without checks. The result is borrowed from the
// tree and must not be used after the root is released.
json_object* Member(json_object* o, const char* key)
{
    json_object* v = nullptr;
    return o && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

bool ReadSlots(const std::string& manifest, std::vector<Slot>* out, std::string* error)
{
    json_object* root = json_object_from_file(manifest.c_str());
    // The comma operator stores the message and then returns false; the other failures in this
    // file use the same form.
    if (!root) return *error = "cannot read " + manifest + " as JSON", false;
    json_object* chunks = Member(root, "chunks");
    json_object* sprites = nullptr;
    // The loop does not stop at a match, so the last SPRT chunk counts. Without one, `sprites`
    // stays null, the next loop is skipped and the manifest is reported as having no sprites.
    for (size_t i = 0; chunks && i < json_object_array_length(chunks); ++i) {
        json_object* c = json_object_array_get_idx(chunks, i);
        json_object* tag = Member(c, "tag");
        if (tag && !std::strcmp(json_object_get_string(tag), "SPRT")) sprites = Member(c, "sprites");
    }
    for (size_t i = 0; sprites && i < json_object_array_length(sprites); ++i) {
        json_object* s = json_object_array_get_idx(sprites, i);
        Slot slot;
        slot.index = int(i);
        // A null entry is skipped but still uses up its index: a sprite, a null and a sprite get
        // the indices 0 and 2.
        if (!s || json_object_is_type(s, json_type_null)) continue;
        json_object* name = Member(s, "name");
        slot.name = name ? json_object_get_string(name) : "";
        slot.width = Member(s, "width") ? json_object_get_int(Member(s, "width")) : 0;
        slot.height = Member(s, "height") ? json_object_get_int(Member(s, "height")) : 0;
        json_object* frames = Member(s, "frames");
        for (size_t k = 0; frames && k < json_object_array_length(frames); ++k) {
            Frame f;
            f.file = json_object_get_string(json_object_array_get_idx(frames, k));
            // Tests for a prefix only: "art/a.png" matches, "data/art/a.png" does not.
            f.drawn = f.file.rfind("art/", 0) == 0;
            slot.frames.push_back(f);
        }
        // The first frame decides for the whole sprite. Placeholders may leave out their size,
        // since the contact sheet measures their image files.
        bool drawn = !slot.frames.empty() && slot.frames[0].drawn;
        if (drawn && (slot.width <= 0 || slot.height <= 0 || slot.width > 1024 || slot.height > 1024)) {
            json_object_put(root);
            return *error = "sprite \"" + slot.name + "\" needs a \"width\" and \"height\" of 1 to 1024", false;
        }
        out->push_back(std::move(slot));
    }
    // Names and paths have been copied into strings by now, so the slots do not depend on the
    // tree.
    json_object_put(root);
    if (out->empty()) return *error = manifest + " has no sprites", false;
    return true;
}

// Names must match exactly, and the first of two equal entries wins. Null makes Main fail for a
// sprite that needs a drawing.
const Drawing* Find(const Drawing* drawings, size_t count, const std::string& name)
{
    for (size_t i = 0; i < count; ++i)
        if (name == drawings[i].sprite) return &drawings[i];
    return nullptr;
}

bool DrawSlot(const Slot& s, const Drawing& d, const std::string& out, std::string* error)
{
    for (size_t k = 0; k < s.frames.size(); ++k) {
        // Each frame gets a new surface, which cairo clears to transparent, so nothing carries
        // over from the frame before.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.width, s.height);
        cairo_t* cr = cairo_create(surface);
        d.draw(cr, s.name.c_str(), int(k), s.width, s.height);
        cairo_destroy(cr);
        std::string path = out + "/" + s.frames[k].file;
        cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (st != CAIRO_STATUS_SUCCESS) return *error = "cannot write " + path, false;
    }
    return true;
}

// Every frame at twice its size, nearest-neighbour, on a checker board, with "index name" above.
bool ContactSheet(const std::vector<Slot>& slots, const std::string& manifestFolder, const std::string& out,
                  const std::string& path, std::string* error)
{
    // Works in two passes, because the sheet's height is known only after all slots have been
    // placed.
    const int sheetWidth = 1280, pad = 6, label = 14, scale = 2;
    struct Placed {
        const Slot* slot;
        int x, y, w, h;
    };
    std::vector<Placed> placed;
    int x = pad, y = pad, rowHeight = 0;
    for (const Slot& s : slots) {
        int fw = 0, fh = 0;
        cairo_surface_t* probe = nullptr;
        if (!s.frames.empty()) {
            std::string file = (s.frames[0].drawn ? out : manifestFolder) + "/" + s.frames[0].file;
            // Only the first frame is measured; the others are taken to be as large. For a file
            // that cannot be read cairo returns an error surface of size 0, and the failure is
            // reported when the second pass loads it.
            probe = cairo_image_surface_create_from_png(file.c_str());
            fw = cairo_image_surface_get_width(probe), fh = cairo_image_surface_get_height(probe);
            cairo_surface_destroy(probe);
        }
        int n = int(s.frames.size());
        // The minimum of 160 leaves room for the label. Three frames of 32 x 32 take 3 * (64 + 2)
        // = 198 across and 14 + 64 + 2 = 80 down.
        int w = std::max(160, n * (fw * scale + 2)), h = label + fh * scale + 2;
        if (w > sheetWidth - 2 * pad) w = sheetWidth - 2 * pad;
        // The commas make all three assignments depend on the condition: a slot that would cross
        // the right margin starts a new row below the tallest slot of this one.
        if (x + w > sheetWidth - pad) x = pad, y += rowHeight + pad, rowHeight = 0;
        // Keeps a pointer into `slots`, which therefore must not change until the sheet is drawn.
        placed.push_back({&s, x, y, w, h});
        x += w + pad;
        rowHeight = std::max(rowHeight, h);
    }
    const int sheetHeight = y + rowHeight + pad;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheetWidth, sheetHeight);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.22);
    cairo_paint(cr);
    for (const Placed& p : placed) {
        Grey(cr, 0.85);
        TextAt(cr, std::to_string(p.slot->index) + " " + p.slot->name, p.x, p.y + 10, 10, false);
        int fx = p.x;
        for (const Frame& f : p.slot->frames) {
            std::string file = (f.drawn ? out : manifestFolder) + "/" + f.file;
            cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
            if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(img);
                cairo_destroy(cr);
                cairo_surface_destroy(sheet);
                return *error = "cannot read " + file, false;
            }
            const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
            if (fx + w * scale > p.x + p.w) break;  // a strip wider than the sheet shows its first frames
            // The board has cells of 4 pixels, cut off at the frame's edge: a frame 5 pixels wide
            // covers 10, in cells of 4, 4 and 2.
            for (int cy = 0; cy < h * scale; cy += 4)
                for (int cx = 0; cx < w * scale; cx += 4) {
                    Grey(cr, ((cx / 4 + cy / 4) % 2) ? 0.30 : 0.38);
                    cairo_rectangle(cr, fx + cx, p.y + label + cy, std::min(4, w * scale - cx),
                                    std::min(4, h * scale - cy));
                    cairo_fill(cr);
                }
            // Save and restore keep the translation and scale from adding up from frame to frame.
            cairo_save(cr);
            cairo_translate(cr, fx, p.y + label);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, img, 0, 0);
            // The filter belongs to the source pattern, so it has to be set after the source, and
            // again for each image.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(img);
            fx += w * scale + 2;
        }
    }
    cairo_destroy(cr);
    cairo_status_t st = cairo_surface_write_to_png(sheet, path.c_str());
    cairo_surface_destroy(sheet);
    if (st != CAIRO_STATUS_SUCCESS) return *error = "cannot write " + path, false;
    return true;
}

}  // namespace

int Main(int argc, char** argv, const Drawing* drawings, size_t count)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MANIFEST OUT_FOLDER CONTACT_SHEET.png\n", argv[0]);
        return 2;
    }
    const std::string manifest = argv[1], out = argv[2], sheet = argv[3];
    // Frames that are not drawn are named relative to the manifest: "a/b.json" gives the folder
    // "a", and a bare file name gives ".".
    size_t slash = manifest.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : manifest.substr(0, slash);
    std::vector<Slot> slots;
    std::string error;
    if (!ReadSlots(manifest, &slots, &error)) {
        std::fprintf(stderr, "game_art: %s\n", error.c_str());
        return 1;
    }
    // The results are ignored because the folders may exist from an earlier build. Only the last
    // level of the path is created, so its parent must exist.
    mkdir(out.c_str(), 0755);
    mkdir((out + "/art").c_str(), 0755);
    for (const Slot& s : slots) {
        // Sprites whose first frame is a placeholder need no drawing, but they still appear on the
        // contact sheet.
        if (s.frames.empty() || !s.frames[0].drawn) continue;
        const Drawing* d = Find(drawings, count, s.name);
        if (!d) {
            std::fprintf(stderr, "game_art: sprite \"%s\" has art frames but no drawing\n", s.name.c_str());
            return 1;
        }
        if (!DrawSlot(s, *d, out, &error)) {
            std::fprintf(stderr, "game_art: %s\n", error.c_str());
            return 1;
        }
    }
    // Runs last because it reads the drawn frames back from the PNG files just written.
    if (!ContactSheet(slots, folder, out, sheet, &error)) {
        std::fprintf(stderr, "game_art: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace gameart
