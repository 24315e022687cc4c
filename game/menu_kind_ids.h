#pragma once
// The kinds of menu buttons, as slot 1 of a button record holds them (64-bit integers), named
// once for the menu framework and the screens that build and read the records.
namespace menu_kind {

enum : long long { page_turn = 0, script = 1, toggle = 2, select = 3, slider = 4, remap = 5 };

}  // namespace menu_kind
