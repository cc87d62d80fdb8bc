/*
 * Does its loading and animation in draw, one step per call. The first call counts the items; each
 * call then paints the grid, loads one item and moves the spiral to the share loaded. Painting
 * comes first, so a newly lit cell shows a frame later. Once loaded reaches total the fade takes
 * over, stops the loading and ends in the change of state. Between calls, stage, index and
 * fileIndex hold the position in the lists.
 */
#include "LoadingScreen.h"

#include "LoadList.h"
#include "SDL1.2Backend/SDL1.2ImageLoader.h"
#include "drawing/Drawer.h"
#include "drawing/SingleImage.h"
#include "drawing/TextureAtlas.h"
#include "sound/Sounder.h"

#include <algorithm>
#include <cmath>

namespace {

// Paces the spiral, the dimming of cells and the fade alike, so a change here alters all three; at
// 0.02 the fade lasts about fifty frames.
constexpr float step = 0.02f;
constexpr float spiralTurns = 4.0f;
// At the end of the path, after four full turns, y is 4.41 + 4.5 = 8.91, which truncates to row 8,
// the last; a reach of 4.5 would give row 9, outside the grid.
constexpr float spiralReach = 4.41f;
constexpr float twoPi = 6.2831853f;

int folderFileCount(const std::vector<std::wstring>& folders) {
    int count = 0;
    for (const auto& folder : folders) {
        count += FilePath(folder).countEntries();
    }
    return count;
}

} // namespace

// The base gets a copy of the pointer, so the parameter is still intact when the member moves from
// it.
LoadingScreen::LoadingScreen(Application* app, std::shared_ptr<Sounder> sounder)
    : GameState(app, sounder), sounder(std::move(sounder)) {}

LoadingScreen::~LoadingScreen() {
    sounder.reset();
}

void LoadingScreen::setColours(float r0, float g0, float b0, float r1, float g1, float b1, float r2,
                               float g2, float b2, float r3, float g3, float b3) {
    background = ThreeFloats(r0, g0, b0);
    litCell = ThreeFloats(r1, g1, b1);
    fadingCell = ThreeFloats(r2, g2, b2);
    fadeOut = ThreeFloats(r3, g3, b3);
}

int LoadingScreen::itemCount(int kind) {
    LoadList& list = getLoadList();
    switch (kind) {
    case Atlases:
        return static_cast<int>(list.atlases.size());
    case Images:
        return static_cast<int>(list.images.size());
    case Folders:
        return folderFileCount(list.imageFolders);
    case Shaders:
        return static_cast<int>(list.shaders.size());
    case Fonts:
        return static_cast<int>(list.fonts.size());
    case SoundFiles:
        return static_cast<int>(list.soundFiles.size());
    default:
        return 0;
    }
}

// Passing over empty kinds saves spending a frame on a stage with nothing to load: with only
// images and fonts, Images (1) leads straight to Fonts (4).
int LoadingScreen::nextStage(int after, int fallback) {
    for (int kind = after + 1; kind < None; ++kind) {
        if (itemCount(kind) > 0) {
            return kind;
        }
    }
    return fallback;
}

void LoadingScreen::takeStock() {
    total = 0;
    for (int kind = Atlases; kind < None; ++kind) {
        total += itemCount(kind);
    }
    stage = nextStage(Atlases - 1, None);
    // With nothing to load, 1 of 1 keeps draw from taking stock again, and the started fade makes
    // it skip loadOne and the spiral.
    if (total == 0) {
        loaded = 1;
        total = 1;
        fade = step;
    }
}

