// Sounds that scripts make at run time: buffer sounds over a script buffer's memory, play queues
// fed buffer by buffer, recorders and streams of Ogg files.
#pragma once

// Buffer sounds (ids from BUFFER_SOUND_BASE) and play queues (from QUEUE_SOUND_BASE).
int Audio_CreateBufferSound(int buffer, int format, int rate, int offset, int length, int channels);
int Audio_FreeBufferSound(int id);
int Audio_CreatePlayQueue(int format, int rate, int channels);
int Audio_FreePlayQueue(int id);
int Audio_QueueBufferSound(int queue, int buffer, int offset, int length);

// Recorders on the capture devices.
int Audio_StartRecording(int device);
int Audio_StopRecording(int recorder);
int Audio_GetRecorderCount();
int Audio_GetRecorderInfo(int device);

// Streams (ids from STREAM_SOUND_BASE): a file of the save folder, else of the game's files.
int Audio_CreateStream(const char* name);
int Audio_DestroyStream(int id);
