// The readable text of one value on a console, as instance dumps and variable-list dumps print
// it: numbers as integers when they are integral, texts quoted, arrays braced and cut after 30
// elements.
#pragma once

#include "runner/core/value.h"

class tagIConsole;

void OutputValue(tagIConsole* console, const RValue* value);
