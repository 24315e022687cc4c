#pragma once
// LEAST FORMS, until the room reader and the collision pass land: how a new live room is filled
// (one instance of each object, in object order) and a collision pass with nothing to test.
// The room and collision modules replace this header and room_fill_least.cpp.
void RoomFillLeast_Install();
void HandleCollision();
