// The silent device: mixes in real time on its own thread and discards the samples, so the game
// plays on with the same timing when no output device can be had.
#include "runner/audio/audio_devices.h"
#include "runner/audio/mixer.h"
#include "runner/core/memory.h"
#include "runner/core/timing.h"

namespace {

int ThreadFunc(CThread* thread)
{
    auto* device = static_cast<ALCdevice_null*>(thread->m_pArgument);
    const int64_t update = device->m_updateSize;
    const int64_t frequency = device->m_frequency;
    device->m_scratch =
        VXAlloc(size_t(MixFormatBytes(device->m_format)) * MixFormatChannels(device->m_format) * update);
    int64_t t0 = Timing_Time();
    while (!thread->StopRequested()) {
        int64_t due = (Timing_Time() - t0) * frequency / 1000000;
        if (due < update) {
            CThread::Sleep(1);
            continue;
        }
        while (due >= update) {
            aluMixData(device, device->m_scratch, int(update), true);
            aluAdvanceSource(device, int(update));
            device->m_blocks.fetch_add(1, std::memory_order_relaxed);
            t0 += update * 1000000 / frequency;
            due -= update;
        }
    }
    return 0;
}

}  // namespace

ALCdevice_null::ALCdevice_null() { m_stopLock.Init("TermMutex"); }

ALCdevice_null::~ALCdevice_null()
{
    closePlayback();
    VXFree(m_scratch);
}

bool ALCdevice_null::startPlayback()
{
    if (m_thread != nullptr) return true;
    m_thread = new CThread();
    m_thread->m_pMutex = &m_stopLock;
    if (m_thread->Start(ThreadFunc, this, "ALCdevice_null thread", 0)) return true;
    // A thread that never started must not be joined.
    delete m_thread;
    m_thread = nullptr;
    return false;
}

// Waits for the thread, so nothing mixes through a context about to be destroyed.
void ALCdevice_null::closePlayback()
{
    if (m_thread == nullptr) return;
    stopPlayback();
    m_thread->WaitForExit();
    delete m_thread;
    m_thread = nullptr;
}

void ALCdevice_null::stopPlayback()
{
    if (m_thread == nullptr) return;
    MutexGuard g(m_stopLock);
    m_thread->RequestStop();
}
