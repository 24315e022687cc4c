// The input recorder: step by step the mouse and keyboard state of the script half, with the
// random generator's state at the start, into a compressed file of the save area; and the
// playback that puts each recorded step in place of the live input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kInputSinkVersion = 20817;
constexpr int kRecordMouse0 = 1, kRecordAllMice = 2, kRecordKeyboard = 4;

class cInputSink {
public:
    void StartRecording(int flags);
    void RecordFrame();
    void StopRecording() { m_recording = false; }
    void SaveRecording(const char* file);
    // The recording as its file holds it, the frame count patched in; false when compression fails.
    bool PackRecording(std::vector<uint8_t>* out);
    void LoadPlaybackBuffer(const char* file);
    // The loaded bytes (decompressed), for tests and for the loader above.
    bool LoadPlaybackData(const uint8_t* data, size_t length);
    void StartPlayback();
    void PlaybackFrame();
    void StopPlayback();
    // The frame of this step: recorded, or replaced from the recording.
    void Step();

    bool Recording() const { return m_recording; }
    bool Playing() const { return m_playing; }
    int FrameCount() const { return m_frameCount; }
    int FramesDone() const { return m_framesDone; }
    // The raw uncompressed recording, while one is being made.
    const std::vector<uint8_t>* RecordBuffer() const { return m_hasRecord ? &m_record : nullptr; }
    void Reset();

private:
    int MouseDevices() const;
    void WriteFrame();
    void ReadFrame();

    std::string m_name;
    bool m_hasName = false;
    std::vector<uint8_t> m_record;
    bool m_hasRecord = false;
    std::vector<uint8_t> m_playback;
    bool m_hasPlayback = false;
    size_t m_readPos = 0;
    int m_frameCount = 0;
    size_t m_frameCountPos = 0;
    int m_playbackSize = 0;
    int m_flags = 0;
    int m_framesDone = 0;
    bool m_playing = false;
    bool m_recording = false;
};

extern cInputSink* g_pInputSink;
void InputSink_Step();  // the input step's recorder hook

void InitInputPlaybackFunctions();
