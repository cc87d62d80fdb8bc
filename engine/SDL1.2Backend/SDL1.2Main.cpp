#include "SDL1.2Backend/SDL1.2Application.h"
#include "SDL1.2Backend/SDL1.2CriticalSection.h"
#include "SDL1.2Backend/SDL1.2Thread.h"
#include "helper/CmdLineParams.h"
#include "helper/DebugFile.h"
#include "helper/Thread.h"
#include "helper/UTF8File.h"
#include "helper/Utf8.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Lock-free, so the handler may touch it.
std::atomic<int> terminationSignals{0};

extern "C" void onTerminationSignal(int signalNumber) {
    if (terminationSignals.fetch_add(1) == 0) {
        SDL1_2Application::requestQuitFromSignal();
        return;
    }
    // The orderly stop has not come (a start that hangs, say): a second signal ends the
    // program as it would have without a handler, as terminal programs do.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(SIGTERM, &defaults, nullptr);
    sigaction(SIGINT, &defaults, nullptr);
    // Blocked while this handler runs; delivered, with its default action, on return.
    raise(signalNumber);
}

// SIGTERM (a desktop logging out) and SIGINT end the run like closing the window, so the
// scores and settings are written on the way out.
void installSignalHandlers() {
    static_assert(std::atomic<int>::is_always_lock_free);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    // sdl12-compat's own scaling pass slows every swap and upsets full-screen windows.
    ::setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    installSignalHandlers();

    BackendThread::setCreator(&SDL1_2Thread::creator);
    BackendCritSec::setCreator(&SDL1_2CriticalSection::creator);
    logEntry(L"SDL1.2Main: App started.");

    auto app = std::make_unique<SDL1_2Application>();
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg;
        UTF8File::charToWstring(argv[i], arg);
        args.push_back(arg);
    }
    auto params = std::make_unique<CmdLineParams>(args);
    logEntry(L"SDL1.2Main: CmdLineParams initialised.");

    app->init(*params);
    logEntry(L"SDL1.2Main: Application initialised.");
    app->run();
    logEntry(L"SDL1.2Main: Quitting.");

    // A program that could not open its window says so to whoever started it, and a player
    // who started it from a terminal reads why there.
    const int exitCode = app->hasStartFailed() ? 1 : 0;
    if (app->hasStartFailed()) {
        const DebugFile& log = DebugFile::instance();
        const std::wstring details = log.isWritten()
                                         ? L" (details in " + log.getFilePath().getPath() + L")"
                                         : std::wstring(L" (no debug log could be written)");
        const std::string line = utf8::encode(appName + L": " + app->getStartFailure() + details);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    params.reset();
    args.clear();
    app.reset();
    return exitCode;
}
