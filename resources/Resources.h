#pragma once

#include <QIcon>

namespace vitrana {

// The pictures are compiled into the static core library, whose resource
// initialiser the linker drops unless something calls it; every executable
// calls this once before it loads ":/images/...".
void initResources();

// The small icons of the tool buttons: the preview's save and print
// buttons and the report lists' document buttons.
enum class ToolIcon { Save, Document, Print };
QIcon toolIcon(ToolIcon which);

} // namespace vitrana
