#pragma once

#include "helper/FilePath.h"
#include "sound/SoundFileLoader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SingleImage;
class TextureAtlas;

// GLSL sources to compile into a named program.
struct ShaderDescription {
    std::wstring vertexSource;
    std::wstring fragmentSource;
    std::wstring name;
};

// A font file (looked up by its base name) to rasterise at one size under a name.
struct FontDescription {
    FilePath file;
    float size = 0.0f;
    std::wstring name;
};

// Everything the loading screen loads, one item per frame, in the order of these lists.
class LoadList {
public:
    // Registers the engine's sound-file loader creators, then lets the game add its resources.
    LoadList();

    // A loader for the sound file at path by the creator registered for its extension (exact,
    // case-sensitive); empty when no creator is registered for it.
    std::shared_ptr<SoundFileLoader> createSoundFileLoader(const std::wstring& path) const;

    std::vector<std::shared_ptr<TextureAtlas>> atlases;
    std::vector<std::shared_ptr<SingleImage>> images;
    std::vector<std::wstring> imageFolders;
    std::vector<std::shared_ptr<ShaderDescription>> shaders;
    std::vector<std::shared_ptr<FontDescription>> fonts;
    std::vector<std::wstring> soundFiles;
    // File extension -> the creator of loaders for it (not owned).
    std::map<std::wstring, SoundFileLoader::Creator*> soundFileLoaders;
};

// Defined by the game: adds the game's resources.
void fillLoadList(LoadList& loadList);
