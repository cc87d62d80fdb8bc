#include "SDL1.2Backend/SDL1.2Window.h"

#include "Application.h"
#include "artwork/Artwork.h"
#include "helper/DebugFile.h"
#include "helper/UTF8File.h"
#include "platform/X11Frame.h"
#include "platform/XErrors.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_opengl.h>
#include <SDL/SDL_syswm.h>

#include <cstdlib>
#include <string>

namespace {

// The window as X11 knows it; none under another video driver.
std::optional<platform::X11Frame> x11Frame() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr) {
        return std::nullopt;
    }
    const unsigned long window =
        info.info.x11.wmwindow != 0 ? info.info.x11.wmwindow : info.info.x11.window;
    if (window == 0) {
        return std::nullopt;
    }
    return platform::X11Frame(info.info.x11.display, window);
}

// How long a window manager may take to put the window in full screen before SDL goes on.
constexpr int kFullScreenAnswerMilliseconds = 250;

} // namespace

void SDL1_2Window::fillScreenSize(int& width, int& height) {
    bool screenUnknown = false;
    std::string screenUnknownReason;
    if (width == -1 || height == -1) {
        // The video subsystem must be up to ask for the screen; the full start follows.
        int screenWidth = 1280;
        int screenHeight = 720;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            screenUnknown = true;
            screenUnknownReason = SDL_GetError();
        } else if (const SDL_VideoInfo* info = SDL_GetVideoInfo();
                   info != nullptr && info->current_w > 0 && info->current_h > 0) {
            screenWidth = info->current_w;
            screenHeight = info->current_h;
        } else {
            screenUnknown = true;
            screenUnknownReason = "the display reports no size";
        }
        if (width == -1) {
            width = screenWidth;
        }
        if (height == -1) {
            height = screenHeight;
        }
    }
    logEntry(L"SDL1.2Application: Screen width = ", width, L"; Screen height = ", height);
    if (screenUnknown) {
        logEntry(L"SDL1.2Application: SDL could not tell the screen size (", screenUnknownReason,
                 L"); a size the options did not set is a fallback (1280 x 720).");
    }
}

void SDL1_2Window::prepare(int width_, int height_, bool vsync) {
    width = width_;
    height = height_;
    // Before the first mode is set the video information describes the desktop.
    desktopWidth = width;
    desktopHeight = height;
    if (const SDL_VideoInfo* info = SDL_GetVideoInfo();
        info != nullptr && info->current_w > 0 && info->current_h > 0) {
        desktopWidth = info->current_w;
        desktopHeight = info->current_h;
    }

    std::string caption;
    UTF8File::wstringToChar(appName, caption);
    SDL_WM_SetCaption(caption.c_str(), nullptr);
    logEntry(L"SDL1.2Application: Window name set.");
    setIcon();

    setGLAttributes(vsync);
}

bool SDL1_2Window::open(bool windowed) {
    if (windowed) {
        ::setenv("SDL_VIDEO_CENTERED", "1", 1);
    }
    fullScreen = !windowed;
    return openVideoMode(fullScreen);
}

void SDL1_2Window::setIcon() {
    // SDL 1.2 takes the icon only before the first video mode is set.
    const artwork::EmbeddedPicture icon = artwork::windowIcon();
    SDL_Surface* surface =
        IMG_Load_RW(SDL_RWFromConstMem(icon.png, static_cast<int>(icon.size)), 1);
    if (surface == nullptr) {
        logEntry(L"SDL1.2Application: Could not decode the window icon: ", IMG_GetError());
        return;
    }
    SDL_WM_SetIcon(surface, nullptr);
    SDL_FreeSurface(surface);
    logEntry(L"SDL1.2Application: Window icon set.");
}

