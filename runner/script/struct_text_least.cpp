// The struct text in its least form: "{ name : value, ... }" over the variable map's cells, with
// the value text of the conversions (strings quoted, nested structs through their own
// "toString"). The object-model built-ins for the interpreter replace it.
#include <string>
#include <vector>

#include "runner/core/array.h"
#include "runner/core/conversions.h"
#include "runner/core/object_base.h"
#include "runner/core/strings.h"
#include "runner/core/variable_names.h"
#include "runner/script/js_hooks.h"

void F_KVL_Object_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*)
{
    VXObjectBase* obj = reinterpret_cast<VXObjectBase*>(self);
    std::string text = "{ ";
    bool first = true;
    if (obj != nullptr && obj->m_valueMap != nullptr) {
        // The text of each value is built after the walk: a getter may change the map.
        struct Cell {
            int id;
            RValue* value;
        };
        std::vector<Cell> cells;
        obj->m_valueMap->ForEach([&](int id, RValue*& v) {
            if (v != nullptr && KIND_RValue(v) != VALUE_UNSET) cells.push_back({id, v});
        });
        for (const Cell& c : cells) {
            if (!first) text += ", ";
            first = false;
            const char* name = Variable_GetName_Scope(nullptr, 0, c.id);
            text += name ? name : "";
            text += " : ";
            if (KIND_RValue(c.value) == VALUE_UNDEFINED) {
                text += "undefined";
                continue;
            }
            if (KIND_RValue(c.value) == VALUE_OBJECT && c.value->pObj && STRING_HasBeenVisited(c.value->pObj)) {
                text += "\"Warning: recursive struct found\"";
                continue;
            }
            VXTextBuffer value;
            value.append(c.value);
            text += value.c_str();
        }
    }
    text += " }";
    FREE_RValue(&result);
    VXCreateString(&result, text.c_str());
}
