#pragma once

#include <QString>
#include <QStringList>

namespace vitrana {

// The statements that make an empty catalogue, one string each.
QStringList catalogueSchemaStatements();

// Creates a new, empty catalogue database at databaseName (a file, or
// "host:/path"). Raises Error with the database's message on failure.
void createCatalogue(const QString &databaseName, const QString &userName = QStringLiteral("SYSDBA"),
                     const QString &password = QString());

} // namespace vitrana
