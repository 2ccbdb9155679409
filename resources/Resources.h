#pragma once

namespace vitrana {

// The pictures are compiled into the static core library, whose resource
// initialiser the linker drops unless something calls it; every executable
// calls this once before it loads ":/images/...".
void initResources();

} // namespace vitrana
