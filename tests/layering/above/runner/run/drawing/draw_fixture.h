/*
 * Declares the room-drawing count that the rooms folder's Fixture_RoomCount returns.
 */
#pragma once
int Fixture_DrawRooms();
