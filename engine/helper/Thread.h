#pragma once

#include <memory>
#include <string>

// A thread from whatever back end the entry point installed. Code that needs one asks the
// installed Creator and never names the back end.
class BackendThread {
public:
    using EntryFunction = int (*)(void* data);

    virtual ~BackendThread() = default;
    // Runs entry(data) on a new thread unless one is already running. name is a label for
    // back ends that can show one; returns whether a thread is running afterwards.
    virtual bool start(EntryFunction entry, const std::wstring& name, void* data) = 0;
    // Blocks until the running thread has returned.
    virtual void waitToFinish() = 0;

    class Creator {
    public:
        virtual ~Creator() = default;
        virtual std::shared_ptr<BackendThread> create() = 0;
        virtual void sleep(int milliseconds) = 0;
    };

    // The first creator installed stays; a second one is refused with a log entry.
    static void setCreator(Creator* creator);
    // Null until a creator is installed.
    static Creator* getCreator();
    // Forgets the installed creator, so that tests can install their own.
    static void resetCreator();
};

// A lock from the installed back end. Not recursive: locking it twice from one thread
// blocks that thread.
class BackendCritSec {
public:
    virtual ~BackendCritSec() = default;
    // False when the lock could not be taken (it then protects nothing).
    virtual bool lock() = 0;
    virtual void unlock() = 0;

    class Creator {
    public:
        virtual ~Creator() = default;
        virtual std::shared_ptr<BackendCritSec> create() = 0;
    };

    // Replaces any earlier creator.
    static void setCreator(Creator* creator);
    static Creator* getCreator();
    static void resetCreator();
};
