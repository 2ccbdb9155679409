#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace vitrana {

// What one attempt to bring a kiosk's catalogue up to date came to.
struct SyncOutcome
{
    enum class Kind {
        Taken,       // a new version is in the catalogue folder
        Current,     // the folder already shows the newest version
        Refused,     // a version was there but not taken; reason says why
        Unreachable, // the source could not be reached or the fetch was cut
    };
    Kind kind = Kind::Unreachable;
    QString reason;
    QString version;
    QString commit;

    static QString kindName(Kind kind);
    // The one log line of the attempt.
    QString line() const;
    // One line of JSON, as the catalogue tool hands it to the kiosk.
    QByteArray json() const;
    // An unreadable line is an attempt that did not finish.
    static SyncOutcome fromJson(const QByteArray &line);
};

} // namespace vitrana

Q_DECLARE_METATYPE(vitrana::SyncOutcome)
