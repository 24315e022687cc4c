#pragma once
// How a new live room is filled: from its template when the game data has the room; otherwise,
// as a LEAST FORM until every game carries rooms, with one instance of each object in object
// order. Also the least collision pass, with nothing to test, until the collision module lands.
void RoomFillLeast_Install();
void HandleCollision();
