/*
 * Threads exclude each other by taking the semaphore's single count in lock and returning it in
 * unlock.
 */
#include "SDL1.2Backend/SDL1.2CriticalSection.h"

#include "helper/DebugFile.h"

#include <SDL.h>

SDL1_2CriticalSection::SDL1_2Creator SDL1_2CriticalSection::creator;

SDL1_2CriticalSection::SDL1_2CriticalSection() : semaphore(SDL_CreateSemaphore(1)) {
    if (semaphore == nullptr) {
        logEntry(L"SDL1.2CriticalSection: Could not create semaphore!");
    }
}

SDL1_2CriticalSection::~SDL1_2CriticalSection() {
    if (semaphore != nullptr) {
        SDL_DestroySemaphore(semaphore);
    }
}

bool SDL1_2CriticalSection::lock() {
    // Blocks while another holder has the count. After false nothing is held, so the caller must
    // not unlock: an extra post would let two holders in.
    return semaphore != nullptr && SDL_SemWait(semaphore) == 0;
}

void SDL1_2CriticalSection::unlock() {
    if (semaphore != nullptr) {
        SDL_SemPost(semaphore);
    }
}

std::shared_ptr<BackendCritSec> SDL1_2CriticalSection::SDL1_2Creator::create() {
    return std::make_shared<SDL1_2CriticalSection>();
}
