#pragma once
// Registers the particle built-ins; the layer ones only when systems live on layers.
void InitParticlesFunctions(bool layered);
