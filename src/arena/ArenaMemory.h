#pragma once

#include <cstddef>
#include <memory>
#include <utility>

// Memory for the arena's objects. A clipboard edit makes a thousand triangles at once, and
// memory the process has never touched costs a page fault per 4 KB on first use (12 µs each
// on a virtual machine: a millisecond for one large paste). Blocks are kept for reuse when
// freed, and prepare() touches a page of spare blocks ahead of need, so that an edit finds
// its memory ready. Main thread only, as all game logic is.
namespace arenaMemory {

// AddressSanitizer finds a use after free only in memory it hands out itself: under it every
// block comes from the ordinary allocator and nothing is kept.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool keepsBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool keepsBlocks = false;
#else
inline constexpr bool keepsBlocks = true;
#endif
#else
inline constexpr bool keepsBlocks = true;
#endif

void* allocate(std::size_t bytes);
void deallocate(void* block, std::size_t bytes) noexcept;

// Once per update: for each block size, touches one more page of spare blocks while the
// spare ones are fewer than those in use. The next edit copies at most what is in use (the
// live objects, or the clipboard), so it then allocates no fresh page.
void prepare();

struct Counts {
    std::size_t inUse = 0;
    std::size_t spare = 0;
};
// Blocks of the size that holds this many bytes.
Counts counts(std::size_t bytes);

// Largest block kept; larger requests go to the ordinary allocator.
constexpr std::size_t largestBlock = 512;

} // namespace arenaMemory

template <typename T>
class ArenaAllocator {
public:
    using value_type = T;

    ArenaAllocator() noexcept = default;
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= 16, "arena blocks are aligned for 16 bytes");
        return static_cast<T*>(arenaMemory::allocate(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n) noexcept {
        arenaMemory::deallocate(block, n * sizeof(T));
    }

    template <typename U>
    bool operator==(const ArenaAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

// std::make_shared with the object and its count in arena memory.
template <typename T, typename... Args>
std::shared_ptr<T> makeArenaObject(Args&&... args) {
    return std::allocate_shared<T>(ArenaAllocator<T>(), std::forward<Args>(args)...);
}
