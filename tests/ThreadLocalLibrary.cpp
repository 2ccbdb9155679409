// A library with thread-local data of its own, opened at run time as the
// Firebird client opens its engine, for tests/thread_local_probe.cpp. Built
// without the sanitizer, as the engine is.
extern "C" long *threadLocalPair()
{
    // Sixteen bytes: glibc asks malloc for a block of exactly this size for
    // each thread that first touches it.
    static thread_local long pair[2];
    return pair;
}
