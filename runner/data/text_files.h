#pragma once
// The script's text files: slots 1 to 31, each an in-memory stream of the file layer.

void InitTextFileFunctions();
// Closes what scripts left open; a file open for writing is written back, so nothing is lost.
void FINALIZE_TextFiles();
