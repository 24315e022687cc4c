// The audio built-ins scripts reach the engine through, and the few operations only they need.
#pragma once

void InitSoundFunctions();
// Posts the asynchronous event (75) that tells scripts the audio system is available.
void Sound_ReportSystemStatus();

// The name of an asset, or of the asset a live voice plays; "<undefined>" otherwise.
const char* Audio_GetName(int id);
// 1 for a streamed sound, 0 for any other, -1 when there is none (or audio is off).
int Audio_GetSoundType(int id);

// Sync groups as scripts see them; each checks that audio is in use.
int Audio_CreateSyncGroup(bool looping);
void Audio_DestroySyncGroup(int group);
int Audio_PlayInSyncGroup(int group, int soundId);
void Audio_StartSyncGroup(int group);
void Audio_StopSyncGroup(int group);
void Audio_PauseSyncGroup(int group);
void Audio_ResumeSyncGroup(int group);
bool Audio_SyncGroupIsPlaying(int group);
double Audio_SyncGroupGetTrackPos(int group);
// Both replace the whole overlay flag word: 32 shows the sync group's page (0 for group -1), 16
// the mixer's.
void Audio_SyncGroupDebug(int group);
void Audio_Debug(bool on);
