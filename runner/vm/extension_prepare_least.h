#pragma once
// Preparing the extension packages, in the least form start-up needs until the interpreter
// module loads them: there is nothing to prepare and it always succeeds.

bool Extension_Prepare();
