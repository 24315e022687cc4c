// Sounds that scripts make at run time: buffer sounds over a script buffer's memory, play queues
// fed buffer by buffer, recorders and streams of Ogg files.
#pragma once

#include <vector>

class cAudio_Sound;

// Buffer sounds (ids from BUFFER_SOUND_BASE) and play queues (from QUEUE_SOUND_BASE).
extern std::vector<cAudio_Sound*> mBufferSounds;
extern std::vector<cAudio_Sound*> mQueueSounds;
int Audio_CreateBufferSound(int buffer, int format, int rate, int offset, int length, int channels);
// A buffer sound still queued on a play queue's voice is not freed here (0): its queue frees it.
int Audio_FreeBufferSound(int id);
// Frees the record whatever holds it: for the queue taking its buffer back, and at shut-down.
int Audio_FreeBufferSoundRecord(int id);
// Frees every buffer sound (at shut-down, before the mixer goes).
void Audio_FreeBufferSounds();
int Audio_CreatePlayQueue(int format, int rate, int channels);
int Audio_FreePlayQueue(int id);
int Audio_QueueBufferSound(int queue, int buffer, int offset, int length);
// Takes back every buffer the voice's source has played: each buffer sound is freed and, for a
// queue's voice, one event 74 posted per buffer in unqueue order.
class CNoise;
void Audio_Unqueue_Processed_Buffers(CNoise* voice, int queueId, bool shutdown);
// The audio step's part: each queue's first voice not stopping gives back what it played.
void Audio_TickPlayQueues();
// The voice table is rebuilt or freed: no queue keeps its voice.
void Audio_ForgetQueueVoices();
void Audio_FreePlayQueues();

// Recorders on the capture devices.
int Audio_StartRecording(int device);
int Audio_StopRecording(int recorder);
int Audio_GetRecorderCount();
int Audio_GetRecorderInfo(int device);
// The audio step's part: each active recorder with more than 0.1 s waiting delivers it (event 73).
void Audio_TickRecorders();
void Audio_CloseRecorders();

// Streams (ids from STREAM_SOUND_BASE): a file of the save folder, else of the game's files.
int Audio_CreateStream(const char* name);
int Audio_DestroyStream(int id);
