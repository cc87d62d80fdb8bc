/*
 * Keeps a growing run of bytes in separately allocated blocks; append fills the last block before
 * it opens another, and copying feeds the other object's blocks through append.
 */
#include "replay/ReplayBytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

ReplayBytes::ReplayBytes(const ReplayBytes& other) {
    for (std::size_t k = 0; k < other.blockCount(); ++k) {
        append(other.block(k));
    }
}

ReplayBytes& ReplayBytes::operator=(const ReplayBytes& other) {
    if (this != &other) {
        ReplayBytes copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void ReplayBytes::append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t used = total % blockSize;
        if (used == 0 && total == blocks.size() * blockSize) {
            // Pages are touched only as bytes fill them.
            blocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        }
        // Takes what still fits in this block and leaves the rest to the next round: 70,000 bytes
        // into an empty store split into 65,536 and 4,464.
        const std::size_t n = std::min(bytes.size(), blockSize - used);
        std::memcpy(blocks.back().get() + used, bytes.data(), n);
        total += n;
        bytes.remove_prefix(n);
    }
}

std::string_view ReplayBytes::block(std::size_t k) const {
    const std::size_t start = k * blockSize;
    return {blocks[k].get(), std::min(blockSize, total - start)};
}
