#pragma once

#include <memory>

#include <QObject>
#include <QStringList>

#include <firebird/Interface.h>

namespace vitrana {

class EarlyAttachment;
class Transaction;

// One attachment to a Firebird database: a file in embedded mode, or
// "host:/path" on a server. The parameters are kept as "name=value" lines,
// as the connection settings are written.
class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    void setDatabaseName(const QString &name) { m_databaseName = name; }
    QString databaseName() const { return m_databaseName; }
    QStringList &params() { return m_params; }
    const QStringList &params() const { return m_params; }

    // Ends a transaction that is still active with its default action.
    void setDefaultTransaction(Transaction *transaction) { m_defaultTransaction = transaction; }

    // The next connect() takes this attachment over when it was made for
    // the same name and parameters.
    void setEarlyAttachment(std::shared_ptr<EarlyAttachment> early) { m_earlyAttachment = std::move(early); }

    void connect();
    void disconnect();
    bool connected() const { return m_attachment != nullptr; }

    // A new database with the catalogue's character set and dialect;
    // the result is connected.
    void create();

    Firebird::IAttachment *attachment() const;

Q_SIGNALS:
    // Statements and cursors must be released before the attachment goes.
    void aboutToDisconnect();

private:
    void open(bool create);

    QString m_databaseName;
    QStringList m_params;
    Transaction *m_defaultTransaction = nullptr;
    Firebird::IAttachment *m_attachment = nullptr;
    std::shared_ptr<EarlyAttachment> m_earlyAttachment;
};

} // namespace vitrana
