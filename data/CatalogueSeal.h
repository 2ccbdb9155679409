#pragma once

#include <QString>

namespace vitrana {

// Sweeps the catalogue database and marks it read-only through the
// engine's services, as "gfix -sweep" and "gfix -mode read_only" do; a
// local file is served by the embedded engine. A sealed catalogue can live
// on read-only media and cannot be changed by accident; read-only
// transactions still open it. Raises Error, with the engine's message,
// when the database is in use or cannot be changed.
void sealCatalogue(const QString &databasePath, const QString &userName = QStringLiteral("SYSDBA"),
                   const QString &password = QString());

} // namespace vitrana
