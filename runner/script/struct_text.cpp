// The text of a struct: "{ name : value, ... }" over the variable map's cells. Statics carry it
// as "toString", and with them every struct a constructor builds.
#include <vector>

#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/memory.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/core/variable_names.h"
#include "runner/script/js_hooks.h"

namespace {

struct BuilderGuard {
    VXStrBuilder b{};
    ~BuilderGuard() { VXFree(b.m_buffer); }
};

// Strings inside a struct print in double quotes, and the struct counts as being written, also
// when a script calls this "toString" itself rather than through the value text.
struct WritingGuard {
    VXObjectBase* added = nullptr;
    explicit WritingGuard(VXObjectBase* obj)
    {
        ++g_incQuotesSTRING_RValue;
        // The value text empties the visited set when it starts at depth 0; counting this call
        // as a level keeps the struct in the set while its cells are printed.
        ++g_stringCountStackPointer;
        if (obj != nullptr && !STRING_HasBeenVisited(obj)) {
            STRING_AddVisited(obj);
            added = obj;
        }
    }
    ~WritingGuard()
    {
        if (added != nullptr) STRING_RemoveVisited(added);
        --g_stringCountStackPointer;
        --g_incQuotesSTRING_RValue;
    }
    WritingGuard(const WritingGuard&) = delete;
    WritingGuard& operator=(const WritingGuard&) = delete;
};

struct Owned {
    RValue v = MakeUndefined();
    ~Owned() { FREE_RValue(&v); }
};

}  // namespace

void F_KVL_Object_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = reinterpret_cast<VXObjectBase*>(self);
    BuilderGuard text;
    WritingGuard writing(obj);
    text.b << "{ ";
    if (obj != nullptr && obj->m_valueMap != nullptr) {
        // The cells are gathered first: a getter run for a value may change the map, and the
        // cells themselves keep their addresses.
        struct Cell {
            int id;
            RValue* value;
        };
        std::vector<Cell> cells;
        obj->m_valueMap->ForEach([&](int id, RValue*& v) {
            if (v != nullptr && KIND_RValue(v) != VALUE_UNSET) cells.push_back({id, v});
        });
        bool first = true;
        for (const Cell& c : cells) {
            if (!first) text.b << ", ";
            first = false;
            text.b << Code_Variable_Find_Name(nullptr, 0, c.id);
            text.b << " : ";
            if (KIND_RValue(c.value) == VALUE_UNDEFINED) {
                text.b << "undefined";
                continue;
            }
            if (KIND_RValue(c.value) == VALUE_OBJECT && c.value->pObj && STRING_HasBeenVisited(c.value->pObj)) {
                text.b << "\"Warning: recursive struct found\"";
                continue;
            }
            Owned value;
            GET_RValue(&value.v, c.value, obj, ARRAY_INDEX_NO_INDEX, false, false);
            VXTextBuffer part;
            part.append(&value.v);
            text.b << part.c_str();
        }
    }
    text.b << " }";
    FREE_RValue(&result);
    VXCreateString(&result, text.b.c_str());
}
