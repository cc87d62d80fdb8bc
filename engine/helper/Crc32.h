#pragma once

#include <cstdint>
#include <string_view>

// zlib's CRC-32, as PNG and gzip have it (reflected polynomial 0xEDB88320), so a file's
// checksum can be checked with any common tool.
class Crc32 {
public:
    // Continues crc (0 to start) over bytes.
    static std::uint32_t update(std::uint32_t crc, std::string_view bytes);
};
