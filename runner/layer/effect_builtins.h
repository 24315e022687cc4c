#pragma once
// Registers the fx_* built-ins, in their place among the asset built-ins.
void InitEffectFunctions();
