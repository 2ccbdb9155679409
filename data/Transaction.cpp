/*
 * Runs one Firebird transaction at a time through the database's call wrapper, with m_transaction
 * as the only state: null means none is running. Asking for the handle starts one on demand, and
 * the endings share one helper that decides when the handle is dropped. After a plain commit or
 * rollback the next request for the handle begins a new transaction.
 */
#include "data/Transaction.h"

#include "data/Database.h"
#include "data/FbClient.h"
#include "platform/Error.h"

namespace vitrana {

using namespace Firebird;

Transaction::Transaction(Database *database, Mode mode, QObject *parent)
    : QObject(parent), m_database(database), m_mode(mode)
{
}

// Pending work is committed, not rolled back. No Error from the commit may leave a destructor, so
// it falls back to abandon(). The Database must still exist here if a transaction is active.
Transaction::~Transaction()
{
    if (!active())
        return;
    try {
        commit();
    } catch (const Error &) {
        // The attachment is going away; the server rolls back what is left.
        abandon();
    }
}

void Transaction::start()
{
    if (active())
        return;
    IAttachment *attachment = m_database->attachment();
    m_database->call([&] {
        FbStatus status;
        IXpbBuilder *tpb = FbClient::util()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
        if (m_mode == Mode::ReadOnly) {
            tpb->insertTag(&status, isc_tpb_read);
            tpb->insertTag(&status, isc_tpb_read_committed);
            tpb->insertTag(&status, isc_tpb_rec_version);
        } else {
            tpb->insertTag(&status, isc_tpb_write);
            tpb->insertTag(&status, isc_tpb_concurrency);
        }
        tpb->insertTag(&status, isc_tpb_wait);
        try {
            // The builder owns the parameter buffer, so it is disposed of only after the call, on
            // success and on failure alike.
            m_transaction = attachment->startTransaction(&status, tpb->getBufferLength(&status),
                                                         tpb->getBuffer(&status));
        } catch (...) {
            tpb->dispose();
            throw;
        }
        tpb->dispose();
    });
}

ITransaction *Transaction::handle()
{
    start();
    return m_transaction;
}

template<typename Ending>
void Transaction::finish(Ending ending, bool keepsHandle)
{
    if (!m_transaction)
        return;
    try {
        m_database->call([&] {
            FbStatus status;
            ending(m_transaction, status.get());
        });
    } catch (const Error &error) {
        // A dead connection ends nothing: its handle is let go, so leaving
        // goes on. Otherwise the transaction is still there to retry.
        if (error.connectionLost())
            abandon();
        throw;
    }
    // A successful commit or rollback has already released the interface in Firebird, so the
    // pointer is only cleared, not released again.
    if (!keepsHandle)
        m_transaction = nullptr;
}

void Transaction::commit()
{
    finish([](ITransaction *transaction, ThrowStatusWrapper *status) { transaction->commit(status); }, false);
}

void Transaction::commitRetaining()
{
    finish([](ITransaction *transaction, ThrowStatusWrapper *status) { transaction->commitRetaining(status); },
           true);
}

void Transaction::rollback()
{
    finish([](ITransaction *transaction, ThrowStatusWrapper *status) { transaction->rollback(status); }, false);
}

void Transaction::abandon()
{
    if (!m_transaction)
        return;
    // Cleared before the rollback, so active() is false whatever happens next.
    ITransaction *transaction = std::exchange(m_transaction, nullptr);
    try {
        m_database->call([&] {
            FbStatus status;
            transaction->rollback(&status);
        });
    } catch (const Error &) {
        transaction->release();
    }
}

} // namespace vitrana
