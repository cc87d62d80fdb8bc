#pragma once

#include "helper/Thread.h"
#include "sound/AudioWatch.h"

#include <atomic>
#include <cstdint>
#include <memory>

class AudioDevice;

// Keeps the sound going when the sound server goes away and comes back: notices a device that
// stopped calling back (or whose back end says its output is gone), says so once in the log,
// and opens the device again on a thread of its own, so that the frame loop never waits for
// a sound server.
class AudioKeeper {
public:
    // threads may be null: the loss is still noticed and logged, but nothing is reopened.
    AudioKeeper(AudioDevice& device, BackendThread::Creator* threads,
                const AudioWatch::Timing& timing = {});
    ~AudioKeeper();
    AudioKeeper(const AudioKeeper&) = delete;
    AudioKeeper& operator=(const AudioKeeper&) = delete;

    // Audio thread, once per block: lock-free.
    void beat() { beats.fetch_add(1, std::memory_order_relaxed); }

    // The device's first start succeeded: from now on it is watched.
    void started(std::uint64_t nowMs);
    // Main thread, once a frame.
    void frame(std::uint64_t nowMs);
    // Main thread: a new screen, where a reopen disturbs nothing.
    void calmMoment() { watch.calmMoment(); }
    // Waits for a reopen in progress; the device may then be stopped.
    void finish();

    bool isSilent() const { return watch.isSilent(); }

private:
    static int reopenEntry(void* data);
    void reopenFinished(std::uint64_t nowMs);

    AudioDevice& device;
    BackendThread::Creator* threads;
    AudioWatch watch;
    std::atomic<std::uint64_t> beats{0};
    std::shared_ptr<BackendThread> reopenThread;
    std::atomic<bool> reopenDone{false};
    // Written by the reopen thread before reopenDone, read after it.
    bool reopenOpened = false;
    int reopenMillis = 0;
    bool saidNoThreads = false;
};
