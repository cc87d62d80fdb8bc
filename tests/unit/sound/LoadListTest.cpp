/*
 * Checks how LoadList picks a sound file loader: the path's extension selects a registered
 * creator, which makes a loader for that path.
 */
#include "LoadList.h"

#include "TestEnvironment.h"
#include "helper/Utf8.h"
#include "sound/VorbisfileLoader.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadListTest, RegistersTheVorbisCreatorUnderOgg) {
    LoadList list;
    // Compares addresses: the list must refer to the one shared creator.
    EXPECT_EQ(list.soundFileLoaders.at(L"ogg"), &VorbisfileLoader::getCreator());
}

// The text after the last dot decides, case included, so a.b/music.ogg matches while music.OGG and
// music.ogg.txt do not. Without a match the result is null.
TEST(LoadListTest, ChoosesTheCreatorByExactExtension) {
    const LoadList list;
    const std::wstring folder = utf8::decode(TestEnvironment::root());
    const struct {
        std::wstring path;
        bool makesLoader;
    } cases[] = {
        {folder + L"/music.ogg", true},  {folder + L"/a.b/music.ogg", true},
        {folder + L"/music.OGG", false}, {folder + L"/music.wav", false},
        {folder + L"/ogg", false},       {folder + L"/music.ogg.txt", false},
    };
    for (const auto& c : cases) {
        const auto loader = list.createSoundFileLoader(c.path);
        EXPECT_EQ(loader != nullptr, c.makesLoader) << utf8::encode(c.path);
        if (loader) {
            EXPECT_NE(dynamic_cast<VorbisfileLoader*>(loader.get()), nullptr);
            EXPECT_EQ(loader->getFilePath(), c.path);
        }
    }
}

} // namespace
