// The least form of the asynchronous buffer save and load: the built-ins hold their places in
// the table and answer their preset results (no request starts, so no event follows).
#include "runner/core/function_table.h"
#include "runner/data/buffer_builtins.h"

namespace {

void Preset(RValue& result, double d)
{
    FREE_RValue(&result);
    result = MakeReal(d);
}

BUFFER_BUILTIN(F_BufferSaveAsync) { Preset(result, -1); }
BUFFER_BUILTIN(F_BufferLoadAsync) { Preset(result, -1); }
BUFFER_BUILTIN(F_BufferAsyncGroupBegin) {}
BUFFER_BUILTIN(F_BufferAsyncGroupEnd) { Preset(result, -1); }
BUFFER_BUILTIN(F_BufferAsyncGroupOption) { Preset(result, 0); }

}  // namespace

void Buffer_AddAsyncFunctions()
{
    Function_Add("buffer_save_async", F_BufferSaveAsync, 4, false);
    Function_Add("buffer_load_async", F_BufferLoadAsync, 4, false);
    Function_Add("buffer_async_group_begin", F_BufferAsyncGroupBegin, 1, false);
    Function_Add("buffer_async_group_end", F_BufferAsyncGroupEnd, 0, false);
    Function_Add("buffer_async_group_option", F_BufferAsyncGroupOption, 2, false);
}
