#pragma once
// The script's binary files: slots 1 to 31, each an in-memory stream of the file layer.

void InitBinFileFunctions();
// Writes back and closes every binary file scripts left open.
void FINALIZE_BinFiles();
