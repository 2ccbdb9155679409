#pragma once

#include <QString>

namespace vitrana {

class ReportTableView;

// The column layout of a report list in a small INI file of its own: per
// column (a group named after its field) its position, width, visibility
// and sort order, and per list the footer and grouping-box flags, which
// these lists never show but keep for the file's sake.
class ListLayout
{
public:
    // Applies the file to the list. A file that is missing, unreadable or
    // not an INI file leaves the list as it is and returns false; values
    // out of range are skipped.
    static bool restore(ReportTableView &view, const QString &path);
    // Replaces the file's content by the list's layout. Returns false when
    // the file could not be written; that is nobody's business but the
    // caller's, which closes anyway.
    static bool store(const ReportTableView &view, const QString &path);
};

} // namespace vitrana
