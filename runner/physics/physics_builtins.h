// The rigid-body physics built-ins, registered in their one order.
#pragma once

void InitPhysicsFunctions();
// The number of rigid-body rows InitPhysicsFunctions adds before the particle rows.
int Physics_BuiltinCount();
// The particle built-ins, registered by InitPhysicsFunctions after the rigid-body rows.
void InitPhysicsParticleFunctions();
int Physics_ParticleBuiltinCount();
