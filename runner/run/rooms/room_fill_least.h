#pragma once
// How a new live room is filled: from its template when the game data has the room; otherwise,
// as a LEAST FORM until every game carries rooms, with one instance of each object in object
// order.
void RoomFillLeast_Install();
