#include "runner/instance/instance_chunks.h"

// The PATH chunk reader lives with the path table (path_table.cpp).
