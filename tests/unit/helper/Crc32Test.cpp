#include "helper/Crc32.h"

#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

namespace {

TEST(Crc32, AgreesWithZlib) {
    EXPECT_EQ(Crc32::update(0, "123456789"), 0xCBF43926u); // the standard check value
    std::string bytes;
    for (int k = 0; k < 1000; ++k) {
        bytes.push_back(static_cast<char>((k * 131 + 7) & 0xFF));
    }
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, std::size_t{255}, bytes.size()}) {
        const std::string_view part(bytes.data(), length);
        const auto expected = static_cast<std::uint32_t>(
            ::crc32(0, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(length)));
        EXPECT_EQ(Crc32::update(0, part), expected) << length;
    }
    // Continued over two pieces, as over one.
    EXPECT_EQ(Crc32::update(Crc32::update(0, bytes.substr(0, 400)), bytes.substr(400)),
              Crc32::update(0, bytes));
}

} // namespace
