#pragma once
// The files that -output and -debugoutput name: every line the console prints is also written
// there, from the moment the command line has been read until shut-down.

// Opens the files the command line named (an unopenable one is reported and skipped).
void ConsoleFiles_Open();
void ConsoleFiles_Close();
