#pragma once

#include <SDL/SDL.h>

#include <optional>
#include <string>
#include <utility>

// The application's window: its size, caption, icon and invisible pointer, and its video
// mode, a window of the asked size or full screen at the desktop's size, switched at any
// moment. It logs in the application's name ("SDL1.2Application: "): to a reader of the log
// the window is part of the application.
class SDL1_2Window {
public:
    SDL1_2Window() = default;
    SDL1_2Window(const SDL1_2Window&) = delete;
    SDL1_2Window& operator=(const SDL1_2Window&) = delete;

    // Before SDL starts: a size the options left at -1 becomes the screen's (1280 x 720 when
    // SDL cannot tell).
    static void fillScreenSize(int& width, int& height);

    // Once SDL has started, before the first mode: notes the desktop's size and the asked one,
    // names the window, gives it its icon and asks for the OpenGL attributes.
    void prepare(int width, int height, bool vsync);
    // The first mode: a centred window, or full screen; false when SDL refuses it.
    bool open(bool windowed);

    enum class Switch {
        // The new mode (or, when it was refused, the old one again) with the same context.
        Kept,
        // The driver made a new OpenGL context: every resource must be loaded again.
        ContextLost,
        // Not even the old mode could be set again: there is no window.
        Failed,
    };
    // Between full screen and a window.
    Switch switchFullScreen();

    // An invisible pointer image rather than a hidden pointer, whose motion SDL makes relative
    // in a grabbed full screen.
    void hidePointer();
    // Before SDL quits.
    void release();

    // Why the last mode was refused: SDL's words, and the X error a driver raised, if any.
    const std::string& lastRefusal() const { return refusal; }

    // The size the mode really has, in pixels.
    int pixelsWidth() const { return windowPixelsWidth; }
    int pixelsHeight() const { return windowPixelsHeight; }

private:
    static void setGLAttributes(bool vsync);
    static void setIcon();
    // A window of the asked size, or full screen at the desktop's size; false when SDL refuses.
    bool openVideoMode(bool fullScreenWanted);
    // Around a switch, on X11 with a window manager: notes where the window manager has the
    // window's frame and asks it for full screen before SDL resizes the window; puts the frame
    // back there when the window returns.
    void beforeFullScreen();
    void afterFullScreenRefused();
    void afterReturnToWindow();

    int width = 0;
    int height = 0;
    // Full screen always takes the desktop's size, which is asked before the first mode is set.
    bool fullScreen = false;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int windowPixelsWidth = 0;
    int windowPixelsHeight = 0;
    // The frame's outer top-left corner on the screen before the last switch to full screen.
    std::optional<std::pair<int, int>> framePosition;
    SDL_Cursor* invisibleCursor = nullptr;
    std::string refusal;
};
