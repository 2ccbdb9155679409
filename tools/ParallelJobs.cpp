/*
 * Spreads a list of jobs over threads through a shared counter: each worker, the calling thread
 * among them, claims the next index until the list ends or a job has thrown.
 */
#include "tools/ParallelJobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vitrana::demo {

void runOnAllCores(const QList<std::function<void()>> &jobs)
{
    const int count = static_cast<int>(jobs.size());
    if (count == 0)
        return;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr firstError;

    const auto work = [&] {
        while (!failed.load(std::memory_order_relaxed)) {
            // No two workers get the same index. The counter runs past the end as workers find the
            // list empty.
            const int i = next.fetch_add(1);
            if (i >= count)
                return;
            try {
                jobs[i]();
            } catch (...) {
                const std::lock_guard lock(errorMutex);
                if (!firstError)
                    firstError = std::current_exception();
                failed = true;
            }
        }
    };

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The caller takes one share: 8 cores and 3 jobs give 2 helpers.
    const int helpers = std::min(static_cast<int>(cores), count) - 1;
    std::vector<std::thread> threads;
    try {
        for (int i = 0; i < helpers; ++i)
            threads.emplace_back(work);
    } catch (...) {
        // Fewer threads than cores still finishes the batch; the calling
        // thread works below either way.
    }
    work();
    for (std::thread &thread : threads)
        thread.join();
    // After the joins no worker can write the error, so no lock is needed.
    if (firstError)
        std::rethrow_exception(firstError);
}

} // namespace vitrana::demo
