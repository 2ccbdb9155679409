#pragma once

#include <QString>

namespace vitrana {

// The folder a build is asked to write into. A build replaces the whole
// folder, so it must hold a catalogue or nothing: a program folder given
// by mistake (the executables, their lib folder) or any file the build
// would not have written is refused before anything is touched, since the
// swap would move it aside with the old catalogue.
class CatalogueOutputFolder
{
public:
    // Raises Error naming the first thing in `folder` that is not part of
    // a catalogue; a folder that does not exist yet or is empty is fine.
    static void refuseForeignContent(const QString &folder);
};

} // namespace vitrana
