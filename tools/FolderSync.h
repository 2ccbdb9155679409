#pragma once

#include <QString>

namespace vitrana {

// What a build wrote reaches the disk before anyone is shown it: a power
// cut after the swap must not leave a catalogue whose files are empty or
// whose folders lost their entries.
namespace FolderSync {

// Every file below `folder` and every folder, each after what it holds,
// `folder` itself last. Raises Error when one cannot be synced.
void syncTree(const QString &folder);

// The folder's own entries: what was renamed into or out of it. Raises
// Error when it cannot be synced.
void syncFolder(const QString &folder);

} // namespace FolderSync

} // namespace vitrana
