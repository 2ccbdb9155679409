#pragma once

#include <functional>

#include <QList>

namespace vitrana::demo {

// Runs the jobs on all cores, the calling thread included, and returns when
// every started job has finished. After the first failure no further jobs
// start, and that failure is rethrown here.
void runOnAllCores(const QList<std::function<void()>> &jobs);

} // namespace vitrana::demo
