#pragma once
// The global rows whose state the room module, the main loop and the game header own: the
// current room and its size, caption, speed, colour, backgrounds and views, the room order's
// ends, the frame count and the header's names. The built-in variable table is filled first
// with stand-ins in these rows' places; installing puts the real getters and setters into the
// same rows, so every row keeps its id.

// Replaces the rows in place; rows the table does not hold (it is not filled) are skipped.
void RoomRows_Install();

// Asks for a room change, as the room built-ins and the room row's setter do: refused while the
// game is ending; an unknown room is an error and ends the game.
void Command_GotoRoom(int room);
