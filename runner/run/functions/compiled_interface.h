#pragma once
// The fixed interface between the runner and the compiled game: the one runner header a game
// source may include (the layering check holds game/ to it). It gathers what compiled code calls:
// script values and the value class it computes with, strings and arrays, errors and script
// exceptions, built-ins by table index, method values, scripts and extension functions by id,
// `with` iterators, stack-trace frames, variables by id for every kind of target, the one value
// comparison, the compiled tables, the held walk's row of an event and the VXKVL_ entry points of
// the runner's modules.
#include "runner/builtins/math_builtins.h"
#include "runner/builtins/misc_builtins.h"
#include "runner/builtins/string_builtins.h"
#include "runner/builtins/variable_access.h"
#include "runner/core/array.h"
#include "runner/core/code_call.h"
#include "runner/core/conversions.h"
#include "runner/core/error.h"
#include "runner/core/function_table.h"
#include "runner/core/stack_trace.h"
#include "runner/core/statics.h"
#include "runner/core/strings.h"
#include "runner/core/value.h"
#include "runner/core/value_ops.h"
#include "runner/core/with_iterator.h"
#include "runner/data/buffer_handles.h"
#include "runner/data/buffer_vertex.h"
#include "runner/data/compare.h"
#include "runner/data/ds_builtins.h"
#include "runner/data/ini_builtins.h"
#include "runner/instance/event_row.h"
#include "runner/instance/instance.h"
#include "runner/run/game_file/compiled_tables.h"
#include "runner/run/functions/game_builtins.h"

// The compiled game's tables, defined by the tables tools/gamedata generates from its manifest.
extern SKVLVar* const g_Vars[];
extern SKVLFuncRef* g_Funcs[];
extern SKVLFunction g_KVLFuncs[];
