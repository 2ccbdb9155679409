/*
 * Copies a statement in one scan, swapping each :name outside quotes for a question mark and
 * collecting the names. Repeated names are kept, so the n-th name belongs to the n-th question
 * mark, and a value can be matched to its input by position.
 */
#include "data/SqlText.h"

namespace vitrana {

namespace {
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}
} // namespace

PositionalSql toPositional(const QString &sql)
{
    PositionalSql result;
    result.text.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote inside a literal closes and reopens it at once, so 'it''s :x' is copied
        // unchanged.
        if (!quote.isNull()) {
            result.text += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            result.text += c;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < sql.size() && isNameStart(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNamePart(sql.at(end)))
                ++end;
            result.parameterNames << sql.mid(i + 1, end - i - 1);
            result.text += QLatin1Char('?');
            i = end - 1;
            continue;
        }
        result.text += c;
    }
    return result;
}

} // namespace vitrana
