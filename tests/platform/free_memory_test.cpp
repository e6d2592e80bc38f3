#include "platform/core/free_memory.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The sanitizers bring an allocator of their own; these are glibc's.
#if defined(__GLIBC__) && !defined(VAD_SANITIZED)

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Freed blocks among ones still held stay resident until they are handed back.
TEST(FreeMemory, FreedBlocksAmongHeldOnesGoBackToTheSystem) {
    constexpr int kBlocks = 16384, kSize = 4000;  // 64 MB
    std::vector<char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kSize)));
        std::memset(blocks.back(), 1, kSize);
    }
    // Every 64th stays: the heap cannot shrink from its top.
    for (int i = 0; i < kBlocks; ++i)
        if (i % 64 != 0)
            std::free(blocks[size_t(i)]);
    const long before = residentKb();
    GiveBackFreedMemory();
    EXPECT_LT(residentKb(), before - 32 * 1024);
    for (int i = 0; i < kBlocks; i += 64)
        std::free(blocks[size_t(i)]);
}

// Once a block of 8 MiB was freed, glibc alone takes one of 1 MiB from the heap; mapped
// apart, it is a mapping of its own, unmapped when freed.
TEST(FreeMemory, LargeBlocksAreMappedApartAfterALargerOneWasFreed) {
    void* volatile large = std::malloc(8 << 20);
    std::free(large);
    MapLargeBlocksApart();
    const size_t mappings = mallinfo2().hblks;
    void* volatile block = std::malloc(1 << 20);
    EXPECT_EQ(mallinfo2().hblks, mappings + 1);
    std::free(block);
    EXPECT_EQ(mallinfo2().hblks, mappings);
}

#endif

}  // namespace
