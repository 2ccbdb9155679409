#pragma once

#include <functional>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vitrana {

// Counts what the showroom's visitors look at: each product page shown,
// each search and each language chosen is one line of a CSV file of the
// day, "usage-YYYY-MM-DD.csv" in the folder. Only the time, the language
// and the product code or search text are written: nothing that tells
// one visitor from another. Counting never stops browsing: a folder that
// cannot be written is logged once and the lines are dropped.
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

    bool enabled() const { return !m_folder.isEmpty(); }
    QString folder() const { return m_folder; }
    static QString fileNameFor(const QDate &day);

    void recordProductShown(const QString &language, const QString &code);
    void recordLanguageChosen(const QString &language);
    void recordSearch(const QString &language, const QString &text);

private:
    void append(const char *event, const QString &language, const QString &value);

    QString m_folder;
    Clock m_clock;
    bool m_failureLogged = false;
};

} // namespace vitrana
