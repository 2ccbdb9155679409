#pragma once

#include <functional>
#include <memory>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QThreadPool>

namespace vitrana {

// Counts what the showroom's visitors look at: each product page shown,
// each search and each language chosen is one line of a CSV file of the
// day, "usage-YYYY-MM-DD.csv" in the folder. Only the time, the language
// and the product code or search text are written: nothing that tells
// one visitor from another. Counting never stops browsing: the folder is
// made when missing, as the program's own data folder; one that cannot be
// written is logged once and the lines are dropped; and the lines are
// written on a thread of their own, in order, so a slow card never stalls
// the window.
class UsageLog
{
public:
    // The columns of every daily file, in order.
    static const QStringList &header();
    // The kinds of line, in the EVENT column.
    static constexpr const char *kProductShown = "product";
    static constexpr const char *kSearch = "search";
    static constexpr const char *kLanguageChosen = "language";

    using Clock = std::function<QDateTime()>;

    // An empty folder writes nothing. The clock is the local time unless a
    // test gives its own.
    explicit UsageLog(QString folder = QString(), Clock clock = {});
    // Waits a bounded time for the lines still being written.
    ~UsageLog();
    UsageLog(const UsageLog &) = delete;
    UsageLog &operator=(const UsageLog &) = delete;

    bool enabled() const { return !m_folder.isEmpty(); }
    QString folder() const { return m_folder; }
    static QString fileNameFor(const QDate &day);

    void recordProductShown(const QString &language, const QString &code);
    void recordLanguageChosen(const QString &language);
    void recordSearch(const QString &language, const QString &text);

    // Whether every line recorded so far was written (or dropped) within
    // the time given.
    bool waitForWritten(int timeoutMs);

private:
    struct Writer;
    void append(const char *event, const QString &language, const QString &value);

    QString m_folder;
    Clock m_clock;
    std::shared_ptr<Writer> m_writer;
    std::unique_ptr<QThreadPool> m_thread;
};

} // namespace vitrana
