#pragma once
// The particle module in the running game: what it needs of the rooms, the timer and the sprites,
// and its part of room start and room end.

// Installs the particle hooks and empties the module.
void Particles_Install();
// Room start: effects are emptied and persistent systems land on the new room's layers.
void Particles_StartRoom();
// Room end: systems leave the room's layers; those not persistent are destroyed.
void Particles_EndRoom();
// After graphics are up: the built-in shape textures.
void Particles_CreateTextures();
