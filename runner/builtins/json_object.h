#pragma once
// The standard JSON object: "parse" and "stringify" over the runner's one JSON mapping.
#include "runner/core/value.h"

class CInstance;

void JS_JSONObjectSetup();
void JS_JSON_parse(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_JSON_stringify(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
