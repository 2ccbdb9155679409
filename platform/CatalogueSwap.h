#pragma once

#include <QString>

namespace vitrana {

// Puts a finished catalogue folder where the browser reads one, so that
// the folder there is always a whole catalogue, old or new, whenever the
// power goes: the new folder's files and folders reach the disk first,
// then one rename exchanges the two folders, and the old one is kept
// beside it as <folder>.previous, for a rollback. The kiosk's update and
// the catalogue tool's rollback go through here.
class CatalogueSwap
{
public:
    static constexpr auto kPreviousSuffix = ".previous";

    // Everything under folder, and the folder itself, on the disk.
    // Raises Error when the file system cannot say so.
    static void makeDurable(const QString &folder);
    // `ready` (complete, beside `shown`) becomes `shown`; what was there
    // becomes `shown`.previous, and an older previous is removed. Raises
    // Error and leaves `shown` as it was when a rename fails.
    static void putInPlace(const QString &ready, const QString &shown);
    // `shown` and `shown`.previous change places, in one step. Raises
    // Error when there is no previous catalogue.
    static void rollback(const QString &shown);

    // Folders a killed build or update left beside `shown`: named after
    // its process, so one still at work is told from one left behind.
    static QString workFolderName(const QString &shown, const QString &purpose);
    static void removeAbandoned(const QString &shown, const QString &purpose);
};

} // namespace vitrana
