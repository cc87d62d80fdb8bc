#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// A replay's calls as the file holds them, kept in blocks of a fixed size. A run records a
// call or more every frame for as long as it lasts: growing never moves or copies what is
// already kept, so the frame that passes some length never pays for the whole run so far, and
// the memory is the encoded size and at most one block more.
class ReplayBytes {
public:
    static constexpr std::size_t blockSize = 64 * 1024;

    ReplayBytes() = default;
    // A copy takes only the blocks the bytes need.
    ReplayBytes(const ReplayBytes& other);
    ReplayBytes& operator=(const ReplayBytes& other);
    ReplayBytes(ReplayBytes&&) noexcept = default;
    ReplayBytes& operator=(ReplayBytes&&) noexcept = default;

    void append(std::string_view bytes);
    std::size_t size() const { return total; }
    // Every block but the last is full.
    std::size_t blockCount() const { return blocks.size(); }
    std::string_view block(std::size_t k) const;
    // What the blocks and the list of them take from the heap.
    std::size_t capacity() const {
        return blocks.size() * blockSize + blocks.capacity() * sizeof(blocks[0]);
    }

private:
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t total = 0;
};
