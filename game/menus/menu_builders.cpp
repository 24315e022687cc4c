// The menu builders: page records stored in the controller's pages by number, buttons appended to
// a page's list and descriptions to its own, each argument that is missing or undefined taking
// its default.
#include "game/menus/menu_records.h"

using namespace menus;

namespace {

// Builds the menu as nested arrays under the controller's pages: a page record holds a list of
// buttons and a list of descriptions, and a button is an array of label, kind and then values that
// depend on the kind. create_menu_page has to run for a page number before anything is added to
// it, because the add functions look the record up by that number. The _ext variants take a
// description as their third argument, build the same button as the plain variant and then append
// the description through add_button_description.
Value ArgOr(int argc, RValue** args, int i, const Value& fallback)
{
    const Value& v = kvl::Arg(argc, args, i);
    return IsUndefined(v) ? fallback : v;
}

Value Text(int argc, RValue** args, int i) { return ArgOr(argc, args, i, Value("")); }

// The record is looked up on each call. Its lists are changed in place by array_push and not
// written back, so callers depend on getting the stored arrays themselves.
Value PageRecord(const Value& page) { return kvl::Slot(kvl::Get(Menu(), var::pages), kvl::Int(page)); }

// A fresh record of the given values, pushed onto the end of the page's buttons.
void Append(CInstance* self, CInstance* other, const Value& page, std::initializer_list<Value> values)
{
    Value button = NewArray(self, other);
    for (const Value& v : values) Push(self, other, button, v);
    Push(self, other, kvl::Slot(PageRecord(page), page_buttons), button);
}

// The setting's value at the moment the button is built; the button stores this value beside the
// slot it came from.
Value Setting(CInstance* self, CInstance* other, const Value& slot)
{
    return kvl::Script(self, other, scr::get_set_setting, {slot});
}

void Describe(CInstance* self, CInstance* other, const Value& page, const Value& description)
{
    kvl::Script(self, other, scr::add_button_description, {page, description});
}

// A setting's button with its description: (page, label, description, slot, a, b) made by the
// plain builder `script` as (page, label, slot, a, b), then the description.
void DescribedSetting(CInstance* self, CInstance* other, int argc, RValue** args, int script)
{
    const Value& page = kvl::Arg(argc, args, 0);
    // Arguments 4 and 5 are passed on even when the caller left them out; the plain builder then
    // puts in its own defaults, 0 and 1 for a slider, the off and on texts for a toggle.
    kvl::Script(
        self, other, script,
        {page, kvl::Arg(argc, args, 1), kvl::Arg(argc, args, 3), kvl::Arg(argc, args, 4), kvl::Arg(argc, args, 5)});
    Describe(self, other, page, kvl::Arg(argc, args, 2));
}

// A script button: the label, the kind, the script, then every argument from `first` on.
void AppendScript(CInstance* self, CInstance* other, int argc, RValue** args, int first)
{
    // The script sits just before first: at 2 for the plain form, at 3 for the _ext form, where 2
    // is the description. With first 3, the arguments (page, "Go", s, 7, 8) give the button {"Go",
    // script, s, 7, 8}. The extra arguments are counted by argc and get no defaults, so an
    // undefined one keeps its place.
    const Value& page = kvl::Arg(argc, args, 0);
    Value button = NewArray(self, other);
    Push(self, other, button, Text(argc, args, 1));
    Push(self, other, button, Value(menu_kind::script));
    Push(self, other, button, kvl::Arg(argc, args, first - 1));
    for (int i = first; i < argc; ++i) Push(self, other, button, *args[i]);
    Push(self, other, kvl::Slot(PageRecord(page), page_buttons), button);
}

}  // namespace

KVL_SCRIPT(create_menu_page)
{
    KVL_FRAME();
    // Readers pick a record's entries by PageSlot index, so the order of these four pushes must
    // agree with that enum. The two arrays start empty, and storing a record under a number
    // already in use replaces the old page along with its buttons and descriptions.
    Value record = NewArray(self, other);
    Push(self, other, record, kvl::Arg(argc, args, 1));
    Push(self, other, record, ArgOr(argc, args, 2, Value(kNoPage)));
    Push(self, other, record, NewArray(self, other));
    Push(self, other, record, NewArray(self, other));
    kvl::Set(Menu(), var::pages, record, kvl::Int(kvl::Arg(argc, args, 0)));
    return result;
}

KVL_SCRIPT(add_button_description)
{
    KVL_FRAME();
    // Descriptions are matched to buttons by nothing but push order. A plain builder adds no
    // description, so on a page that mixes both kinds the two lists do not share indices.
    Push(self, other, kvl::Slot(PageRecord(kvl::Arg(argc, args, 0)), page_descriptions), Text(argc, args, 1));
    return result;
}

KVL_SCRIPT(add_button_page_turn)
{
    KVL_FRAME();
    Append(self, other, kvl::Arg(argc, args, 0),
           {Text(argc, args, 1), Value(menu_kind::page_turn), kvl::Arg(argc, args, 2)});
    return result;
}

KVL_SCRIPT(add_button_page_turn_ext)
{
    KVL_FRAME();
    const Value& page = kvl::Arg(argc, args, 0);
    // The plain builder has no description argument, so the target page moves from position 3 here
    // to position 2 there.
    kvl::Script(self, other, scr::add_button_page_turn, {page, kvl::Arg(argc, args, 1), kvl::Arg(argc, args, 3)});
    Describe(self, other, page, kvl::Arg(argc, args, 2));
    return result;
}

