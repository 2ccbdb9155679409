#pragma once

#include <future>
#include <vector>

#include <QString>
#include <QStringList>

#include <firebird/Interface.h>

namespace vitrana {

// Attaching to an embedded catalogue starts the database engine, which
// takes longer than building the whole main window. The window starts the
// attachment on a worker thread when it is created; the connection made on
// its first showing takes it over when it names the same database with the
// same parameters, and an error surfaces there, as if it had attached then.
class EarlyAttachment
{
public:
    EarlyAttachment(const QString &databaseName, const QStringList &params);
    // An attachment nobody took is detached.
    ~EarlyAttachment();
    EarlyAttachment(const EarlyAttachment &) = delete;
    EarlyAttachment &operator=(const EarlyAttachment &) = delete;

    // Waits for the attachment; nullptr when it was made for another name
    // or other parameters, or was taken already. Raises the attach's Error.
    Firebird::IAttachment *take(const QString &databaseName, const QStringList &params);

    // The parameter block for these "name=value" lines.
    static std::vector<unsigned char> parameterBlock(const QStringList &params, bool forCreate);

private:
    QString m_databaseName;
    QStringList m_params;
    std::future<Firebird::IAttachment *> m_result;
};

} // namespace vitrana
