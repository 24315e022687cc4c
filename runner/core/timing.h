#pragma once
// The runner's clock (microseconds since Timing_Init), its sleeps and the frame-rate source.
#include <cstdint>

extern int64_t g_TimingStart;
extern int32_t g_SleepMargin;  // milliseconds a precise sleep leaves to its busy wait

void Timing_Init();
int64_t Timing_Time();
// A clock for test runs that stands still within a frame and moves by exactly one frame length
// each time the frame routine advances it: current_time, get_timer and delta_time then follow the
// frames and nothing else. 0 gives the real clock back. Sleeps return at once while it is fixed.
void Timing_SetFixedFrame(int64_t frameUs);
bool Timing_Fixed();
void Timing_AdvanceFixedFrame();
// The date and time of day, in seconds since the epoch. Under the fixed clock a test may set the
// date it reads now (`Timing_SetFixedDate`); from then on it moves with the fixed clock, a second
// per second of frames. Otherwise, and after the real clock is given back, it is the system's.
void Timing_SetFixedDate(int64_t epochSeconds);
int64_t Timing_WallClock();
void Timing_Sleep(int64_t us, bool precise);
void Timing_Wait(int64_t us, bool precise);

class CTimingSource {
public:
    int64_t m_totalTime = 0;
    int64_t m_lastTime = 0;
    bool m_paused = false;
    double m_frameRate = 0.0;  // above 0 selects fixed steps
    int64_t m_lastFrameTime = 0;

    void SetFrameRate(double rate);
    void Reset();
    void Update();
    double GetFPS() const;
    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }
};

extern CTimingSource g_GameTimer;
