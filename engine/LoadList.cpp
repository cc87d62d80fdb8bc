/*
 * Registers the ogg loader creator before calling fillLoadList, so the game's function finds that
 * entry in place and may add or replace creators.
 */
#include "LoadList.h"

#include "sound/VorbisfileLoader.h"

LoadList::LoadList() {
    soundFileLoaders[L"ogg"] = &VorbisfileLoader::getCreator();
    fillLoadList(*this);
}

std::shared_ptr<SoundFileLoader> LoadList::createSoundFileLoader(const std::wstring& path) const {
    const auto found = soundFileLoaders.find(FilePath(path).getExtension());
    if (found == soundFileLoaders.end() || found->second == nullptr) {
        return {};
    }
    return found->second->create(path);
}
