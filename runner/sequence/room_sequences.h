#pragma once
// What rooms hand the sequence module.
#include "runner/sequence/sequence_manager.h"
