#pragma once
// The numbers of the menu pages, named once for the menu framework and the screens that build and
// run the pages: the slots of a page record, the previous page that is none, and the verbs the
// menus read.
namespace menu_page {

// A page record: [layout script, previous page, buttons, descriptions].
enum PageSlot { page_layout = 0, page_previous = 1, page_buttons = 2, page_descriptions = 3 };
// A previous page of -4 is none.
constexpr int kNoPage = -4;

// The verbs the menus read.
enum Verb {
    verb_up = 0,
    verb_down = 1,
    verb_left = 2,
    verb_right = 3,
    verb_spin_right = 7,
    verb_spin_left = 8,
    verb_pause = 9,
    verb_confirm = 10,
    verb_cancel = 11,
    verb_esc = 13
};

}  // namespace menu_page
