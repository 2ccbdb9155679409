#pragma once

namespace vitrana {

// Memory the program has freed goes back to the system. The allocator keeps
// freed pages for the next request, so a kiosk's resident memory rises with
// the busiest moment it has had, not with what it holds now; after weeks
// that is every visitor's busiest moment at once. Slow enough (a walk of
// every arena) to be called only when nobody waits: a visitor has left.
void returnFreedMemory();

} // namespace vitrana