void SDL1_2Window::hidePointer() {
    // An invisible pointer image rather than a hidden pointer: SDL turns a hidden pointer in a
    // grabbed full screen into relative motion only, which tablets, virtual machines and
    // remote desktops never send.
    static const Uint8 clear[8] = {};
    invisibleCursor =
        SDL_CreateCursor(const_cast<Uint8*>(clear), const_cast<Uint8*>(clear), 8, 8, 0, 0);
    if (invisibleCursor == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SetCursor(invisibleCursor);
    SDL_ShowCursor(SDL_ENABLE);
}

void SDL1_2Window::release() {
    if (invisibleCursor != nullptr) {
        SDL_FreeCursor(invisibleCursor);
        invisibleCursor = nullptr;
    }
}

bool SDL1_2Window::openVideoMode(bool fullScreenWanted) {
    int modeWidth = width;
    int modeHeight = height;
    Uint32 flags = SDL_OPENGL;
    if (fullScreenWanted) {
        // Any other size shows in a corner of a black screen under a window manager.
        modeWidth = desktopWidth;
        modeHeight = desktopHeight;
        flags |= SDL_FULLSCREEN;
    } else if (windowPixelsWidth != 0 &&
               (width * 10 > desktopWidth * 9 || height * 10 > desktopHeight * 9)) {
        // Leaving full screen for a window as large as the desktop would put its frame off
        // screen: such a window comes back at two thirds of that size.
        modeWidth = width * 2 / 3;
        modeHeight = height * 2 / 3;
    }
    const platform::XErrorCatcher xErrors;
    if (SDL_SetVideoMode(modeWidth, modeHeight, 0, flags) == nullptr) {
        refusal = SDL_GetError();
        const std::string& xError = xErrors.firstError();
        if (refusal.empty()) {
            refusal = xError.empty() ? "no reason given" : "X error: " + xError;
        } else if (!xError.empty() &&
                   refusal.find(xError.substr(0, xError.find(" ("))) == std::string::npos) {
            refusal += " (X error: " + xError + ")";
        }
        return false;
    }
    windowPixelsWidth = modeWidth;
    windowPixelsHeight = modeHeight;
    if (fullScreenWanted) {
        logEntry(L"SDL1.2Application: Full screen at the desktop's size, ", modeWidth, L"x",
                 modeHeight, L" (", width, L"x", height, L" asked for).");
    }
    return true;
}

SDL1_2Window::Switch SDL1_2Window::switchFullScreen() {
    const bool wanted = !fullScreen;
    // A texture of the old context tells afterwards whether SDL kept the context.
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    GLuint witness = 0;
    glGenTextures(1, &witness);
    glBindTexture(GL_TEXTURE_2D, witness);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));

    if (wanted) {
        beforeFullScreen();
    }
    if (openVideoMode(wanted)) {
        fullScreen = wanted;
        if (wanted) {
            logEntry(L"SDL1.2Application: Switched to full screen.");
        } else {
            afterReturnToWindow();
            logEntry(L"SDL1.2Application: Switched to a window of ", windowPixelsWidth, L"x",
                     windowPixelsHeight, L".");
        }
    } else {
        logEntry(L"SDL1.2Application: Could not switch ",
                 wanted ? L"to full screen: " : L"to a window: ", refusal);
        if (wanted) {
            afterFullScreenRefused();
        }
        if (!openVideoMode(fullScreen)) {
            logEntry(L"SDL1.2Application: Could not set video mode: ", refusal);
            return Switch::Failed;
        }
    }
    if (glIsTexture(witness) == GL_TRUE) {
        glDeleteTextures(1, &witness);
        return Switch::Kept;
    }
    return Switch::ContextLost;
}

void SDL1_2Window::beforeFullScreen() {
    framePosition.reset();
    const std::optional<platform::X11Frame> frame = x11Frame();
    if (!frame) {
        return;
    }
    int x = 0;
    int y = 0;
    if (frame->framePosition(x, y)) {
        framePosition = std::make_pair(x, y);
    }
    // SDL makes the window the screen's size first and asks for full screen after; fluxbox then
    // keeps the title bar over the picture's top. Asked first, every window manager takes the
    // window as it is.
    frame->askFullScreen(true, kFullScreenAnswerMilliseconds);
}

void SDL1_2Window::afterFullScreenRefused() {
    if (const std::optional<platform::X11Frame> frame = x11Frame()) {
        frame->askFullScreen(false, 0);
    }
}

void SDL1_2Window::afterReturnToWindow() {
    // SDL puts the window back where the window itself was, which most window managers take
    // as the frame's place: each round trip would move it down by the title bar.
    if (!framePosition) {
        return;
    }
    if (const std::optional<platform::X11Frame> frame = x11Frame()) {
        frame->moveFrameTo(framePosition->first, framePosition->second);
    }
}

void SDL1_2Window::setGLAttributes(bool vsync) {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr && info->vfmt != nullptr && info->vfmt->BitsPerPixel == 16) {
        logEntry(L"SDL1.2Application: Display is 16bit.");
        if (SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5) != 0) {
            logEntry(L"SDL1.2Application: Could not set red pixel size to 5...");
        }
        if (SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5) != 0) {
            logEntry(L"SDL1.2Application: Could not set green pixel size to 5...");
        }
        if (SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5) != 0) {
            logEntry(L"SDL1.2Application: Could not set blue pixel size to 5...");
        }
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    } else {
        logEntry(L"SDL1.2Application: Display is 32bit.");
        if (SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8) != 0) {
            logEntry(L"SDL1.2Application: Could not set red pixel size to 8...");
        }
        if (SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8) != 0) {
            logEntry(L"SDL1.2Application: Could not set green pixel size to 8...");
        }
        if (SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8) != 0) {
            logEntry(L"SDL1.2Application: Could not set blue pixel size to 8...");
        }
        if (SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8) != 0) {
            logEntry(L"SDL1.2Application: Could not set alpha pixel size to 8...");
        }
    }
    if (SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16) != 0) {
        logEntry(L"SDL1.2Application: Could not set depth size to 16...");
    }
    if (SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) != 0) {
        logEntry(L"SDL1.2Application: Could not set double buffering...");
    }
    if (vsync) {
        if (SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1) != 0) {
            logEntry(L"SDL1.2Application: Could not set vertical sync...");
        } else {
            logEntry(L"SDL1.2Application: VSync is on.");
        }
    }
}
