/*
 * Defines the shared argument state: null and 0 until it is set.
 */
#include "runner/vm/vm_arguments.h"

RValue* Argument = nullptr;
int g_ArgumentCount = 0;
