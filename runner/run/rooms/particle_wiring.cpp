/*
 * Connects the particle module to the running game through function pointers in g_ParticleHooks,
 * by which it can ask for the room size, the speed, the measured frame rate and sprite data.
 * Particles_Install fills that table and initialises the module; the room start and end calls then
 * move particle systems on and off the layers.
 */
#include "runner/run/rooms/particle_wiring.h"

#include "runner/core/timing.h"
#include "runner/draw/sprite.h"
#include "runner/draw/sprite_list.h"
#include "runner/instance/run_state.h"
#include "runner/layer/particle_draw.h"
#include "runner/layer/particle_effects.h"
#include "runner/layer/particle_hooks.h"
#include "runner/layer/particle_systems.h"
#include "runner/run/rooms/main_loop.h"
#include "runner/run/game_file/rom_disk.h"
#include "runner/run/rooms/room.h"

namespace {

bool Layered() { return g_isPelk; }

bool ParticleRoomSize(int* width, int* height)
{
    // On false the two outputs are left untouched.
    if (!Run_Room) return false;
    *width = Run_Room->m_width;
    *height = Run_Room->m_height;
    return true;
}

// The new generation runs at its timer's rate, with or without a room.
int RoomSpeed()
{
    if (g_isPelk) return int(g_GameTimer.GetFPS());
    return Run_Room ? Run_Room->m_speed : -1;
}

int MeasuredFps() { return Fps; }

// A missing sprite answers -1, which keeps it apart from a sprite with a frame count of 0.
int SpriteFrames(int sprite) { return Sprite_Exists(sprite) ? Sprite_Data(sprite)->m_numb : -1; }

void DrawSprite(int sprite, int frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                float alpha)
{
    if (CSprite* s = Sprite_Exists(sprite) ? Sprite_Data(sprite) : nullptr)
        s->Draw(float(frame), x, y, xscale, yscale, angle, colour, alpha);
}

}  // namespace

void Particles_Install()
{
    g_ParticleHooks.layered = Layered;
    g_ParticleHooks.roomSize = ParticleRoomSize;
    g_ParticleHooks.roomSpeed = RoomSpeed;
    g_ParticleHooks.measuredFps = MeasuredFps;
    g_ParticleHooks.spriteFrames = SpriteFrames;
    g_ParticleHooks.drawSprite = DrawSprite;
    // Comes last so that the hooks are already in place should initialising call them.
    INITIALIZE_Particle_Main();
}

void Particles_StartRoom()
{
    Effect_Clear();
    ParticleSystem_AddAllToLayers();
}

void Particles_EndRoom() { ParticleSystem_RemoveAllFromLayers(); }

void Particles_CreateTextures() { Part_CreateTextures(RomDisk::LoadTexture); }
