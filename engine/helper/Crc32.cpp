#include "helper/Crc32.h"

#include <zlib.h>

std::uint32_t Crc32::update(std::uint32_t crc, std::string_view bytes) {
    // zlib answers 0 for a buffer without storage, whatever came before.
    if (bytes.empty()) {
        return crc;
    }
    return static_cast<std::uint32_t>(
        ::crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}
