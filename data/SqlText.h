#pragma once

#include <QString>
#include <QStringList>

namespace vitrana {

// A statement with named parameters (":Prm_Group_ID") as the engine takes
// it: every name replaced by "?", the names kept in order, so values are
// always bound and never written into the text.
struct PositionalSql
{
    QString text;
    QStringList parameterNames;
};

PositionalSql toPositional(const QString &sql);

} // namespace vitrana
