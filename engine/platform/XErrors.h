#pragma once

#include <string>

typedef struct _XDisplay Display;

namespace platform {

// While one lives, an X protocol error (a driver that fails to make its OpenGL context, a
// window manager's window that went away) is noted instead of ending the process, which is
// what Xlib does by default: the caller can then log it and go on. They nest; the main
// thread only, which is the one that talks to X.
class XErrorCatcher {
public:
    // With a display, its requests so far are answered first, so that earlier errors are
    // not taken for this one's.
    explicit XErrorCatcher(Display* display = nullptr);
    ~XErrorCatcher();
    XErrorCatcher(const XErrorCatcher&) = delete;
    XErrorCatcher& operator=(const XErrorCatcher&) = delete;

    // Whether an error came, after waiting for the display's answers when there is one.
    bool failed();
    // Xlib's words for the first error caught ("BadValue (integer parameter out of range for
    // operation)"), with the request that failed; empty when there was none.
    const std::string& firstError() const { return caught; }

    // Called by the handler: keeps the first error's words.
    void note(std::string text);

private:
    Display* display;
    // Xlib's handler type, kept opaque so that users need not include Xlib.
    void (*previousHandler)() = nullptr;
    XErrorCatcher* outer = nullptr;
    std::string caught;
};

} // namespace platform
