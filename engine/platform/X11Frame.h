#pragma once

// A top-level X11 window as its window manager frames it. Window managers differ in what they
// do with a window that leaves full screen: some put its frame where the window itself was, so
// each round trip moves the window down by the title bar; and some keep the title bar on a
// window that was made the screen's size before it was asked for full screen. The display and
// window come from the toolkit; no Xlib type shows here. An X error (the window gone meanwhile)
// makes the call fail instead of ending the program.
namespace platform {

class X11Frame {
public:
    X11Frame(void* display, unsigned long window) : display(display), window(window) {}

    // The outer top-left corner of the window's frame on the screen: the window's own position
    // less the frame extents the window manager publishes (none without a window manager).
    bool framePosition(int& x, int& y) const;
    // Asks for the frame's outer top-left corner at (x, y), as framePosition gives it.
    bool moveFrameTo(int x, int y) const;
    // Asks the window manager for full screen (or to end it) at once, before the toolkit
    // resizes the window, and waits up to waitMilliseconds until the window manager says so.
    // False when no window manager offers full screen or it did not answer in time.
    bool askFullScreen(bool fullScreen, int waitMilliseconds) const;

private:
    void* display;
    unsigned long window;
};

} // namespace platform
