/*
 * The process exit status is Fixture_Start's result, so zero means success.
 */
#include "runner/run/process/start_fixture.h"

int main() { return Fixture_Start(); }
