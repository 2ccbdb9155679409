#pragma once

#include <QPointer>

#include "platform/ErrorBox.h"

namespace vitrana {

class Dataset;

// Puts a dataset's current row back where it was when the keeper was made,
// on restore() or at the latest when the keeper goes. The report windows
// move the language row shared with the main window; this gives it back.
class CurrentRowKeeper
{
public:
    // A failure to put the row back when the keeper goes is shown in errors.
    CurrentRowKeeper(Dataset *dataSet, const ErrorBox &errors);
    ~CurrentRowKeeper();
    CurrentRowKeeper(const CurrentRowKeeper &) = delete;
    CurrentRowKeeper &operator=(const CurrentRowKeeper &) = delete;

    // Once only; a dataset that has closed meanwhile (the database was
    // closed) or had no row to begin with is left alone.
    void restore();

private:
    QPointer<Dataset> m_dataSet;
    int m_row;
    bool m_restored = false;
    ErrorBox m_errors;
};

} // namespace vitrana
