#include "arena/ArenaMemory.h"

#include <array>
#include <new>

namespace {

constexpr std::size_t granule = 16;
constexpr std::size_t pageBytes = 4096;
constexpr std::size_t sizeCount = arenaMemory::largestBlock / granule;

struct FreeBlock {
    FreeBlock* next;
};

struct BlockSize {
    FreeBlock* spare = nullptr;
    arenaMemory::Counts counts;
};

// Constant-initialised and never destroyed, so objects freed during static destruction still
// find it. The pages are never given back: what a run needed once it will need again.
std::array<BlockSize, sizeCount> sizes{};

bool kept(std::size_t bytes) {
    return arenaMemory::keepsBlocks && bytes > 0 && bytes <= arenaMemory::largestBlock;
}

std::size_t indexOf(std::size_t bytes) {
    return (bytes - 1) / granule;
}

// A page's worth of new blocks, written (so touched) now rather than when first used.
void addPage(std::size_t index) {
    const std::size_t blockBytes = (index + 1) * granule;
    auto* page = static_cast<std::byte*>(::operator new(pageBytes));
    const std::size_t count = pageBytes / blockBytes;
    BlockSize& size = sizes[index];
    for (std::size_t k = count; k-- > 0;) {
        size.spare = new (page + k * blockBytes) FreeBlock{size.spare};
    }
    size.counts.spare += count;
}

} // namespace

void* arenaMemory::allocate(std::size_t bytes) {
    if (!kept(bytes)) {
        return ::operator new(bytes);
    }
    const std::size_t index = indexOf(bytes);
    BlockSize& size = sizes[index];
    if (size.spare == nullptr) {
        addPage(index);
    }
    FreeBlock* block = size.spare;
    size.spare = block->next;
    --size.counts.spare;
    ++size.counts.inUse;
    return block;
}

void arenaMemory::deallocate(void* block, std::size_t bytes) noexcept {
    if (!kept(bytes)) {
        ::operator delete(block);
        return;
    }
    BlockSize& size = sizes[indexOf(bytes)];
    size.spare = new (block) FreeBlock{size.spare};
    ++size.counts.spare;
    --size.counts.inUse;
}

void arenaMemory::prepare() {
    if (!keepsBlocks) {
        return;
    }
    for (std::size_t index = 0; index < sizeCount; ++index) {
        if (sizes[index].counts.spare < sizes[index].counts.inUse) {
            addPage(index);
        }
    }
}

arenaMemory::Counts arenaMemory::counts(std::size_t bytes) {
    return kept(bytes) ? sizes[indexOf(bytes)].counts : Counts{};
}
