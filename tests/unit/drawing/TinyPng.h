/*
 * Builds a complete PNG in memory from raw pixels: the rows get a filter byte each, are wrapped in
 * a zlib stream without compression, and go into the IDAT chunk between IHDR and IEND. The caller
 * must supply at least width * height * channels bytes, where colour type 6 means 4 channels and
 * any other value 3.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes RGBA (colourType 6) or RGB (colourType 2) rows as a PNG with stored (uncompressed)
// deflate blocks: enough to feed the image decoder known pictures without any files.
inline std::vector<unsigned char> encodeTinyPng(const std::vector<unsigned char>& pixels, int width,
                                                int height, int colourType = 6) {
    // Returns the running CRC without the final inversion, which chunk applies.
    auto crc = [](const unsigned char* data, size_t size, uint32_t c = 0xFFFFFFFFu) {
        for (size_t i = 0; i < size; ++i) {
            c ^= data[i];
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
        }
        return c;
    };
    // PNG numbers are big-endian, so 1025 is written as 0, 0, 4, 1.
    auto put32 = [](std::vector<unsigned char>& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<unsigned char>(v >> shift));
        }
    };
    auto chunk = [&](std::vector<unsigned char>& out, const char* type,
                     const std::vector<unsigned char>& body) {
        // The length counts the body alone, while the checksum covers the four type letters as
        // well.
        put32(out, static_cast<uint32_t>(body.size()));
        std::vector<unsigned char> typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        out.insert(out.end(), typed.begin(), typed.end());
        put32(out, crc(typed.data(), typed.size()) ^ 0xFFFFFFFFu);
    };
    const int channels = colourType == 6 ? 4 : 3;
    std::vector<unsigned char> raw;
    for (int row = 0; row < height; ++row) {
        raw.push_back(0); // filter: none
        const auto* start = pixels.data() + static_cast<size_t>(row) * width * channels;
        raw.insert(raw.end(), start, start + static_cast<size_t>(width) * channels);
    }
    std::vector<unsigned char> zlib{0x78, 0x01};
    // Adler-32 over the unpacked bytes, filter bytes included. b must be updated after a, because
    // it sums the new values of a.
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    size_t offset = 0;
    // A stored block's length has 16 bits, so longer data is split at 65535 bytes. The length goes
    // low byte first and is followed by its complement: 63 becomes 3F 00 C0 FF. Testing at the end
    // writes a final block even for empty data, which the stream needs.
    do {
        const size_t len = std::min<size_t>(65535, raw.size() - offset);
        const bool last = offset + len == raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<unsigned char>(len & 0xFF));
        zlib.push_back(static_cast<unsigned char>(len >> 8));
        zlib.push_back(static_cast<unsigned char>(~len & 0xFF));
        zlib.push_back(static_cast<unsigned char>((~len >> 8) & 0xFF));
        zlib.insert(zlib.end(), raw.begin() + offset, raw.begin() + offset + len);
        offset += len;
    } while (offset < raw.size());
    put32(zlib, (b << 16) | a);

    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // Eight bits a channel, then the colour type; the zeros choose the standard compression and
    // filtering and no interlacing.
    header.insert(header.end(), {8, static_cast<unsigned char>(colourType), 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", {});
    return png;
}
