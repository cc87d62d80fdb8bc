/*
 * Holds the two program-wide pointers through which threads and locks are obtained. No lock guards
 * them, so install both creators before other threads start, and keep each alive while it is
 * installed.
 */
#include "helper/Thread.h"

#include "helper/DebugFile.h"

namespace {
// Installed by the entry point before anything else runs; not owned.
BackendThread::Creator* threadCreator = nullptr;
BackendCritSec::Creator* critSecCreator = nullptr;
} // namespace

void BackendThread::setCreator(Creator* creator) {
    // Even the same creator again, or null, is refused here; only resetCreator clears the pointer.
    if (threadCreator != nullptr) {
        logEntry(L"Thread: Trying to add multiple BackendThread::Creators!");
        return;
    }
    threadCreator = creator;
}

BackendThread::Creator* BackendThread::getCreator() {
    return threadCreator;
}

void BackendThread::resetCreator() {
    threadCreator = nullptr;
}

void BackendCritSec::setCreator(Creator* creator) {
    critSecCreator = creator;
}

BackendCritSec::Creator* BackendCritSec::getCreator() {
    return critSecCreator;
}

void BackendCritSec::resetCreator() {
    critSecCreator = nullptr;
}
