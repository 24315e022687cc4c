// The rigid-body physics built-ins, registered in their one order.
#pragma once

void InitPhysicsFunctions();
// The number of rows InitPhysicsFunctions adds.
int Physics_BuiltinCount();
