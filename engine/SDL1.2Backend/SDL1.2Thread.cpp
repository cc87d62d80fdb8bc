/*
 * Wraps one SDL thread per object, with the handle as its state: null means not started or already
 * joined.
 */
#include "SDL1.2Backend/SDL1.2Thread.h"

#include "helper/DebugFile.h"

#include <SDL.h>

SDL1_2Thread::SDL1_2Creator SDL1_2Thread::creator;

SDL1_2Thread::~SDL1_2Thread() {
    if (thread != nullptr) {
        waitToFinish();
    }
}

bool SDL1_2Thread::start(EntryFunction entry, const std::wstring& /*name*/, void* data) {
    // While a handle is held, another start launches nothing, ignores its arguments and returns
    // true.
    if (thread == nullptr) {
        thread = SDL_CreateThread(entry, data);
        if (thread == nullptr) {
            logEntry(L"SDL1.2Thread: Could not create thread.");
        }
    }
    return thread != nullptr;
}

void SDL1_2Thread::waitToFinish() {
    if (thread == nullptr) {
        logEntry(L"SDL1.2Thread: Calling waitToFinish() on a non-existent thread.");
        return;
    }
    SDL_WaitThread(thread, nullptr);
    // SDL_WaitThread frees the handle; clearing it prevents a second wait and lets start() run
    // again.
    thread = nullptr;
}

std::shared_ptr<BackendThread> SDL1_2Thread::SDL1_2Creator::create() {
    return std::make_shared<SDL1_2Thread>();
}

void SDL1_2Thread::SDL1_2Creator::sleep(int milliseconds) {
    // A negative value cast to Uint32 would become a delay of weeks.
    SDL_Delay(static_cast<Uint32>(milliseconds < 0 ? 0 : milliseconds));
}