// Loads the item at the current position and moves on, changing stage in the same call once a list
// is used up. Before SoundFiles, if no later kind has items, the stage stays and index returns to
// 0; another call would load that list again, so draw has to stop at total.
void LoadingScreen::loadOne(Drawer& drawer) {
    LoadList& list = getLoadList();
    switch (stage) {
    case Atlases:
        if (index < static_cast<int>(list.atlases.size())) {
            const TextureAtlas& atlas = *list.atlases[index];
            const LoadedImage image =
                SDL1_2ImageLoader::loadFromMemory(atlas.pngData, atlas.pngSize);
            drawer.loadTextureAtlas(image.pixels, image.width, image.height, atlas);
            ++index;
        }
        if (index >= static_cast<int>(list.atlases.size())) {
            index = 0;
            stage = nextStage(Atlases, stage);
        }
        break;
    case Images:
        if (index < static_cast<int>(list.images.size())) {
            SingleImage& single = *list.images[index];
            const LoadedImage image =
                SDL1_2ImageLoader::loadFromMemory(single.pngData, single.pngSize);
            drawer.loadSingleImage(image.pixels, image.width, image.height, single.getName());
            ++index;
        }
        if (index >= static_cast<int>(list.images.size())) {
            index = 0;
            stage = nextStage(Images, stage);
        }
        break;
    case Folders: {
        // Folders without files (or emptied since stock was taken) are passed over.
        const int folderCount = static_cast<int>(list.imageFolders.size());
        while (index < folderCount &&
               fileIndex >= FilePath(list.imageFolders[index]).countEntries()) {
            fileIndex = 0;
            ++index;
        }
        if (index < folderCount) {
            const FilePath folder(list.imageFolders[index]);
            const FilePath file = folder.getEntry(fileIndex);
            const LoadedImage image = SDL1_2ImageLoader::loadFromFile(file.getPath());
            drawer.loadSingleImage(image.pixels, image.width, image.height, file.getBaseName());
            if (++fileIndex >= folder.countEntries()) {
                fileIndex = 0;
                ++index;
            }
        }
        // Skipping empty folders here lets the stage change in this call. With folders of 2, 0 and
        // 1 files, the second call loads the first folder's last file and leaves index at 2.
        while (index < folderCount && FilePath(list.imageFolders[index]).countEntries() == 0) {
            ++index;
        }
        if (index >= folderCount) {
            index = 0;
            fileIndex = 0;
            stage = nextStage(Folders, stage);
        }
        break;
    }
    case Shaders:
        if (index < static_cast<int>(list.shaders.size())) {
            const ShaderDescription& shader = *list.shaders[index];
            drawer.loadShader(shader.vertexSource, shader.fragmentSource, shader.name);
            ++index;
        }
        if (index >= static_cast<int>(list.shaders.size())) {
            index = 0;
            stage = nextStage(Shaders, stage);
        }
        break;
    case Fonts:
        if (index < static_cast<int>(list.fonts.size())) {
            const FontDescription& font = *list.fonts[index];
            drawer.loadFont(font.file.getBaseName(), font.size, font.name);
            ++index;
        }
        if (index >= static_cast<int>(list.fonts.size())) {
            index = 0;
            stage = nextStage(Fonts, stage);
        }
        break;
    case SoundFiles:
        if (index < static_cast<int>(list.soundFiles.size())) {
            auto loader = list.createSoundFileLoader(list.soundFiles[index]);
            if (sounder) {
                sounder->addSoundFile(std::move(loader));
            }
            ++index;
        }
        if (index >= static_cast<int>(list.soundFiles.size())) {
            index = 0;
            stage = None;
        }
        break;
    default:
        break;
    }
}

// Does no bounds check: the caller must pass a cell inside the grid, as traceSpiral ensures with
// its edge tests.
void LoadingScreen::brighten(int column, int row) {
    float& cell = cells[row * columns + column];
    cell = std::min(cell + 0.5f, 1.0f);
}

void LoadingScreen::traceSpiral() {
    const float target = static_cast<float>(loaded) / static_cast<float>(total);
    while (spiral < target) {
        // The cap makes the last step land exactly on target, which ends the loop: from 0 to 0.05
        // the stops are 0.02, 0.04 and 0.05.
        spiral = std::min(spiral + step, target);
        const float angle = spiral * twoPi * spiralTurns;
        const float x = std::sin(angle) * spiral * spiralReach + 8.0f;
        const float y = std::cos(angle) * spiral * spiralReach + 4.5f;
        const int column = static_cast<int>(x);
        const int row = static_cast<int>(y);
        // The reach keeps the spiral inside the grid; the check only guards the array.
        if (column >= 0 && column < columns && row >= 0 && row < rows) {
            cells[row * columns + column] = 1.0f;
            if (row > 0) {
                brighten(column, row - 1);
            }
            if (row <= rows - 2) {
                brighten(column, row + 1);
            }
            if (column > 0) {
                brighten(column - 1, row);
            }
            if (column <= columns - 2) {
                brighten(column + 1, row);
            }
        }
        // Dimming per spiral step, not per frame, grades the trail even when one item moves the
        // spiral far: the newest cell ends at 0.98, one lit five steps earlier and not touched
        // since at 0.88.
        for (float& cell : cells) {
            cell = std::max(cell - step, 0.0f);
        }
    }
}

void LoadingScreen::draw(std::shared_ptr<Drawer> drawer) {
    const TwoFloats area = drawer->getDrawingAreaSize();
    const TwoFloats cellSize(area.x / columns, area.y / rows);

    if (loaded < 1) {
        takeStock();
    }

    drawer->fillRect(TwoFloats(0.0f, 0.0f), area, background, 1.0f);

    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            float& p = cells[row * columns + column];
            // Brightness p sets size, colour and opacity together: at 0.5 the square has half the
            // cell's width and height, an even colour mix and half opacity.
            const TwoFloats size(cellSize.x * p, cellSize.y * p);
            const TwoFloats centre((column + 0.5f) * cellSize.x, (row + 0.5f) * cellSize.y);
            const ThreeFloats colour = fadingCell * (1.0f - p) + litCell * p;
            drawer->fillRect(centre - size * 0.5f, size, colour, p);
            if (p > 0.0f) {
                p = std::max(p - step, 0.0f);
            }
        }
    }

    if (fade <= 0.0f) {
        loadOne(*drawer);
        ++loaded;
        if (loaded >= total) {
            fade += step;
        }
        traceSpiral();
    }

    // Also runs in the frame that loads the last item, painting at 0.02 and leaving fade at 0.04.
    if (fade > 0.0f) {
        drawer->fillRect(TwoFloats(0.0f, 0.0f), area, fadeOut, fade);
        fade += step;
    }

    if (fade >= 1.0f) {
        changeState(L"-start state-");
        return;
    }
}
