// The names the compiled game uses by index, as a C++ header generated beside its tables: the
// game's code names every built-in, variable, object, script and asset through it and never by a
// number typed by hand.
#include <json-c/json.h>

#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>

#include "runner/core/instance_field_names.h"
#include "tools/gamedata/manifest.h"

namespace gamedata {

namespace {

bool IsIdentifier(const std::string& s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

bool IsKeyword(const std::string& s)
{
    static const std::set<std::string> k = {
        "alignas",       "alignof",     "and",        "and_eq",   "asm",       "auto",
        "bitand",        "bitor",       "bool",       "break",    "case",      "catch",
        "char",          "class",       "compl",      "concept",  "const",     "consteval",
        "constexpr",     "constinit",   "const_cast", "continue", "co_await",  "co_return",
        "co_yield",      "decltype",    "default",    "delete",   "do",        "double",
        "dynamic_cast",  "else",        "enum",       "explicit", "export",    "extern",
        "false",         "float",       "for",        "friend",   "goto",      "if",
        "inline",        "int",         "long",       "mutable",  "namespace", "new",
        "noexcept",      "not",         "not_eq",     "nullptr",  "operator",  "or",
        "or_eq",         "private",     "protected",  "public",   "register",  "reinterpret_cast",
        "requires",      "return",      "short",      "signed",   "sizeof",    "static",
        "static_assert", "static_cast", "struct",     "switch",   "template",  "this",
        "thread_local",  "throw",       "true",       "try",      "typedef",   "typeid",
        "typename",      "union",       "unsigned",   "using",    "virtual",   "void",
        "volatile",      "wchar_t",     "while",      "xor",      "xor_eq",    "names",
        "count"};
    return k.count(s) != 0;
}

// The C++ spelling of a name: the runner's own marks (the "@@" of "@@NewKVLArray@@") dropped, any
// other character no C++ name may hold made '_', and a trailing '_' on a keyword, on the two
// names the header defines itself ("count", "names") and on a name that starts with a digit.
std::string Spelling(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '@') continue;
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
    }
    if (out.empty()) return out;
    if (std::isdigit(static_cast<unsigned char>(out[0]))) out = "n" + out;
    if (IsKeyword(out)) out += '_';
    return out;
}

// One namespace: an enum of the present names at their indices (named `enumName` when given), the
// names by index (null for an empty slot) and the count.
// The tables and their look-ups are each source's own (internal linkage), never inline: a test game
// may link the game's objects, built with this header, beside sources built with a variant of it
// that numbers more names, and the linker would keep one of two inline tables of one name for both,
// so that a name past the game's own read past the end of the game's table.
void Emit(std::ostringstream& o, const char* ns, const char* what, const std::vector<std::string>& names,
          const char* enumName = nullptr)
{
    std::set<std::string> seen;
    o << "// " << what << ", by index.\nnamespace " << ns << " {\nenum " << (enumName ? enumName : "")
      << (enumName ? " " : "") << ": int {\n";
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) continue;
        const std::string n = Spelling(names[i]);
        if (!IsIdentifier(n))
            throw std::runtime_error(std::string(what) + " name \"" + names[i] + "\" has no C++ spelling");
        // A second entry of the same name keeps the first index (as the runner's lookup does).
        if (!seen.insert(n).second) continue;
        o << "    " << n << " = " << i << ",\n";
    }
    o << "};\nconstexpr int count = " << names.size() << ";\nconstexpr const char* names[] = {";
    for (const std::string& n : names) {
        if (n.empty()) {
            o << "nullptr, ";
            continue;
        }
        o << "\"";
        for (char c : n) {
            if (c == '"' || c == '\\') o << '\\';
            o << c;
        }
        o << "\", ";
    }
    if (names.empty()) o << "nullptr";
    o << "};\n";
    if (!enumName) o << "}  // namespace " << ns << "\n\n";
}

