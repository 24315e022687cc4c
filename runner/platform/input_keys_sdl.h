// The desktop's key and button numbering turned into the codes scripts use.
#pragma once

// An SDL scancode as a key code 0 to 255; 0 for keys scripts have no code for.
int Key_FromScancode(int scancode);
// An SDL mouse button as buttons 1 (left), 2 (right), 3 (middle), 4 and 5; 0 for others.
int Button_FromSdl(int button);
