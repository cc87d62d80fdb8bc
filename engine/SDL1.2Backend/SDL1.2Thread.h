#pragma once

#include "helper/Thread.h"

struct SDL_Thread;

// A thread made with SDL_CreateThread. Destroying the object waits for its thread to end.
class SDL1_2Thread : public BackendThread {
public:
    SDL1_2Thread() = default;
    ~SDL1_2Thread() override;
    SDL1_2Thread(const SDL1_2Thread&) = delete;
    SDL1_2Thread& operator=(const SDL1_2Thread&) = delete;

    // name is not used: SDL 1.2 threads carry no name.
    bool start(EntryFunction entry, const std::wstring& name, void* data) override;
    void waitToFinish() override;

    class SDL1_2Creator : public BackendThread::Creator {
    public:
        std::shared_ptr<BackendThread> create() override;
        void sleep(int milliseconds) override;
    };
    // The one creator that the entry point installs.
    static SDL1_2Creator creator;

private:
    SDL_Thread* thread = nullptr;
};
