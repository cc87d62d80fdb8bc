/*
 * Appends the game's background images, fonts and atlases to the caller's load list. Both fonts
 * come from one file beside the executable, at sizes 64 and 32, and are told apart by their names.
 */
#include "LoadList.h"
#include "look/GamePictures.h"

void fillLoadList(LoadList& loadList) {
    loadList.images.push_back(std::make_shared<BackgroundTriangles1>());
    loadList.images.push_back(std::make_shared<BackgroundTriangles2>());

    const FilePath fontFile =
        FilePath::getExecutableFolder().join(L"fonts").join(L"LeagueGothic.otf");
    loadList.fonts.push_back(
        std::make_shared<FontDescription>(FontDescription{fontFile, 64.0f, L"Font0"}));
    loadList.fonts.push_back(
        std::make_shared<FontDescription>(FontDescription{fontFile, 32.0f, L"Font1"}));

    loadList.atlases.push_back(std::make_shared<MainAtlas>());
    loadList.atlases.push_back(std::make_shared<EventAtlas>());
}
