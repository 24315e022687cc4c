// labels: files file_builtins
// links: vx_net vx_builtins
// The file built-ins keep their fixed order in the function table, which compiled games index
// by position; the ones not built yet leave gaps but never reorder the rest.
#include <gtest/gtest.h>

#include <vector>

#include "runner/core/function_table.h"
#include "runner/builtins/json_builtins.h"
#include "runner/data/file_builtins.h"
#include "runner/net/http_builtins.h"

TEST(FileRegistration, NamesKeepTheirOrderAndArgumentCounts)
{
    // The module table installs the registrations of the modules above the file built-ins.
    g_FileFunctionHooks.registerHttp = InitHttpFunctions;
    g_FileFunctionHooks.registerJson = InitJsonFunctions;
    InitFileFunctions();
    g_FileFunctionHooks = {};
    struct Entry {
        const char* name;
        int args;
    } order[] = {
        {"file_bin_open", 2},
        {"file_bin_rewrite", 1},
        {"file_bin_close", 1},
        {"file_bin_position", 1},
        {"file_bin_size", 1},
        {"file_bin_seek", 2},
        {"file_bin_read_byte", 1},
        {"file_bin_write_byte", 2},
        {"file_text_open_from_string", 1},
        {"file_text_open_read", 1},
        {"file_text_open_write", 1},
        {"file_text_open_append", 1},
        {"file_text_close", 1},
        {"file_text_read_string", 1},
        {"file_text_read_real", 1},
        {"file_text_readln", 1},
        {"file_text_eof", 1},
        {"file_text_eoln", 1},
        {"file_text_write_string", 2},
        {"file_text_write_real", 2},
        {"file_text_writeln", 1},
        {"file_exists", 1},
        {"file_delete", 1},
        {"file_rename", 2},
        {"file_copy", 2},
        {"directory_exists", 1},
        {"directory_create", 1},
        {"directory_destroy", 1},
        {"filename_name", 1},
        {"filename_path", 1},
        {"filename_dir", 1},
        {"filename_drive", 1},
        {"filename_ext", 1},
        {"filename_change_ext", 2},
        {"parameter_count", 0},
        {"parameter_string", 1},
        {"environment_get_variable", 1},
        {"ini_open_from_string", 1},
        {"ini_open", 1},
        {"ini_close", 0},
        {"ini_read_string", 3},
        {"ini_read_real", 3},
        {"ini_write_string", 3},
        {"ini_write_real", 3},
        {"ini_key_exists", 2},
        {"ini_section_exists", 1},
        {"ini_key_delete", 2},
        {"ini_section_delete", 1},
        {"http_post_string", 2},
        {"http_get", 1},
        {"http_get_file", 2},
        {"http_request", 4},
        {"http_get_request_crossorigin", 0},
        {"http_set_request_crossorigin", 1},
        {"json_encode", 1},
        {"json_decode", 1},
        {"json_stringify", 1},
        {"json_parse", 1},
        {"zip_unzip", 2},
        {"load_csv", 1},
    };
    int last = -1;
    for (const Entry& e : order) {
        int id = -1;
        ASSERT_TRUE(Code_Function_Find(e.name, &id)) << e.name;
        EXPECT_GT(id, last) << e.name;
        EXPECT_EQ(the_functions[id].f_argnumb, e.args) << e.name;
        last = id;
    }
}
