#include "host/Host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HOST_TEST_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HOST_TEST_OWN_ALLOCATOR 1
#endif
#endif

namespace {

#if defined(__GLIBC__) && !defined(HOST_TEST_OWN_ALLOCATOR)
size_t mappedBytes() { return mallinfo2().hblkhd; }

// A scene's pictures are freed at the next scene change; a smaller picture
// after a larger one was freed must still be given back when it is freed.
TEST(HostAllocator, BlocksAfterALargerOneWasFreedStayOutOfTheHeap) {
    host::Host::returnLargeBlocksWhenFreed();
    const size_t large = 4 * 1024 * 1024;
    void* first = std::malloc(large);
    ASSERT_NE(first, nullptr);
    std::memset(first, 1, large);
    std::free(first);

    const size_t before = mappedBytes();
    const size_t picture = 512 * 1024;
    void* second = std::malloc(picture);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(mappedBytes(), before + picture) << "the block went into the heap";
    std::free(second);
    EXPECT_LT(mappedBytes(), before + picture) << "the block was not given back";
}
#endif

}  // namespace
