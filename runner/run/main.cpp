/*
 * Passes the process arguments to ShellRunner_Main and returns its result.
 */
#include "runner/run/process/shell_runner.h"

int main(int argc, char** argv) { return ShellRunner_Main(argc, argv); }