KVL_SCRIPT(add_button_script)
{
    KVL_FRAME();
    AppendScript(self, other, argc, args, 3);
    return result;
}

KVL_SCRIPT(add_button_script_ext)
{
    KVL_FRAME();
    AppendScript(self, other, argc, args, 4);
    Describe(self, other, kvl::Arg(argc, args, 0), kvl::Arg(argc, args, 2));
    return result;
}

KVL_SCRIPT(add_button_select)
{
    KVL_FRAME();
    const Value& slot = kvl::Arg(argc, args, 2);
    Append(self, other, kvl::Arg(argc, args, 0),
           {Text(argc, args, 1), Value(menu_kind::select), slot, Setting(self, other, slot), kvl::Arg(argc, args, 3)});
    return result;
}

KVL_SCRIPT(add_button_select_ext)
{
    KVL_FRAME();
    const Value& page = kvl::Arg(argc, args, 0);
    kvl::Script(self, other, scr::add_button_select,
                {page, kvl::Arg(argc, args, 1), kvl::Arg(argc, args, 3), kvl::Arg(argc, args, 4)});
    Describe(self, other, page, kvl::Arg(argc, args, 2));
    return result;
}

KVL_SCRIPT(add_button_slider)
{
    KVL_FRAME();
    const Value& slot = kvl::Arg(argc, args, 2);
    Append(self, other, kvl::Arg(argc, args, 0),
           {Text(argc, args, 1), Value(menu_kind::slider), slot, Setting(self, other, slot),
            ArgOr(argc, args, 3, Value(0)), ArgOr(argc, args, 4, Value(1))});
    return result;
}

KVL_SCRIPT(add_button_slider_ext)
{
    KVL_FRAME();
    DescribedSetting(self, other, argc, args, scr::add_button_slider);
    return result;
}

KVL_SCRIPT(add_button_toggle)
{
    KVL_FRAME();
    const Value& slot = kvl::Arg(argc, args, 2);
    Value texts = NewArray(self, other);
    // The off text is entry 0 and the on text entry 1. Both fallbacks are looked up even when the
    // caller supplies texts, so game_obj's localized struct must exist before any toggle is built.
    Push(self, other, texts, ArgOr(argc, args, 3, Localized(self, other, "settings_off")));
    Push(self, other, texts, ArgOr(argc, args, 4, Localized(self, other, "settings_on")));
    Append(self, other, kvl::Arg(argc, args, 0),
           {Text(argc, args, 1), Value(menu_kind::toggle), slot, Setting(self, other, slot), texts});
    return result;
}

KVL_SCRIPT(add_button_toggle_ext)
{
    KVL_FRAME();
    DescribedSetting(self, other, argc, args, scr::add_button_toggle);
    return result;
}

// The verb's codes on one device copied, then the add mark while fewer than three are bound and
// the delete mark from two on.
KVL_SCRIPT(add_remap_button)
{
    KVL_FRAME();
    const Value& page = kvl::Arg(argc, args, 0);
    const Value& verb = kvl::Arg(argc, args, 3);
    const bool gamepad = !IsUndefined(kvl::Arg(argc, args, 4)) && kvl::Truthy(kvl::Arg(argc, args, 4));
    const Value table = kvl::Get(kvl::Object(obj::input_obj), gamepad ? var::gp_button : var::key);
    // A new array, so that the marks pushed below do not end up in input_obj's own list of codes.
    // A verb past the end of the table, or one whose entry is not an array, counts as having no
    // codes.
    Value entries = NewArray(self, other);
    int n = 0;
    if (kvl::Int(verb) < kvl::Length(table)) {
        const Value codes = kvl::Slot(table, kvl::Int(verb));
        if (KIND_RValue(&codes) == VALUE_ARRAY)
            for (; n < kvl::Length(codes); ++n) Push(self, other, entries, kvl::Slot(codes, n));
    }
    // n also counts the add mark, which is what makes the next test work. One code: the add mark
    // makes n 2, no delete mark. Two codes: the add mark makes n 3, and the delete mark follows.
    // Three codes: no add mark, n is already 3, delete mark only.
    if (n < 3) Push(self, other, entries, Value("[plus_spr]")), ++n;
    if (n > 2) Push(self, other, entries, Value("[trash_spr]"));
    Append(self, other, page, {kvl::Arg(argc, args, 1), Value(menu_kind::remap), verb, entries});
    Describe(self, other, page, kvl::Arg(argc, args, 2));
    return result;
}

KVL_GLOBAL_SCRIPT(menu_builders)
{
    KVL_FRAME();
    KVL_BIND(create_menu_page);
    KVL_BIND(add_button_description);
    KVL_BIND(add_button_page_turn);
    KVL_BIND(add_button_page_turn_ext);
    KVL_BIND(add_button_script);
    KVL_BIND(add_button_script_ext);
    KVL_BIND(add_button_select);
    KVL_BIND(add_button_select_ext);
    KVL_BIND(add_button_slider);
    KVL_BIND(add_button_slider_ext);
    KVL_BIND(add_button_toggle);
    KVL_BIND(add_button_toggle_ext);
    KVL_BIND(add_remap_button);
    return result;
}
