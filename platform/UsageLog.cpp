#include "platform/UsageLog.h"

#include <QDir>
#include <QFile>

#include "platform/CsvFile.h"
#include "platform/Logging.h"

namespace vitrana {

const QStringList &UsageLog::header()
{
    static const QStringList columns = {QStringLiteral("TIME"), QStringLiteral("EVENT"), QStringLiteral("LANGUAGE"),
                                        QStringLiteral("VALUE")};
    return columns;
}

UsageLog::UsageLog(QString folder, Clock clock)
    : m_folder(std::move(folder)), m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

QString UsageLog::fileNameFor(const QDate &day)
{
    return QStringLiteral("usage-%1.csv").arg(day.toString(Qt::ISODate));
}

void UsageLog::recordProductShown(const QString &language, const QString &code)
{
    append(kProductShown, language, code);
}

void UsageLog::recordLanguageChosen(const QString &language)
{
    append(kLanguageChosen, language, QString());
}

void UsageLog::recordSearch(const QString &language, const QString &text)
{
    append(kSearch, language, text);
}

void UsageLog::append(const char *event, const QString &language, const QString &value)
{
    if (!enabled())
        return;
    const QDateTime now = m_clock();
    QFile file(QDir(m_folder).filePath(fileNameFor(now.date())));
    // A new day's file starts with its header, so a spreadsheet program
    // names the columns; each line is written whole in one call.
    const bool isNew = !file.exists();
    QByteArray lines;
    if (isNew)
        lines = QByteArray("\xEF\xBB\xBF") + CsvTable::formatRow(header());
    lines += CsvTable::formatRow({now.toString(Qt::ISODate), QString::fromLatin1(event), language, value});
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(lines) == lines.size() && file.flush())
        return;
    if (!m_failureLogged) {
        m_failureLogged = true;
        qCWarning(lcUsage).noquote() << "Usage counts cannot be written to" << file.fileName() << ":"
                                     << file.errorString() << "- browsing goes on without them";
    }
}

} // namespace vitrana
