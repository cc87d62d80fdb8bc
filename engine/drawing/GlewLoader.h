#pragma once

// GLEW is initialised once per process, by whichever drawer call needs it first.
namespace glewloader {

// True when this call ran glewInit (so the caller logs its result).
bool initialiseOnce();
// glewInit's result (0 is success); only meaningful after initialiseOnce.
unsigned int result();
// GLEW's text for the result, or its version string on success.
const char* errorText();
const char* versionText();
// Without a GLX display (native Wayland, SDL's offscreen driver) glewInit fails its GLX
// look-up after it has loaded the OpenGL entry points, so drawing goes on: true then.
bool loadedWithoutGlx();
inline constexpr const wchar_t* withoutGlxText =
    L"GLEW found no GLX display (not an X11 window), but it loaded the OpenGL entry points; "
    L"drawing goes on. GLEW version: ";

} // namespace glewloader
