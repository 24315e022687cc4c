#pragma once
// The runner's modules in start-up order. Init runs every row's set-up forward, Quit runs the
// finalisers in reverse. Whatever one module installs for the others (hooks, tables, handlers)
// is installed by its row here and nowhere else, so this table is the one place that says how
// the runner is put together.

struct SModule {
    const char* name;
    void (*init)();  // may be null: the module needs no set-up
    void (*finish)();  // may be null: nothing to release
};

// The rows in start-up order, and their count.
const SModule* Modules_List(int* count);
// Runs the set-ups of every row, in order.
void Modules_Init();
// Runs the finalisers of every row, in reverse order.
void Modules_Finish();
// Runs one row's set-up (tests that need one module's hooks use the same row); false when no row
// has that name.
bool Modules_InitOne(const char* name);
