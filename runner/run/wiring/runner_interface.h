#pragma once
// The runner's side of the table native extensions receive: every entry filled from the
// modules that serve it, with small adapters where an entry's shape differs from the runner's
// own function.
#include <cstddef>

struct VXRunnerInterface;

void RunnerInterface_Fill(VXRunnerInterface* table);

// Standard base64 of count bytes with its terminator, when capacity / 4 - 1 covers every group of
// three (a partial last group counts as one); false without writing otherwise.
bool Base64Encode(const void* bytes, size_t count, char* out, size_t capacity);

// A flag of the runner handed to extensions (entry 54); nothing else reads or writes it.
extern bool g_LiveConnection;
