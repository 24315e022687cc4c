// LEAST FORM of the buffer sounds, queues and recorders: none can be made yet, so every maker
// answers -1 and there is no capture device.
#include "runner/audio/audio_buffer_sound.h"

int Audio_CreateBufferSound(int, int, int, int, int, int) { return -1; }
int Audio_FreeBufferSound(int) { return 0; }
int Audio_CreatePlayQueue(int, int, int) { return -1; }
int Audio_FreePlayQueue(int) { return 0; }
int Audio_QueueBufferSound(int, int, int, int) { return -1; }
int Audio_StartRecording(int) { return -1; }
int Audio_StopRecording(int) { return -1; }
int Audio_GetRecorderCount() { return 0; }
int Audio_GetRecorderInfo(int) { return -1; }
