#include "platform/XErrors.h"

#include <X11/Xlib.h>

#include <string>

namespace platform {
namespace {

using Handler = int (*)(Display*, XErrorEvent*);

Handler previous = nullptr;
std::string caught;

int noteError(Display* display, XErrorEvent* event) {
    if (caught.empty()) {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof(text));
        caught = std::string(text) + " (request " + std::to_string(event->request_code) + "." +
                 std::to_string(event->minor_code) + ")";
    }
    return 0;
}

} // namespace

XErrorCatcher::XErrorCatcher() {
    caught.clear();
    previous = XSetErrorHandler(noteError);
}

XErrorCatcher::~XErrorCatcher() {
    XSetErrorHandler(previous);
}

const std::string& XErrorCatcher::firstError() const {
    return caught;
}

} // namespace platform
