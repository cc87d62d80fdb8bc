// The arena's memory: freed blocks come back, spare ones are made ready a page at a time until
// there are as many as in use, and objects made in it live and die as with make_shared. The
// block sizes used here belong to no game object, and every figure is taken relative to where
// the test found it, since the memory lives as long as the program.
#include "arena/ArenaMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

class ArenaMemoryTest : public testing::Test {
protected:
    void SetUp() override {
        if (!arenaMemory::keepsBlocks) {
            GTEST_SKIP() << "under AddressSanitizer nothing is kept";
        }
    }
};

TEST_F(ArenaMemoryTest, AFreedBlockIsTheNextOneHandedOut) {
    constexpr std::size_t bytes = 480;
    const arenaMemory::Counts before = arenaMemory::counts(bytes);
    void* first = arenaMemory::allocate(bytes);
    void* second = arenaMemory::allocate(bytes);
    EXPECT_NE(first, second);
    EXPECT_EQ(arenaMemory::counts(bytes).inUse, before.inUse + 2);

    arenaMemory::deallocate(first, bytes);
    EXPECT_EQ(arenaMemory::counts(bytes).inUse, before.inUse + 1);
    EXPECT_EQ(arenaMemory::allocate(bytes), first);

    arenaMemory::deallocate(first, bytes);
    arenaMemory::deallocate(second, bytes);
    EXPECT_EQ(arenaMemory::counts(bytes).inUse, before.inUse);
}

TEST_F(ArenaMemoryTest, PrepareAddsAPageOfSpareBlocksUntilTheyMatchThoseInUse) {
    constexpr std::size_t bytes = 512;
    constexpr std::size_t perPage = 4096 / bytes;
    // Use up every spare block and some more, so that more are in use than spare.
    std::vector<void*> blocks(arenaMemory::counts(bytes).spare + 5 * perPage);
    for (void*& block : blocks) {
        block = arenaMemory::allocate(bytes);
    }
    arenaMemory::Counts now = arenaMemory::counts(bytes);
    ASSERT_LT(now.spare, perPage);

    int pages = 0;
    while (now.spare < now.inUse) {
        arenaMemory::prepare();
        const arenaMemory::Counts next = arenaMemory::counts(bytes);
        ASSERT_EQ(next.spare, now.spare + perPage) << "after " << pages << " pages";
        ASSERT_EQ(next.inUse, now.inUse);
        now = next;
        ++pages;
    }
    EXPECT_GE(pages, 5);
    arenaMemory::prepare();
    EXPECT_EQ(arenaMemory::counts(bytes).spare, now.spare);

    // The prepared blocks are handed out without another page.
    const std::size_t spare = now.spare;
    std::vector<void*> more(spare);
    for (void*& block : more) {
        block = arenaMemory::allocate(bytes);
    }
    EXPECT_EQ(arenaMemory::counts(bytes).spare, 0u);
    for (void* block : more) {
        arenaMemory::deallocate(block, bytes);
    }
    for (void* block : blocks) {
        arenaMemory::deallocate(block, bytes);
    }
    EXPECT_EQ(arenaMemory::counts(bytes).inUse, now.inUse - blocks.size());
    EXPECT_EQ(arenaMemory::counts(bytes).spare, spare + blocks.size());
}

struct Tracked {
    explicit Tracked(int& alive) : alive(alive) { ++alive; }
    ~Tracked() { --alive; }
    int& alive;
    std::array<char, 400> payload{};
};

TEST_F(ArenaMemoryTest, ObjectsLiveAsLongAsTheirLastOwnerAndGiveTheirBlockBack) {
    int alive = 0;
    std::shared_ptr<Tracked> object = makeArenaObject<Tracked>(alive);
    // The object and its count share one block, as with make_shared.
    const std::size_t bytes = sizeof(Tracked) + 16;
    ASSERT_LE(bytes, arenaMemory::largestBlock);
    const arenaMemory::Counts made = arenaMemory::counts(bytes);
    ASSERT_GE(made.inUse, 1u);

    std::weak_ptr<Tracked> watcher = object;
    std::shared_ptr<Tracked> other = object;
    object.reset();
    EXPECT_EQ(alive, 1);
    other.reset();
    EXPECT_EQ(alive, 0);
    // The block stays with the watcher until it goes too.
    EXPECT_EQ(arenaMemory::counts(bytes).inUse, made.inUse);
    watcher.reset();
    EXPECT_EQ(arenaMemory::counts(bytes).inUse, made.inUse - 1);
}

} // namespace
