#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include <firebird/Interface.h>

namespace vitrana {

// How long a server may take to answer an attach before it counts as out
// of reach: short, because a kiosk tries again by itself.
inline constexpr int kConnectTimeoutSeconds = 5;

// The parameter block for "name=value" connection lines. A file is opened
// by the embedded engine alone and a server's name reaches only that
// server: left to the client's own list, a file the engine cannot open is
// asked of whatever server listens on this machine's port 3050.
std::vector<unsigned char> attachParameters(const QString &databaseName, const QStringList &params, bool forCreate);

// One attach made on a worker thread: starting the embedded engine takes
// longer than building the whole main window, and a server may not answer
// at all, so the window's thread never waits for it. finished() comes on
// the thread that made the attempt; take() then hands the attachment over
// or raises the attach's Error.
class AttachAttempt : public QObject
{
    Q_OBJECT
public:
    AttachAttempt(const QString &databaseName, const QStringList &params, QObject *parent = nullptr);
    // An attachment nobody took is detached; one that is still on its way
    // is detached by its worker when it comes.
    ~AttachAttempt() override;

    const QString &databaseName() const { return m_databaseName; }
    const QStringList &params() const { return m_params; }
    bool isFinished() const;
    // Waits for the worker; for callers that must have the catalogue now.
    void waitForFinished() const;
    // The attachment, once; nullptr when taken already. Raises the attach's
    // Error.
    Firebird::IAttachment *take();

    // Waits up to limit for every worker, given up or not, to be out of the
    // client library; false when one is still in it. A program must not run
    // its libraries' destructors under such a worker.
    static bool waitForWorkers(std::chrono::milliseconds limit);

Q_SIGNALS:
    void finished();

private:
    struct Outcome;
    QString m_databaseName;
    QStringList m_params;
    std::shared_ptr<Outcome> m_outcome;
};

} // namespace vitrana
