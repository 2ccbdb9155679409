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
    fbErrors([&] {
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

void Transaction::commit()
{
    if (!m_transaction)
        return;
    fbErrors([&] {
        FbStatus status;
        m_transaction->commit(&status);
    });
    m_transaction = nullptr;
}

void Transaction::commitRetaining()
{
    if (!m_transaction)
        return;
    fbErrors([&] {
        FbStatus status;
        m_transaction->commitRetaining(&status);
    });
}

void Transaction::rollback()
{
    if (!m_transaction)
        return;
    fbErrors([&] {
        FbStatus status;
        m_transaction->rollback(&status);
    });
    m_transaction = nullptr;
}

void Transaction::abandon()
{
    if (!m_transaction)
        return;
    ITransaction *transaction = std::exchange(m_transaction, nullptr);
    try {
        FbStatus status;
        transaction->rollback(&status);
    } catch (const FbException &) {
        transaction->release();
    }
}

} // namespace vitrana
