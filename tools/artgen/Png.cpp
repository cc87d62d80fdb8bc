/*
 * Turns a block of RGBA bytes into a complete PNG held in memory, and writes byte vectors to disk.
 * The PNG is built front to back in the order the format demands: signature, header chunk, one
 * data chunk, end chunk. Pixel rows are first filtered to make them more compressible, then packed
 * by zlib, and each part is framed with its length and checksum. An empty result means that
 * compression failed.
 */
#include "Png.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <zlib.h>

namespace artgen {

namespace {

// PNG integers are stored most significant byte first whatever the host's order, so 256 becomes 0,
// 0, 1, 0.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void chunk(std::vector<unsigned char>& out, const char type[4],
           const std::vector<unsigned char>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length. An index is kept because the
    // inserts may reallocate the vector.
    std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    put32(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left, above and upper left lies closest to a + b - c. Ties go to a, then b,
// the order a decoder repeats. With a = 10, b = 20, c = 12 the estimate is 18, the distances are
// 8, 2 and 6, and 20 is returned.
int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a);
    int pb = std::abs(p - b);
    int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// Each row gets the filter whose output has the smallest sum of magnitudes, the usual heuristic.
std::vector<unsigned char> filterRows(const std::vector<unsigned char>& rgba, int width,
                                      int height) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> out;
    out.reserve((stride + 1) * height);
    std::vector<unsigned char> zero(stride, 0);
    std::vector<unsigned char> candidate(stride);
    std::vector<unsigned char> best(stride);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgba.data() + stride * y;
        // The first row has no row above, so the filters see zeros there.
        const unsigned char* up = y > 0 ? row - stride : zero.data();
        long bestScore = -1;
        int bestType = 0;
        for (int type = 0; type < 5; ++type) {
            long score = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                // Four bytes back is the same channel of the pixel to the left.
                int a = i >= 4 ? row[i - 4] : 0;
                int b = up[i];
                int c = i >= 4 ? up[i - 4] : 0;
                int predictor = 0;
                switch (type) {
                case 1:
                    predictor = a;
                    break;
                case 2:
                    predictor = b;
                    break;
                case 3:
                    predictor = (a + b) / 2;
                    break;
                case 4:
                    predictor = paeth(a, b, c);
                    break;
                default:
                    break;
                }
                // The difference wraps modulo 256, and decoding wraps back: 3 - 5 is stored as
                // 254.
                unsigned char v = static_cast<unsigned char>(row[i] - predictor);
                candidate[i] = v;
                // Bytes are scored as signed distances from zero, so 254 costs 2.
                score += v < 128 ? v : 256 - v;
            }
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestType = type;
                // Swapping keeps the winner without a copy; the buffer handed back is fully
                // overwritten by the next type.
                best.swap(candidate);
            }
        }
        out.push_back(static_cast<unsigned char>(bestType));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

} // namespace

std::vector<unsigned char> encodePng(const std::vector<unsigned char>& rgba, int width,
                                     int height) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> png(signature, signature + 8);

    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.push_back(8); // bit depth
    header.push_back(6); // colour type: RGBA
    header.push_back(0); // deflate
    header.push_back(0); // adaptive filtering
    header.push_back(0); // no interlace
    chunk(png, "IHDR", header);

    std::vector<unsigned char> raw = filterRows(rgba, width, height);
    // packedSize goes in as the buffer's worst-case capacity and comes out as the length used,
    // hence the resize below.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    packed.resize(packedSize);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace artgen
