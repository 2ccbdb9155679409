#pragma once

#include <cstdint>

#include <QString>

namespace vitrana {

// The four-part file version carried inside an executable, read back from
// the file the way the version resource of a Windows module is read: the
// record is found by its signature and its two 32-bit words are formatted
// as "major.minor.patch.tweak". Returns an empty string when the file has
// no version record or cannot be read.
QString appVersion(const QString &fileName);

// The version this program was built with, from the build's project version.
// Defined with the version record, which each executable carries itself.
QString builtVersion();

// "major.minor.patch.tweak" from a version record's two 32-bit words.
QString formatVersionWords(std::uint32_t ms, std::uint32_t ls);

// The product's title: the error box's caption and the start of the main
// window's. It is not the application display name, which Qt would append
// to every window's title.
QString productTitle();

} // namespace vitrana
