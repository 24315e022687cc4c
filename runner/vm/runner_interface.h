#pragma once
// The table of runner entry points a native extension's initialise entry receives: 81
// pointer-sized entries in a fixed order, built anew for each call and valid only during it (a
// library copies what it keeps). The order and size are the libraries' calling interface.
#include <cstddef>
#include <cstdint>

constexpr int RUNNER_INTERFACE_ENTRIES = 81;

struct VXRunnerInterface {
    void* entry[RUNNER_INTERFACE_ENTRIES];
};
static_assert(sizeof(VXRunnerInterface) == 648, "the libraries read 81 pointer-sized entries");

// Entry positions, for the runner's side and for tests.
enum ERunnerInterfaceEntry : int {
    RI_PRINTF = 0,  // (format, ...): the debug console
    RI_RELEASE_OUTPUT = 1,  // (format, ...): the release console
    RI_SHOW_MESSAGE = 2,  // (text)
    RI_ERROR = 3,  // (format, ...): a fatal error
    RI_ALLOC = 4,  // (size) -> block
    RI_REALLOC = 5,  // (block, size) -> block
    RI_FREE = 6,  // (block)
    RI_STRDUP = 7,  // (text) -> copy
    RI_GET_BOOL = 8,  // (args, i): argument i of a built-in's arguments
    RI_GET_FLOAT = 9,
    RI_GET_REAL = 10,
    RI_GET_INT32 = 11,
    RI_GET_UINT32 = 12,
    RI_GET_INT64 = 13,
    RI_GET_PTR = 14,
    RI_GET_PTR_OR_INT = 15,
    RI_GET_STRING = 16,
    RI_BOOL_RVALUE = 17,  // (value)
    RI_REAL_RVALUE = 18,
    RI_PTR_RVALUE = 19,
    RI_INT64_RVALUE = 20,
    RI_INT32_RVALUE = 21,
    RI_HASH_RVALUE = 22,
    RI_SET_RVALUE = 23,  // (target, value, self, index)
    RI_GET_RVALUE = 24,  // (out, value, self, index, prepare, write)
    RI_COPY_RVALUE = 25,  // (target, source)
    RI_KIND_RVALUE = 26,
    RI_RELEASE_RVALUE = 27,  // (value): released and left undefined
    RI_CREATE_STRING = 28,  // (value, text)
    RI_CREATE_ARRAY_OF_REALS = 29,  // (value, count, reals)
    RI_SCRIPT_FIND_ID = 30,  // (name) -> index + 100000
    RI_NONE = 31,
    RI_FUNCTION_FIND = 32,  // (name, out id) -> bool
    RI_HTTP_GET = 33,  // (url, callback, cleanup, context) -> id
    RI_HTTP_POST = 34,  // (url, body, callback, cleanup, context) -> id
    RI_HTTP_REQUEST = 35,  // (url, method, headers map, body, callback, cleanup, context, size) -> id
    RI_SPRITE_ADD = 36,  // completion of a sprite download
    RI_SPRITE_CLEANUP = 37,
    RI_CREATE_SPRITE_ASYNC = 38,  // (out sprite, x origin, y origin, frames, flags) -> context
    RI_TIME = 39,  // () -> microseconds
    RI_SLEEP = 40,  // (microseconds)
    RI_MUTEX_CREATE = 41,  // (name) -> lock
    RI_MUTEX_DESTROY = 42,
    RI_MUTEX_LOCK = 43,
    RI_MUTEX_UNLOCK = 44,
    RI_ASYNC_EVENT_MAP = 45,  // (map, event)
    RI_ASYNC_EVENT_MAP_BUFFER = 46,  // (map, buffer, event)
    RI_CREATE_DS_MAP = 47,  // (count, key, real, text, ...) -> map
    RI_DS_MAP_ADD_REAL = 48,  // (map, key, real)
    RI_DS_MAP_ADD_STRING = 49,  // (map, key, text)
    RI_DS_MAP_ADD_INT64 = 50,  // (map, key, int64)
    RI_BUFFER_GET_CONTENT = 51,  // (buffer, out block, out size) -> bool
    RI_BUFFER_SET_CONTENT = 52,  // (buffer, offset, bytes, size, grow, wrap) -> int
    RI_CREATE_BUFFER = 53,  // (size, kind, alignment) -> buffer
    RI_LIVE_CONNECTION = 54,  // address of a flag
    RI_HTTP_ID = 55,  // address of the request id counter
    RI_DS_LIST_CREATE = 56,
    RI_DS_MAP_ADD_LIST = 57,
    RI_DS_LIST_ADD_MAP = 58,
    RI_DS_MAP_CLEAR = 59,
    RI_DS_LIST_CLEAR = 60,
    RI_BUNDLE_FILE_EXISTS = 61,  // (name) -> bool
    RI_BUNDLE_FILE_PATH = 62,  // (out, capacity, name) -> bool
    RI_SAVE_FILE_EXISTS = 63,
    RI_SAVE_FILE_PATH = 64,
    RI_BASE64_ENCODE = 65,  // (bytes, count, out, capacity) -> bool
    RI_DS_LIST_ADD_INT64 = 66,
    RI_LOAD_WHITELIST_DIRECTORY = 67,  // (path)
    RI_LOAD_WHITELIST_FILE = 68,
    RI_SAVE_WHITELIST_DIRECTORY = 69,
    RI_SAVE_WHITELIST_FILE = 70,
    RI_KIND_NAME = 71,  // (value) -> text
    RI_DS_MAP_ADD_BOOL = 72,
    RI_DS_MAP_ADD_RVALUE = 73,
    RI_DS_MAP_DESTROY = 74,
    RI_STRUCT_CREATE = 75,  // (out value)
    RI_STRUCT_ADD_BOOL = 76,  // (struct value, name, bool)
    RI_STRUCT_ADD_DOUBLE = 77,
    RI_STRUCT_ADD_INT = 78,
    RI_STRUCT_ADD_RVALUE = 79,
    RI_STRUCT_ADD_STRING = 80,
};
