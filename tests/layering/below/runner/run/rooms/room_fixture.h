/*
 * Declares the room count in rooms, where drawing's source includes it from.
 */
#pragma once
int Fixture_RoomCount();
