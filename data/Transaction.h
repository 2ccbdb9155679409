#pragma once

#include <QObject>

#include <firebird/Interface.h>

namespace vitrana {

class Database;

// The one transaction of a connection. The browser's is read-only and
// read-committed (record version): a kiosk that runs for weeks must never
// hold back garbage collection on a shared server. The catalogue tool
// writes, so it asks for a read-write one.
class Transaction : public QObject
{
    Q_OBJECT
public:
    enum class Mode { ReadOnly, ReadWrite };

    Transaction(Database *database, Mode mode, QObject *parent = nullptr);
    ~Transaction() override;

    Mode mode() const { return m_mode; }
    bool active() const { return m_transaction != nullptr; }
    // Starts the transaction unless it is active already.
    void start();
    void commit();
    void commitRetaining();
    void rollback();
    // Ends a transaction that could not be committed: rolled back when the
    // attachment still answers, released in any case. Never raises.
    void abandon();

    // The running transaction, started on first use.
    Firebird::ITransaction *handle();

private:
    // Commits or rolls back through ending; keepsHandle for the retaining
    // commit, after which the same transaction goes on.
    template<typename Ending>
    void finish(Ending ending, bool keepsHandle);

    Database *m_database;
    Mode m_mode;
    Firebird::ITransaction *m_transaction = nullptr;
};

} // namespace vitrana
