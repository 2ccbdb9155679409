/*
 * Turns the result of one catalogue update into a log line or into JSON, and reads that JSON back.
 * json() and fromJson() both take the spelling of a kind from kindName(), so a changed name
 * changes on both sides at once. Input without an outcome name comes back as a refusal instead of
 * raising an error.
 */
#include "platform/SyncOutcome.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vitrana {

QString SyncOutcome::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Taken: return QStringLiteral("taken");
    case Kind::Current: return QStringLiteral("current");
    case Kind::Refused: return QStringLiteral("refused");
    case Kind::Unreachable: return QStringLiteral("unreachable");
    }
    return QString();
}

QString SyncOutcome::line() const
{
    switch (kind) {
    case Kind::Taken:
        return QStringLiteral("Catalogue %1 taken; shown at the next home page").arg(version);
    case Kind::Current:
        return QStringLiteral("Catalogue %1 is already current").arg(version);
    case Kind::Refused:
        // Both texts go into one arg() call, so a percent sign and digit inside the version are
        // not taken for a place marker. With no version known the line reads "Catalogue update
        // refused: ...".
        return QStringLiteral("Catalogue %1 refused: %2").arg(version.isEmpty() ? QStringLiteral("update") : version, reason);
    case Kind::Unreachable:
        return QStringLiteral("Catalogue source unreachable: %1").arg(reason);
    }
    return QString();
}

QByteArray SyncOutcome::json() const
{
    const QJsonObject object{{QStringLiteral("outcome"), kindName(kind)},
                             {QStringLiteral("reason"), reason},
                             {QStringLiteral("version"), version},
                             {QStringLiteral("commit"), commit}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

SyncOutcome SyncOutcome::fromJson(const QByteArray &line)
{
    const QJsonObject object = QJsonDocument::fromJson(line.trimmed()).object();
    SyncOutcome outcome;
    const QString name = object.value(QStringLiteral("outcome")).toString();
    // A name that matches no kind leaves the default, Unreachable.
    for (Kind kind : {Kind::Taken, Kind::Current, Kind::Refused, Kind::Unreachable}) {
        if (kindName(kind) == name)
            outcome.kind = kind;
    }
    outcome.reason = object.value(QStringLiteral("reason")).toString();
    outcome.version = object.value(QStringLiteral("version")).toString();
    outcome.commit = object.value(QStringLiteral("commit")).toString();
    // Broken JSON parses to an empty object, so it too arrives here with an empty name.
    if (name.isEmpty()) {
        outcome.kind = Kind::Refused;
        outcome.reason = QStringLiteral("the attempt did not finish");
    }
    return outcome;
}

} // namespace vitrana
