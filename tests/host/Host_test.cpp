#include "host/Host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// What a block of `bytes` did to the mapped memory, "" when it was mapped and given back.
std::string largeBlockAfterALargerOne() {
    host::Host::returnLargeBlocksWhenFreed();
    const size_t large = 4 * 1024 * 1024;
    void* first = std::malloc(large);
    if (first == nullptr) return "no memory";
    std::memset(first, 1, large);
    std::free(first);

    const size_t before = mappedBytes();
    const size_t picture = 512 * 1024;
    void* second = std::malloc(picture);
    if (second == nullptr) return "no memory";
    const bool mapped = mappedBytes() >= before + picture;
    std::free(second);
    if (!mapped) return "the block went into the heap";
    if (mappedBytes() >= before + picture) return "the block was not given back";
    return "";
}

// A scene's pictures are freed at the next scene change; a smaller picture
// after a larger one was freed must still be given back when it is freed. Run in
// a fresh process: the heap other tests leave behind can hold the block.
TEST(HostAllocator, BlocksAfterALargerOneWasFreedStayOutOfTheHeap) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string fault = largeBlockAfterALargerOne();
            std::fprintf(stderr, "%s\n", fault.c_str());
            std::_Exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
