// A thread-local block of a module loaded with dlopen, at an address 16 bytes
// into a page, on a thread that is still there when LeakSanitizer checks at
// exit, and a heap block that only this thread-local block points at. The
// sanitizer runtime (GCC 12's) takes a block at such an address for an old
// glibc's, with a {size, start} header in the page's first 16 bytes, and has the
// leak check read from that start, near address 0: the check crashes unless the
// test environment turns that recording off (lmd_test_environment). The heap
// block must not be reported: the check takes every block that the dynamic
// linker allocates, such thread-local blocks among them, as a root.
#include <cstdint>
#include <dlfcn.h>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kMisreadOffset = 16;
// glibc takes each thread's 8-byte block from the sanitizer's malloc, which
// hands out 32-byte chunks for it: one in 128 lies kMisreadOffset into a page.
constexpr int kThreads = 4096;

struct ThreadLocalModule
{
    std::uintptr_t (*block)();
    void (*hold)();
};

// Starts a thread that asks for its thread-local block; a thread whose block
// lies at kMisreadOffset into a page lets it hold a heap block and stays to the
// end of the process. Returns whether this thread was one.
bool StartsAThreadThatStays(const ThreadLocalModule& module)
{
    std::promise<bool> misread;
    std::future<bool> found = misread.get_future();
    std::thread thread([module, misread = std::move(misread)]() mutable {
        const bool stays = module.block() % kPage == kMisreadOffset;
        if (stays)
            module.hold();
        misread.set_value(stays);
        while (stays)
            ::pause();
    });
    const bool stays = found.get();
    if (stays)
        thread.detach();
    else
        thread.join();
    return stays;
}

TEST(LeakHarness, ThreadLocalBlockOfALoadedModuleAtTheStartOfAPage)
{
    void* const handle = dlopen(LMD_THREAD_LOCAL_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    const ThreadLocalModule module{
        reinterpret_cast<std::uintptr_t (*)()>(dlsym(handle, "lmd_thread_local_block")),
        reinterpret_cast<void (*)()>(dlsym(handle, "lmd_thread_local_hold"))};
    ASSERT_NE(module.block, nullptr);
    ASSERT_NE(module.hold, nullptr);
    int started = 0;
    while (started < kThreads && !StartsAThreadThatStays(module))
        ++started;
    ASSERT_LT(started, kThreads) << "no thread-local block lay " << kMisreadOffset << " bytes into a page";
}

} // namespace
