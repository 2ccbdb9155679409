#pragma once

#include <cstdint>

namespace vitrana {

// What the kernel says of this process, for the fleet's monitor: memory
// that grows week after week is a leak, a start time that moves is a
// restart.
namespace ProcessFigures {
// The resident set now, in bytes; 0 when it cannot be read.
std::int64_t residentBytes();
// When the process started, in seconds since the epoch, as the kernel
// counts it; the time of the first call when that cannot be read.
double startTimeSeconds();
} // namespace ProcessFigures

} // namespace vitrana
