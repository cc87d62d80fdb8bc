/*
 * Redirects Xlib's process-wide error handler to the innermost live catcher, which keeps the first
 * error's text. Each catcher remembers the handler and catcher it replaced, so they must be
 * destroyed in reverse order of creation.
 */
#include "platform/XErrors.h"

#include <X11/Xlib.h>

#include <utility>

namespace platform {
namespace {

using Handler = int (*)(Display*, XErrorEvent*);

XErrorCatcher* current = nullptr;

int noteError(Display* display, XErrorEvent* event) {
    if (current != nullptr && current->firstError().empty()) {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof(text));
        current->note(std::string(text) + " (request " + std::to_string(event->request_code) + "." +
                      std::to_string(event->minor_code) + ")");
    }
    return 0;
}

} // namespace

void XErrorCatcher::note(std::string text) {
    caught = std::move(text);
}

XErrorCatcher::XErrorCatcher(Display* display_) : display(display_), outer(current) {
    if (display != nullptr) {
        XSync(display, False);
    }
    current = this;
    previousHandler = reinterpret_cast<void (*)()>(XSetErrorHandler(noteError));
}

XErrorCatcher::~XErrorCatcher() {
    if (display != nullptr) {
        // Errors arrive asynchronously; waiting while this handler is still installed keeps late
        // ones from reaching the outer one.
        XSync(display, False);
    }
    XSetErrorHandler(reinterpret_cast<Handler>(previousHandler));
    current = outer;
}

bool XErrorCatcher::failed() {
    if (display != nullptr) {
        XSync(display, False);
    }
    return !caught.empty();
}

} // namespace platform
