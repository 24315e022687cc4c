// Reads sprite_get_info of a bitmap sprite, a skeleton sprite and a sprite playing a sequence, and
// traces each struct as a table: one line a key (an item a line for a list of structs), names in
// alphabetical order, with the value written out (arrays and structs within it too); then moves
// an instance of the sequence sprite by its image index.
#include <algorithm>
#include <string>
#include <vector>

#include "runner/core/array_object.h"
#include "runner/core/object_base.h"
#include "runner/core/value.h"
#include "runner/instance/instance.h"
#include "tests/run/game/game_trace.h"
#include "game_ids.h"

using test_game::Arg;

namespace {

int s_steps = 0;

std::string Names(CInstance* self, const RValue& obj, std::vector<std::string>* out)
{
    RValue names = test_game::Call(self, fn::variable_struct_get_names, {Arg(obj)});
    if (KIND_RValue(&names) == VALUE_ARRAY)
        for (int k = 0; k < names.pRefArray->m_length; ++k) out->push_back(VXStringText(&names.pRefArray->m_pArray[k]));
    FREE_RValue(&names);
    // The names come in the struct's own order, which is no order a reader can follow.
    std::sort(out->begin(), out->end());
    return "";
}

std::string Written(CInstance* self, const RValue* v);

std::string Member(CInstance* self, const RValue& obj, const std::string& name)
{
    RValue v = test_game::Call(self, fn::variable_struct_get, {Arg(obj), Arg(name.c_str())});
    std::string out = Written(self, &v);
    FREE_RValue(&v);
    return out;
}

std::string Written(CInstance* self, const RValue* v)
{
    char text[48];
    switch (KIND_RValue(v)) {
    case VALUE_REAL:
        std::snprintf(text, sizeof text, "%g", v->val);
        return text;
    case VALUE_BOOL:
        return v->val != 0 ? "true" : "false";
    case VALUE_STRING:
        return "\"" + std::string(VXStringText(v)) + "\"";
    case VALUE_UNDEFINED:
        return "undefined";
    case VALUE_ARRAY: {
        std::string out = "[";
        for (int k = 0; k < v->pRefArray->m_length; ++k)
            out += (k ? ", " : "") + Written(self, &v->pRefArray->m_pArray[k]);
        return out + "]";
    }
    case VALUE_OBJECT: {
        std::vector<std::string> names;
        Names(self, *v, &names);
        std::string out = "{";
        for (size_t k = 0; k < names.size(); ++k) out += (k ? ", " : "") + names[k] + ": " + Member(self, *v, names[k]);
        return out + "}";
    }
    default:
        return "?";
    }
}

void Table(CInstance* self, int index, const char* sprite)
{
    RValue info = test_game::Call(self, fn::sprite_get_info, {Arg(index)});
    if (KIND_RValue(&info) != VALUE_OBJECT) {
        test_game::Trace(self, "%s: no struct", sprite);
        FREE_RValue(&info);
        return;
    }
    std::vector<std::string> names;
    Names(self, info, &names);
    // A list of structs is written an item a line.
    for (const std::string& n : names) {
        RValue v = test_game::Call(self, fn::variable_struct_get, {Arg(info), Arg(n.c_str())});
        const bool items = KIND_RValue(&v) == VALUE_ARRAY && v.pRefArray->m_length > 0 &&
                           KIND_RValue(&v.pRefArray->m_pArray[0]) == VALUE_OBJECT;
        if (!items) test_game::Trace(self, "%s %s = %s", sprite, n.c_str(), Written(self, &v).c_str());
        for (int k = 0; items && k < v.pRefArray->m_length; ++k)
            test_game::Trace(self, "%s %s[%d] = %s", sprite, n.c_str(), k,
                             Written(self, &v.pRefArray->m_pArray[k]).c_str());
        FREE_RValue(&v);
    }
    FREE_RValue(&info);
}

}  // namespace

// The actor shows the sequence sprite and stands still in its sequence.
void kvl_Object_obj_actor_Create_0(CInstance* self, CInstance*) { self->i_imagespeed = 0; }

void kvl_Object_obj_reader_Step_0(CInstance* self, CInstance*)
{
    CInstance* actor = CInstance::Find(100002);
    if (++s_steps == 1) {
        int index = 0;
        for (const char* sprite : {"spr_bitmap", "spr_walker", "spr_frames"}) Table(self, index++, sprite);
        // A script's image index: the next step's animation moves the place in the sequence to it.
        if (actor) actor->i_imageindex = 1.5f;
        return;
    }
    if (actor) test_game::Trace(self, "actor at place %g, image index %g", actor->i_seqpos, actor->i_imageindex);
    test_game::GameEnd(self);
}
