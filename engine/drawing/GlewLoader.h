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

} // namespace glewloader
