#pragma once

#include <cstdio>

#include <QString>

namespace vitrana {

// Reads the staff PIN for "set-pin": from a terminal it is asked for twice
// without echo; from a pipe (a script) the first line is taken. Raises
// Error when nothing was read or the two do not match. The PIN goes
// nowhere but back to the caller.
QString readStaffPin(std::FILE *input, std::FILE *prompts);

} // namespace vitrana
