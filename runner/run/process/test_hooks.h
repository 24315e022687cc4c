#pragma once
// What a test run of the whole runner may ask of it through the environment, read in one place
// at start-up, after the command line (see runner/README.md):
//   VX_TEST_CLOCK=<microseconds>  a fixed clock that moves by that much each frame
//   VX_TEST_DATE=<YYYY-MM-DD hh:mm:ss>  with the fixed clock, the local date and time the date
//                                variables read at the first frame, moving on with the clock
//   VX_TEST_SEED=<n>              `randomize` seeds with n, and the generator starts from it
//   VX_TEST_COLLECT=1             the collector collects automatically although -headless said not
//   VX_TEST_TOUCH=<script>        scripted touch-screen fingers (platform/touch_test_script.h)
//   VX_TEST_LOSE_CONTEXT=<n>      the GL context is destroyed and made anew before the running
//                                frame n (platform/shell.h)
// The gamepad's own test variable is read by the gamepad back end (VX_TEST_GAMEPAD).
void TestHooks_FromEnvironment();
