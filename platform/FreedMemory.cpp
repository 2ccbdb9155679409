#include "platform/FreedMemory.h"

#include <malloc.h>

namespace vitrana {

void returnFreedMemory()
{
    // Whole free pages anywhere in each arena are given back, not only the
    // top of the heap.
    malloc_trim(0);
}

} // namespace vitrana
