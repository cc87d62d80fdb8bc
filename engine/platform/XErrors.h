#pragma once

#include <string>

namespace platform {

// While one lives, an X protocol error (a driver that fails to make its OpenGL context, say)
// is noted instead of ending the process, which is what Xlib does by default: the caller can
// then log it and fail as it would for any other refusal. Not nested; one thread.
class XErrorCatcher {
public:
    XErrorCatcher();
    ~XErrorCatcher();
    XErrorCatcher(const XErrorCatcher&) = delete;
    XErrorCatcher& operator=(const XErrorCatcher&) = delete;

    // Xlib's words for the first error caught ("BadValue (integer parameter out of range for
    // operation)"), with the request that failed; empty when there was none.
    const std::string& firstError() const;
};

} // namespace platform
