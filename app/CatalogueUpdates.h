#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace vitrana {

// Notices a new catalogue put in place of the running one (the catalogue
// tool builds beside it and swaps the folders), has it checked by the
// catalogue tool in a process of its own, and reports it ready when it
// holds nothing that would break browsing. The window takes it at its next
// return to the home page. An update that fails the check is not taken,
// and the log says why.
class CatalogueUpdates : public QObject
{
    Q_OBJECT
public:
    // checkProgram is the catalogue tool that checks an update.
    explicit CatalogueUpdates(const QString &checkProgram, QObject *parent = nullptr);
    ~CatalogueUpdates() override;

    // Watches the program folder for a catalogue other than the one now
    // attached.
    void watch();
    // The first watch, begun after the catalogue was taken: a catalogue
    // swapped in meanwhile is checked as if the swap had been seen.
    void startWatching();
    // The catalogue now attached is the one in the folder.
    void takenCurrent();
    bool ready() const { return m_ready; }

    // Findings that would break browsing (BrowsingBlockers).
    static bool blocksBrowsing(const QString &findingKind);

Q_SIGNALS:
    void updateReady();

private:
    // What tells one catalogue file from another put in its place; empty
    // when there is none.
    static QString identity();
    void folderChanged();
    void checkFinished(int exitCode, QProcess::ExitStatus status);

    QString m_checkProgram;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QPointer<QProcess> m_check;
    QString m_current;
    QString m_checking;
    QString m_rejected;
    bool m_ready = false;
};

} // namespace vitrana
