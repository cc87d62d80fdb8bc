#pragma once

// The frame-buffer object entry points a drawer may call. Core OpenGL 3.0 and
// ARB_framebuffer_object share one set of names, EXT_framebuffer_object has its own; the
// enumerants are the same numbers in all three. An OpenGL 2.x driver may offer only the EXT set
// (or none), and calling a core pointer that GLEW left null crashes.
struct FrameBufferCalls {
    enum class Source { None, Core, Ext };

    Source source = Source::None;
    void (*genFramebuffers)(int, unsigned int*) = nullptr;
    void (*bindFramebuffer)(unsigned int, unsigned int) = nullptr;
    void (*genRenderbuffers)(int, unsigned int*) = nullptr;
    void (*bindRenderbuffer)(unsigned int, unsigned int) = nullptr;
    void (*renderbufferStorage)(unsigned int, unsigned int, int, int) = nullptr;
    void (*framebufferRenderbuffer)(unsigned int, unsigned int, unsigned int,
                                    unsigned int) = nullptr;
    void (*framebufferTexture2D)(unsigned int, unsigned int, unsigned int, unsigned int,
                                 int) = nullptr;
    unsigned int (*checkFramebufferStatus)(unsigned int) = nullptr;

    bool available() const { return source != Source::None; }
    // "OpenGL 3.0 / ARB_framebuffer_object", "EXT_framebuffer_object" or "none".
    const wchar_t* name() const;

    // The set this driver offers (GLEW must be initialised), the one named first preferred
    // when it offers both.
    static FrameBufferCalls find(Source preferred);
};
