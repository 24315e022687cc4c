#pragma once
// The verbs' names and the default bindings, as plain tables: the controller and the default
// scripts write them into the game, and the README's controls table is checked against them.

namespace controls {

inline constexpr int kVerbs = 14;
inline constexpr const char* kVerbNames[kVerbs] = {
    "up",         "down",      "left",  "right",   "move_left", "move_right", "hard_drop",
    "spin_right", "spin_left", "pause", "confirm", "cancel",    "screenshot", "esc",
};

struct Binding {
    int verb, slot, code;
};

// In the order they are written. F12 is 129 in this keyboard layer.
inline constexpr Binding kDefaultKeys[] = {
    {11, 0, 90}, {10, 0, 88}, {8, 0, 90}, {7, 0, 88},   {0, 0, 38},  {1, 0, 40},  {2, 0, 37},  {3, 0, 39}, {6, 0, 40},
    {4, 0, 37},  {5, 0, 39},  {9, 0, 27}, {12, 0, 129}, {13, 0, 27}, {11, 1, 74}, {10, 1, 75}, {8, 1, 74}, {7, 1, 75},
    {0, 1, 87},  {1, 1, 83},  {2, 1, 65}, {3, 1, 68},   {6, 1, 83},  {4, 1, 65},  {5, 1, 68},  {9, 1, 9},
};
// Nothing for screenshot and esc: the pad's table ends at cancel.
inline constexpr Binding kDefaultButtons[] = {
    {10, 0, 32769}, {11, 0, 32770}, {8, 0, 32773}, {7, 0, 32774}, {8, 1, 32769}, {7, 1, 32770},
    {8, 2, 32772},  {7, 2, 32771},  {0, 0, 32781}, {1, 0, 32782}, {2, 0, 32783}, {3, 0, 32784},
    {6, 0, 32782},  {4, 0, 32783},  {5, 0, 32784}, {9, 0, 32778},
};

}  // namespace controls
