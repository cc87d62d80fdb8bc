#include "helper/Crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Crc32, GivesThePublishedCheckValues) {
    std::string everyByte;
    for (int k = 0; k < 256; ++k) {
        everyByte.push_back(static_cast<char>(k));
    }
    const struct {
        std::string_view bytes;
        std::uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u}, // the standard check value
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        // Bytes above 127 count as unsigned.
        {everyByte, 0x29058C73u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crc32::update(0, c.bytes), c.crc) << c.bytes.size();
    }
}

TEST(Crc32, ContinuesOverPiecesAsOverOne) {
    std::string bytes;
    for (int k = 0; k < 1000; ++k) {
        bytes.push_back(static_cast<char>((k * 131 + 7) & 0xFF));
    }
    EXPECT_EQ(Crc32::update(Crc32::update(0, bytes.substr(0, 400)), bytes.substr(400)),
              Crc32::update(0, bytes));
    // An empty piece, even one without storage, leaves the value as it was.
    EXPECT_EQ(Crc32::update(0xCBF43926u, std::string_view()), 0xCBF43926u);
    EXPECT_EQ(Crc32::update(0xCBF43926u, bytes.substr(0, 0)), 0xCBF43926u);
}

} // namespace
