// LEAST FORM of the recorders: none can be opened yet, so there is no capture device.
#include "runner/audio/audio_buffer_sound.h"

int Audio_StartRecording(int) { return -1; }
int Audio_StopRecording(int) { return -1; }
int Audio_GetRecorderCount() { return 0; }
int Audio_GetRecorderInfo(int) { return -1; }
