#pragma once

// The log lines of the OpenGL drawers' shared code, for use inside GLDrawerBase's members only:
// each call site says which drawer forms write the line.

#include "helper/DebugFile.h"

// Entries name the drawer's own file, as they did before the drawers shared this code.
#define drawerEntry(...) ::debuglog::makeEntry(sourceFile, __LINE__, __VA_ARGS__)
// A line every form writes, after its class's name.
#define logEveryForm(...) drawerEntry(prefix, __VA_ARGS__)
// A line that the reduced form, the older fixed-function drawer, does not write.
#define logUnlessReduced(...)                                                                      \
    do {                                                                                           \
        if (form != Form::ImmediateReduced) {                                                      \
            drawerEntry(prefix, __VA_ARGS__);                                                      \
        }                                                                                          \
    } while (false)
