// Built only under the thread sanitizer: proves that scripts/tsan.sh's
// options keep the runtime from clearing the shadow of a range it made up.
//
// The first time a thread touches a run-time-loaded library's thread-local
// data (the Firebird engine's, in every thread the engine starts), glibc
// takes a block from malloc, and this runtime's __tls_get_addr hook guesses
// the block's size: when the block begins 16 bytes past a page, it takes
// the 16 bytes in front of it for a {size, start} header that glibc 2.19 to
// 2.24 wrote there. Later glibc writes none, so it reads the end of the
// heap block before, and clears the shadow of whatever range that spells.
// In a core of the kiosk test it spelled 123 TB from 0x7200650064 (a
// string's characters), and the test died with "ThreadSanitizer failed to
// allocate 0x1eca00013e000 bytes at address 11c801941000".
//
// This probe sets that trap on purpose: the heap block before a block 16
// bytes past a page gets the same 16 bytes as in that core, and the thread
// then touches the library's data. With the options of scripts/tsan.sh the
// run ends clean; with the hook on (TSAN_OPTIONS=intercept_tls_get_addr=1)
// it dies as the kiosk test did. It fails, too, when the trap could not be
// set (glibc put the data elsewhere), so it never passes without testing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace {
constexpr std::uintptr_t kPage = 4096;
// What the runtime takes for a header: the block's size, then its start.
constexpr std::size_t kHeaderSize = 2 * sizeof(std::uint64_t);
// The start the kiosk test's core had there.
constexpr std::uint64_t kStartSeen = 0x7200650064;

int status = 1;

void touchAfterTrap(long *(*threadLocalPair)())
{
    // Blocks of the size glibc will ask for, kept until the thread ends so
    // that the one before the trap stays ours to write.
    std::vector<char *> held;
    char *trap = nullptr;
    for (int i = 0; i < 100000 && !trap; ++i) {
        auto *block = static_cast<char *>(std::malloc(2 * sizeof(long)));
        held.push_back(block);
        if ((reinterpret_cast<std::uintptr_t>(block) & (kPage - 1)) != kHeaderSize)
            continue;
        for (char *earlier : held)
            if (earlier == block - kHeaderSize)
                trap = block;
    }
    if (!trap) {
        std::fprintf(stderr, "thread_local_probe: no block of ours began 16 bytes past a page\n");
    } else {
        auto *header = reinterpret_cast<std::uint64_t *>(trap - kHeaderSize);
        // From the kiosk test's start to just past the trap: both ends in
        // the program's memory, as there.
        header[0] = reinterpret_cast<std::uintptr_t>(trap) + kPage - kStartSeen;
        header[1] = kStartSeen;
        // Nothing here reads them; the runtime must find them in place.
        asm volatile("" : : "r"(header) : "memory");
        // The allocator gives the block just freed to the next request of
        // its size on this thread: glibc's, for the library's data.
        const auto trapAt = reinterpret_cast<std::uintptr_t>(trap);
        std::free(trap);
        long *pair = threadLocalPair();
        pair[0] = 1;
        if (reinterpret_cast<std::uintptr_t>(pair) != trapAt)
            std::fprintf(stderr, "thread_local_probe: the library's data is at %p, not in the trap at %#zx\n",
                         static_cast<void *>(pair), static_cast<std::size_t>(trapAt));
        else
            status = 0;
    }
    for (char *block : held)
        if (block != trap)
            std::free(block);
}
} // namespace

int main()
{
    void *library = dlopen(VITRANA_THREAD_LOCAL_LIBRARY, RTLD_NOW);
    if (!library) {
        std::fprintf(stderr, "thread_local_probe: %s\n", dlerror());
        return 1;
    }
    auto *threadLocalPair = reinterpret_cast<long *(*)()>(dlsym(library, "threadLocalPair"));
    if (!threadLocalPair) {
        std::fprintf(stderr, "thread_local_probe: %s\n", dlerror());
        return 1;
    }
    std::thread(touchAfterTrap, threadLocalPair).join();
    return status;
}
