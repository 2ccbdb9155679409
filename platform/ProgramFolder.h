#pragma once

#include <QString>

namespace vitrana {

// The program's folder: where the catalogue, the picture folders, the
// fallback picture and the report layouts live. It is the executable's
// folder unless the command line names another; every path the program
// builds starts here, so it does not depend on the current directory.
class ProgramFolder
{
public:
    // Absolute, with a trailing separator.
    static QString path();
    static void setPath(const QString &folder);
    // path() followed by a relative name; backslashes stored in the
    // catalogue are read as separators.
    static QString filePath(const QString &relative);
    static QString toNativeRelative(const QString &stored);
    // Whether a name stored in the catalogue would lead out of the folder
    // it is meant to be inside: an absolute name, a drive letter, or a
    // ".." segment. Such names are refused wherever the catalogue names
    // a file.
    static bool leadsOut(const QString &stored);
};

} // namespace vitrana
