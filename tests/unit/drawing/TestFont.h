#pragma once

#include "helper/FilePath.h"
#include "helper/Utf8.h"

#include <cstdlib>
#include <string>

// The League Gothic file the build copies beside the programs (build/fonts), or the one named
// by GLINTMERE_TEST_FONT. Empty when neither exists.
inline std::wstring testFontPath() {
    if (const char* named = std::getenv("GLINTMERE_TEST_FONT"); named != nullptr && *named) {
        return utf8::decode(named);
    }
    const FilePath beside =
        FilePath::getExecutableFolder().getParent().join(L"fonts").join(L"LeagueGothic.ttf");
    return beside.exists() ? beside.getPath() : std::wstring();
}
