/*
 * Presents an empty timeline table: the count is zero and every index has a null name.
 */
#include "runner/sequence/timeline_table_least.h"

int TimeLine_Number() { return 0; }
const char* TimeLine_Name(int) { return nullptr; }
