#pragma once

#include "helper/Thread.h"

struct SDL_semaphore;

// A lock built on an SDL semaphore of count 1.
class SDL1_2CriticalSection : public BackendCritSec {
public:
    SDL1_2CriticalSection();
    ~SDL1_2CriticalSection() override;
    SDL1_2CriticalSection(const SDL1_2CriticalSection&) = delete;
    SDL1_2CriticalSection& operator=(const SDL1_2CriticalSection&) = delete;

    bool lock() override;
    void unlock() override;

    class SDL1_2Creator : public BackendCritSec::Creator {
    public:
        std::shared_ptr<BackendCritSec> create() override;
    };
    // The one creator that the entry point installs.
    static SDL1_2Creator creator;

private:
    SDL_semaphore* semaphore = nullptr;
};
