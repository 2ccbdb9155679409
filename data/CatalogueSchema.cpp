/*
 * Turns the SQL script held in the program's resources into single statements and runs them
 * against a newly created database. The script is read and split before the database exists, so a
 * missing resource raises Error with no database left behind. The statements then run in order on
 * one transaction, and the file is reopened once at the end to change its write mode.
 */
#include "data/CatalogueSchema.h"

#include <QFile>
#include <QRegularExpression>

#include "data/Database.h"
#include "data/FbClient.h"
#include "data/Transaction.h"
#include "platform/Error.h"

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initDataResources()
{
    Q_INIT_RESOURCE(data);
}

namespace vitrana {

QStringList catalogueSchemaStatements()
{
    initDataResources();
    QFile file(QStringLiteral(":/data/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The catalogue schema is missing from this build"));
    QString text = QString::fromUtf8(file.readAll());
    // Block comments go before the split, so a semicolon inside one cannot end a statement. The
    // match is not greedy, so it stops at the first closing mark and keeps the SQL between two
    // comments.
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    QStringList statements;
    // Only a semicolon with nothing but white space up to a line end or the end of the text
    // splits: "A;\nB;" gives A and B, while "A; B" on one line stays one statement.
    for (const QString &part : text.split(QRegularExpression(QStringLiteral(";\\s*(\\n|$)")))) {
        const QString statement = part.trimmed();
        if (!statement.isEmpty())
            statements << statement;
    }
    return statements;
}

void createCatalogue(const QString &databaseName, const QString &userName, const QString &password)
{
    const QStringList statements = catalogueSchemaStatements();
    Database database;
    database.setDatabaseName(databaseName);
    database.params() << QStringLiteral("user_name=") + userName << QStringLiteral("password=") + password;
    // Every schema statement commits; waiting for the disk on each would
    // make a new catalogue take seconds. The finished file writes through.
    database.params() << QStringLiteral("force_write=0");
    database.create();
    Transaction transaction(&database, Transaction::Mode::ReadWrite);
    database.setDefaultTransaction(&transaction);
    for (const QString &statement : statements) {
        const QByteArray sql = statement.toUtf8();
        // Length 0 tells the engine that the SQL is null-terminated, and 3 is the SQL dialect. The
        // null arguments mean no input parameters and no output row.
        fbErrors([&] {
            FbStatus status;
            database.attachment()->execute(&status, transaction.handle(), 0, sql.constData(), 3, nullptr,
                                           nullptr, nullptr, nullptr);
        });
        // Later statements refer to what earlier ones created.
        transaction.commitRetaining();
    }
    transaction.commit();
    database.disconnect();
    // The parameter takes effect when attaching, so the connection is opened and closed once more
    // for it alone.
    database.params().replaceInStrings(QStringLiteral("force_write=0"), QStringLiteral("force_write=1"));
    database.connect();
    database.disconnect();
}

} // namespace vitrana
