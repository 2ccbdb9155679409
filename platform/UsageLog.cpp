#include "platform/UsageLog.h"

#include <atomic>

#include <QDir>
#include <QFile>

#include "platform/CsvFile.h"
#include "platform/Logging.h"
#include "platform/ThreadHandover.h"

namespace vitrana {

const QStringList &UsageLog::header()
{
    static const QStringList columns = {QStringLiteral("TIME"), QStringLiteral("EVENT"), QStringLiteral("LANGUAGE"),
                                        QStringLiteral("VALUE")};
    return columns;
}

namespace {
// At exit, how long the lines still queued may keep the program.
constexpr int kLastWritesMs = 3000;
} // namespace

// What the writing thread shares with the log: lines are written there,
// after the log itself may be gone.
struct UsageLog::Writer
{
    QString folder;
    std::atomic<bool> failureLogged = false;

    void write(const QString &fileName, const QByteArray &line)
    {
        QFile file(QDir(folder).filePath(fileName));
        QString reason;
        if (!QDir().mkpath(folder)) {
            reason = QStringLiteral("the folder cannot be made");
        } else {
            // A new day's file starts with its header, so a spreadsheet
            // program names the columns; each line is written whole in
            // one call.
            const QByteArray lines =
                file.exists() ? line : QByteArray("\xEF\xBB\xBF") + CsvTable::formatRow(header()) + line;
            if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(lines) == lines.size() && file.flush())
                return;
            reason = file.errorString();
        }
        if (!failureLogged.exchange(true))
            qCWarning(lcUsage).noquote() << "Usage counts cannot be written to" << file.fileName() << ":" << reason
                                         << "- browsing goes on without them";
    }
};

UsageLog::UsageLog(QString folder, Clock clock)
    : m_folder(std::move(folder)), m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    if (!enabled())
        return;
    m_writer = std::make_shared<Writer>();
    m_writer->folder = m_folder;
    m_thread = std::make_unique<QThreadPool>();
    // One thread keeps the lines in the order they were recorded.
    m_thread->setMaxThreadCount(1);
    m_thread->setExpiryTimeout(-1);
}

UsageLog::~UsageLog()
{
    // A card that never answers must not keep the kiosk from ending: its
    // thread is left behind rather than waited for.
    if (m_thread && !m_thread->waitForDone(kLastWritesMs))
        (void)m_thread.release();
}

bool UsageLog::waitForWritten(int timeoutMs)
{
    return !m_thread || m_thread->waitForDone(timeoutMs);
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
    const QByteArray line = CsvTable::formatRow({now.toString(Qt::ISODate), QString::fromLatin1(event), language, value});
    ThreadHandover::start(*m_thread,
                          [writer = m_writer, fileName = fileNameFor(now.date()), line] { writer->write(fileName, line); });
}

} // namespace vitrana
