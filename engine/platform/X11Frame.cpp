/*
 * Asks the X server and the window manager about a window's frame, moves it and switches full
 * screen. Each method sets up an XErrorCatcher before its first request and checks it before
 * reporting success, because X errors arrive later than the calls that cause them. The helpers
 * above the methods read window properties and find the root window, to which positions and window
 * manager messages refer.
 */
#include "platform/X11Frame.h"

#include "platform/XErrors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace platform {
namespace {

// A property of 32-bit items (CARDINAL or ATOM), empty when it is missing or of another kind.
std::vector<long> longs(Display* display, Window window, const char* name, Atom type) {
    std::vector<long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length 4096 counts 32-bit items, so at most that many are read; the False before the
    // type leaves the property in place.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                           &actualType, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Xlib hands out 32-bit items as C longs, which take 8 bytes each on 64-bit Linux, so they
        // must be read as long.
        if (actualType == type && format == 32) {
            const long* items = reinterpret_cast<const long*>(data);
            values.assign(items, items + count);
        }
        // The buffer is freed even when its type or format did not match.
        XFree(data);
    }
    return values;
}

bool holds(const std::vector<long>& atoms, Atom atom) {
    return std::find(atoms.begin(), atoms.end(), static_cast<long>(atom)) != atoms.end();
}

Window rootOf(Display* display, Window window) {
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) {
        return None;
    }
    return root;
}

} // namespace

bool X11Frame::framePosition(int& x, int& y) const {
    Display* d = static_cast<Display*>(display);
    XErrorCatcher trap(d);
    const Window root = rootOf(d, window);
    if (root == None) {
        return false;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    // The window's own coordinates are relative to its parent, which may be a frame made by the
    // window manager, so its origin is translated to the root instead.
    if (!XTranslateCoordinates(d, window, root, 0, 0, &rootX, &rootY, &child)) {
        return false;
    }
    // Left, right, top, bottom.
    const std::vector<long> extents = longs(d, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // A window at (105, 130) with extents 5 on the left and 30 on top has its frame at (100, 100).
    if (extents.size() == 4) {
        rootX -= static_cast<int>(extents[0]);
        rootY -= static_cast<int>(extents[2]);
    }
    // x and y are written only after this check, so a failed call leaves the caller's values
    // alone.
    if (trap.failed()) {
        return false;
    }
    x = rootX;
    y = rootY;
    return true;
}

bool X11Frame::moveFrameTo(int x, int y) const {
    Display* d = static_cast<Display*>(display);
    XErrorCatcher trap(d);
    // A framed window's move goes to its window manager, which places the frame's outer
    // corner there (the default north-west gravity).
    XMoveWindow(d, window, x, y);
    // True means that the server raised no error, not that the window has already arrived there.
    return !trap.failed();
}

bool X11Frame::askFullScreen(bool fullScreen, int waitMilliseconds) const {
    Display* d = static_cast<Display*>(display);
    XErrorCatcher trap(d);
    const Window root = rootOf(d, window);
    if (root == None) {
        return false;
    }
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    // Without this test, a request that nobody handles would cost the caller the whole waiting
    // time.
    if (!holds(longs(d, root, "_NET_SUPPORTED", XA_ATOM), full)) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = fullScreen ? 1 : 0; // add or remove
    event.xclient.data.l[1] = static_cast<long>(full);
    event.xclient.data.l[3] = 1; // from an application
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    // The window manager keeps this property up to date, so it serves as the answer. A window
    // already in the wanted state ends the loop at once, and a wait of 0 still reads it once.
    while (holds(longs(d, window, "_NET_WM_STATE", XA_ATOM), full) != fullScreen) {
        if (trap.failed() || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A vanished window has no state property and looks like one that left full screen; this last
    // check tells them apart.
    return !trap.failed();
}

} // namespace platform