// The position of name in the runner's list of the instance's float fields, or -1.
int InstanceField(const std::string& name)
{
    for (int f = 0; f < INSTANCE_FIELD_COUNT; ++f)
        if (name == kInstanceFieldNames[f]) return f;
    return -1;
}

// The rest of the variables' namespace: the id each variable's record holds before load. The game's
// own (100000 and up) keep theirs through the load, so compiled code may use them as constants;
// -1 is a name the runner resolves at load. The helper layer finds IdBeforeLoad by the type of the
// enumerator it is given.
void EmitVariableIds(std::ostringstream& o, const std::vector<ManifestVariable>& variables)
{
    if (!variables.empty()) {
        o << "constexpr int ids[] = {";
        for (const ManifestVariable& v : variables) o << v.id << ", ";
        o << "};\nstatic constexpr int IdBeforeLoad(Name v) { return ids[v]; }\n";
        // A name the runner resolves that is one of the instance's float fields: its position in
        // the runner's list of them, so that compiled code reaches the field where it names it.
        o << "constexpr int fields[] = {";
        for (const ManifestVariable& v : variables) o << (v.id < 0 ? InstanceField(v.name) : -1) << ", ";
        o << "};\nstatic constexpr int FieldBeforeLoad(Name v) { return fields[v]; }\n";
    }
    o << "}  // namespace var\n\n";
}

json_object* Member(json_object* o, const char* key)
{
    json_object* v = nullptr;
    return o && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// The "name" of each entry of chunk `tag`'s list `list`, "" for a null entry.
std::vector<std::string> ChunkNames(json_object* chunks, const char* tag, const char* list)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < json_object_array_length(chunks); ++i) {
        json_object* c = json_object_array_get_idx(chunks, i);
        json_object* t = Member(c, "tag");
        if (!t || !json_object_is_type(t, json_type_string) || std::string(json_object_get_string(t)) != tag) continue;
        json_object* entries = Member(c, list);
        for (size_t k = 0;
             entries && json_object_is_type(entries, json_type_array) && k < json_object_array_length(entries); ++k) {
            json_object* e = json_object_array_get_idx(entries, k);
            json_object* n = Member(e, "name");
            names.push_back(n && json_object_is_type(n, json_type_string) ? json_object_get_string(n) : "");
        }
    }
    return names;
}

}  // namespace

std::string EmitIdsHeader(const Manifest& m)
{
    json_object* chunks = json_tokener_parse(m.chunksJson.c_str());
    if (!chunks) throw std::runtime_error("manifest chunks are not JSON");
    std::ostringstream o;
    o << "#pragma once\n// Generated by the gamedata tool from the game's manifest; edit the manifest instead.\n"
      << "// Built-ins and variables are positions in the compiled game's tables (g_Funcs, g_Vars), resolved\n"
      << "// to the runner's own numbers at load; the others are the indices of the game data file.\n\n";
    try {
        Emit(o, "fn", "Built-ins the compiled code calls", m.builtins);
        std::vector<std::string> vars;
        for (const ManifestVariable& v : m.variables) vars.push_back(v.name);
        Emit(o, "var", "Variables", vars, "Name");
        EmitVariableIds(o, m.variables);
        Emit(o, "obj", "Objects", ChunkNames(chunks, "OBJT", "objects"));
        Emit(o, "scr", "Scripts", ChunkNames(chunks, "SCPT", "scripts"));
        Emit(o, "room", "Rooms", ChunkNames(chunks, "ROOM", "rooms"));
        Emit(o, "spr", "Sprites", ChunkNames(chunks, "SPRT", "sprites"));
        Emit(o, "font", "Fonts", ChunkNames(chunks, "FONT", "fonts"));
        Emit(o, "shader", "Shaders", ChunkNames(chunks, "SHDR", "shaders"));
    } catch (...) {
        json_object_put(chunks);
        throw;
    }
    json_object_put(chunks);
    return o.str();
}

}  // namespace gamedata
