/*
 * Folds the piece files that a manifest root names into the root's own JSON tree, which then reads
 * as one plain manifest. MergeManifestPieces loads the pieces first, gathers names, scripts and
 * objects with the root's ahead of the pieces', and then hangs the finished arrays in the root.
 * The small helpers throw on malformed input, and the merge turns that into false with a message.
 * JSON values are reference counted: the helpers hand out borrowed pointers, except ReadPiece,
 * whose result the caller must release.
 */
#include "tools/gamedata/manifest_pieces.h"

#include <json-c/json.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace gamedata {

namespace {

// Must be called inside the merge's try block, whose handler releases the JSON values held so far.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// A key holding JSON null gives the same result as a missing key, because json-c represents null
// as a null pointer.
json_object* Member(json_object* o, const char* key)
{
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// A missing key yields an empty list, so optional arrays need no check by the caller; a value of
// another type is an error. The pointers stay owned by the array, and a null element comes back as
// a null pointer.
std::vector<json_object*> Items(json_object* o, const char* key, const std::string& where)
{
    std::vector<json_object*> items;
    json_object* v = Member(o, key);
    if (!v) return items;
    if (!json_object_is_type(v, json_type_array)) Fail(where + ": \"" + key + "\" must be an array");
    for (size_t i = 0; i < json_object_array_length(v); ++i) items.push_back(json_object_array_get_idx(v, i));
    return items;
}

// The type check matters because json_object_get_string would turn a number or an object into text
// instead of refusing it.
std::string TextOf(json_object* v, const std::string& what)
{
    if (!v || !json_object_is_type(v, json_type_string)) Fail(what + " must be a string");
    return json_object_get_string(v);
}

// A variable entry's name: a plain string or {"name": ...}.
std::string VariableName(json_object* v, const std::string& where)
{
    if (json_object_is_type(v, json_type_string)) return json_object_get_string(v);
    return TextOf(Member(v, "name"), where + ": a variable's \"name\"");
}

// The returned object carries one reference, which passes to the caller. The wrong-type path has
// to drop it before throwing, since nobody else knows of it yet.
json_object* ReadPiece(const std::string& path)
{
    std::ifstream in(path);
    if (!in) Fail("cannot read the piece " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    json_tokener_error jerr = json_tokener_success;
    json_object* o = json_tokener_parse_verbose(ss.str().c_str(), &jerr);
    if (!o) Fail(path + " is not JSON: " + json_tokener_error_desc(jerr));
    if (!json_object_is_type(o, json_type_object)) {
        json_object_put(o);
        Fail(path + " must be a JSON object");
    }
    return o;
}

// Returns the first chunk with the tag, still owned by the root, or null when there is none.
json_object* ChunkOf(json_object* root, const char* tag)
{
    for (json_object* c : Items(root, "chunks", "the manifest")) {
        json_object* t = Member(c, "tag");
        if (t && json_object_is_type(t, json_type_string) && std::string(json_object_get_string(t)) == tag) return c;
    }
    return nullptr;
}

// An ordered list of names, each kept once.
struct NameList {
    std::vector<std::string> order;
    std::set<std::string> seen;
    void Add(const std::string& n)
    {
        if (seen.insert(n).second) order.push_back(n);
    }
};

}  // namespace

bool MergeManifestPieces(json_object* root, const std::string& folder, std::string& error)
{
    json_object* pieceList = Member(root, "pieces");
    if (!pieceList) return true;
    std::vector<json_object*> pieces;
    // Every array made here, held once more by the merge until it ends: whether the root took it
    // or an error stopped the merge first, the merge's own count goes at the end.
    std::vector<json_object*> made;
    auto make = [&made] {
        json_object* a = json_object_new_array();
        made.push_back(a);
        return a;
    };
    // json_object_object_add takes over the reference it is passed, so the root needs one of its
    // own. Without this extra count, the release at the end would free arrays the root still
    // points to.
    auto give = [](json_object* a) { return json_object_get(a); };
    try {
        for (json_object* p : Items(root, "pieces", "the manifest")) {
            std::string file = TextOf(p, "a piece's path");
            pieces.push_back(ReadPiece(file[0] == '/' ? file : folder + "/" + file));
        }
        std::vector<std::string> pieceNames;
        // Reading these strings without a check is fine only because the loop above has already
        // put every path through TextOf. Index i here matches index i in pieces.
        for (json_object* p : Items(root, "pieces", "the manifest")) pieceNames.push_back(json_object_get_string(p));

        // Built-ins and variables: the root's, then each piece's; a name once, where it first came.
        json_object* builtins = make();
        json_object* variables = make();
        NameList builtinNames, variableNames;
        auto takeNames = [&](json_object* from, const std::string& where) {
            for (json_object* b : Items(from, "builtins", where)) {
                std::string n = TextOf(b, where + ": a built-in name");
                if (!builtinNames.seen.count(n)) json_object_array_add(builtins, json_object_new_string(n.c_str()));
                builtinNames.Add(n);
            }
            for (json_object* v : Items(from, "variables", where)) {
                std::string n = VariableName(v, where);
                // The whole entry is shared, not just its name, so an "id" given with it survives.
                // When a name repeats, the first entry's form wins: "x" in the root hides {"name":
                // "x", "id": -1} in a piece.
                if (!variableNames.seen.count(n)) json_object_array_add(variables, json_object_get(v));
                variableNames.Add(n);
            }
        };
        takeNames(root, "the manifest");
        for (size_t i = 0; i < pieces.size(); ++i) takeNames(pieces[i], pieceNames[i]);

        // Scripts, top-level code and objects of the pieces.
        json_object* scripts = make();
        json_object* globals = make();
        std::map<int64_t, json_object*> objects;
        NameList scriptFns, otherFns, globalFns;
        json_object* scpt = ChunkOf(root, "SCPT");
        // Null slots are copied along so that the root's scripts keep their positions; they only
        // add no function name. The pieces' scripts follow after them.
        for (json_object* s : scpt ? Items(scpt, "scripts", "SCPT") : std::vector<json_object*>{}) {
            if (s && !json_object_is_type(s, json_type_null))
                scriptFns.Add(TextOf(Member(s, "function"), "SCPT: a function"));
            json_object_array_add(scripts, json_object_get(s));
        }
        for (json_object* f : Items(root, "functions", "the manifest")) otherFns.Add(TextOf(f, "a function name"));
        for (size_t i = 0; i < pieces.size(); ++i) {
            const std::string& where = pieceNames[i];
            for (json_object* s : Items(pieces[i], "scripts", where)) {
                std::string fn = TextOf(Member(s, "function"), where + ": a script's \"function\"");
                // Called only for its check; the name itself travels inside the script entry.
                TextOf(Member(s, "name"), where + ": a script's \"name\"");
                // Unlike a repeated built-in, this is an error. A repeat would add a script slot
                // but no function: with a, b, a, c the last script would sit in slot 3 while its
                // function had code index 2.
                if (scriptFns.seen.count(fn)) Fail(where + ": the script function " + fn + " is listed twice");
                scriptFns.Add(fn);
                json_object_array_add(scripts, json_object_get(s));
            }
            for (json_object* g : Items(pieces[i], "global_scripts", where)) {
                std::string fn = TextOf(g, where + ": a top-level code function");
                if (!globalFns.seen.count(fn)) json_object_array_add(globals, json_object_new_string(fn.c_str()));
                globalFns.Add(fn);
            }
            for (json_object* f : Items(pieces[i], "functions", where)) otherFns.Add(TextOf(f, where + ": a function"));
            for (json_object* o : Items(pieces[i], "objects", where)) {
                json_object* idx = Member(o, "index");
                if (!idx || !json_object_is_type(idx, json_type_int) || json_object_get_int64(idx) < 0)
                    Fail(where + ": an object needs an \"index\" of 0 or more");
                int64_t at = json_object_get_int64(idx);
                if (objects.count(at)) Fail(where + ": object index " + std::to_string(at) + " is given twice");
                // A borrowed pointer, so the pieces must stay alive until the table below has
                // taken its own references.
                objects[at] = o;
            }
        }

        // The object table: the root's own objects, then the pieces' at their indices.
        json_object* objt = ChunkOf(root, "OBJT");
        if (!objects.empty() && !objt) Fail("the pieces name objects but the manifest has no OBJT chunk");
        json_object* table = make();
        std::vector<json_object*> rootObjects = objt ? Items(objt, "objects", "OBJT") : std::vector<json_object*>{};
        size_t count = rootObjects.size();
        // The map is ordered, so its last key is the highest index. With 3 root objects and a
        // piece object at index 5 the table gets max(3, 6) = 6 slots, and slots 3 and 4 stay null.
        if (!objects.empty()) count = std::max<size_t>(count, size_t(objects.rbegin()->first) + 1);
        NameList eventFns;
        for (size_t i = 0; i < count; ++i) {
            json_object* o = i < rootObjects.size() ? rootObjects[i] : nullptr;
            // A piece may fill a slot the root leaves null or does not reach, but not one the root
            // has filled.
            if (auto it = objects.find(int64_t(i)); it != objects.end()) {
                if (o && !json_object_is_type(o, json_type_null))
                    Fail("object index " + std::to_string(i) + " is given by the manifest and by a piece");
                o = json_object_get(it->second);
                // The position in the table now carries the index.
                json_object_object_del(o, "index");
            } else {
                o = json_object_get(o);
            }
            if (o)
                for (json_object* e : Items(o, "events", "an object"))
                    if (json_object* f = Member(e, "function")) eventFns.Add(TextOf(f, "an event's function"));
            // Null is appended too, otherwise every later object would move down to a wrong index.
            json_object_array_add(table, o);
        }
        // Replacing "objects" releases the old array, yet the root's objects live on because the
        // table holds its own reference to each.
        if (objt) json_object_object_add(objt, "objects", give(table));

        if (scpt) json_object_object_add(scpt, "scripts", give(scripts));
        else if (json_object_array_length(scripts)) Fail("the pieces name scripts but the manifest has no SCPT chunk");
        json_object* glob = ChunkOf(root, "GLOB");
        if (glob && !Member(glob, "functions")) json_object_object_add(glob, "functions", give(globals));
        else if (!glob && json_object_array_length(globals))
            Fail("the pieces name top-level code but the manifest has no GLOB chunk");

        // Every compiled function once, the scripts' first and in script order.
        NameList all;
        // The order here fixes the code indices. With script function a and root functions r, a
        // the result is a, r: the later mention of a neither moves nor repeats it.
        for (const std::string& f : scriptFns.order) all.Add(f);
        for (NameList* l : {&otherFns, &globalFns, &eventFns})
            for (const std::string& f : l->order) all.Add(f);
        json_object* functions = make();
        for (const std::string& f : all.order) json_object_array_add(functions, json_object_new_string(f.c_str()));
        json_object_object_add(root, "functions", give(functions));
        json_object_object_add(root, "builtins", give(builtins));
        json_object_object_add(root, "variables", give(variables));
        // With the key gone, a second merge of the same root returns at once and changes nothing.
        json_object_object_del(root, "pieces");
    } catch (const std::exception& e) {
        error = e.what();
        for (json_object* a : made) json_object_put(a);
        for (json_object* p : pieces) json_object_put(p);
        return false;
    }
    // Drops the merge's own counts. Arrays, objects and variables that the root took live on
    // through theirs; an array it did not take, such as the object table without an OBJT chunk, is
    // freed here.
    for (json_object* a : made) json_object_put(a);
    for (json_object* p : pieces) json_object_put(p);
    return true;
}

}  // namespace gamedata
