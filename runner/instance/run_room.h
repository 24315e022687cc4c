// The running room: the room module owns it; the instance module keeps its list operations.
#pragma once

#include "runner/run/room.h"
