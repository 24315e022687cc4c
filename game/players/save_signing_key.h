#pragma once
// The key the save file and the offline score file are signed with, from the build setting
// VX_SAVE_SIGNING_KEY: 32 printable ASCII characters. It ships with the game, so it only shows
// that a file was not edited outside it. Never trace, log or show it.
const char* SaveSigningKey();
