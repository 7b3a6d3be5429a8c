#include "platform/memory_policy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif

// Seen from outside, so that the compiler keeps every block asked for.
void* volatile g_seen = nullptr;

void* Filled(size_t size)
{
    void* block = std::malloc(size);
    if (block) std::memset(block, 0xFF, size);
    g_seen = block;
    return block;
}

size_t BytesInOwnMappings()
{
    return mallinfo2().hblkhd;
}

// Once a print raster has come and gone, a page picture must still get a
// mapping of its own, handed back whole when it is freed, rather than a
// piece of the heap that a long session never gets back.
TEST(MemoryPolicy, APagePictureAfterAPrintRasterHasAMappingOfItsOwn)
{
    if (kSanitizerAllocator) GTEST_SKIP() << "the sanitizer's allocator places blocks its own way";
    plat::KeepLargeBlocksOffTheHeap();
    std::free(Filled(size_t{26} << 20));

    const size_t before = BytesInOwnMappings();
    const size_t pictureSize = size_t{1536} << 10;
    void* picture = Filled(pictureSize);
    ASSERT_NE(picture, nullptr);
    EXPECT_GE(BytesInOwnMappings(), before + pictureSize);
    std::free(picture);
    EXPECT_EQ(BytesInOwnMappings(), before);
}

}  // namespace
