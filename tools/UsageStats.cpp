/*
 * Adds up a folder's usage-*.csv files into one plain text report. usageReport reads the files in
 * name order and adds their rows to two counters per language, then hands each counter to
 * appendTop, which ranks it and appends a titled list to the shared report string. A missing
 * folder throws before anything is read.
 */
#include "tools/UsageStats.h"

#include <algorithm>
#include <map>
#include <vector>

#include <QDir>
#include <QRegularExpression>

#include "platform/CsvFile.h"
#include "platform/Error.h"
#include "platform/UsageLog.h"

namespace vitrana {

namespace {
using Counts = std::map<QString, int>;

struct LanguageCounts
{
    Counts products;
    Counts words;
};

void appendTop(QString &report, const QString &title, const Counts &counts, int shown)
{
    // The map hands over its pairs in key order and the stable sort keeps that order among equal
    // counts: a 2, b 2, c 5 comes out as c, a, b.
    std::vector<std::pair<QString, int>> ranked(counts.begin(), counts.end());
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    report += QStringLiteral("  %1:\n").arg(title);
    if (ranked.empty())
        report += QStringLiteral("    (none)\n");
    // When shown is zero or less, a counter with entries gets its title and no rows.
    for (size_t i = 0; i < ranked.size() && int(i) < shown; ++i)
        report += QStringLiteral("    %1  %2\n").arg(ranked[i].second, 6).arg(ranked[i].first);
}
} // namespace

QString usageReport(const QString &folder, int shown)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw Error(QStringLiteral("%1: no such folder").arg(QDir::toNativeSeparators(folder)));
    std::map<QString, LanguageCounts> languages;
    // Words are what a visitor typed, apart from case: "Sink sink" is one
    // word searched twice.
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QStringList files = dir.entryList({QStringLiteral("usage-*.csv")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        const CsvTable table = CsvTable::read(dir.filePath(name));
        for (const CsvTable::Row &row : table.rows()) {
            const QString event = table.cell(row, QStringLiteral("EVENT"));
            const QString value = table.cell(row, QStringLiteral("VALUE"));
            // The subscript creates the language's entry even for an event that is not counted,
            // which is why languages with both counters empty are skipped below.
            LanguageCounts &counts = languages[table.cell(row, QStringLiteral("LANGUAGE"))];
            if (event == QLatin1String(UsageLog::kProductShown) && !value.isEmpty()) {
                ++counts.products[value];
            } else if (event == QLatin1String(UsageLog::kSearch)) {
                // Digits and underscores count as word characters: "M8x40" stays one word,
                // "wall-mounted" becomes two.
                for (const QString &word : value.toLower().split(separators, Qt::SkipEmptyParts))
                    ++counts.words[word];
            }
        }
    }
    QString report = QStringLiteral("Usage counts from %1 daily file(s) in %2\n")
                         .arg(files.size())
                         .arg(QDir::toNativeSeparators(folder));
    for (const auto &[language, counts] : languages) {
        if (counts.products.empty() && counts.words.empty())
            continue;
        report += QStringLiteral("\n%1\n").arg(language.isEmpty() ? QStringLiteral("(no language)") : language);
        appendTop(report, QStringLiteral("Most viewed products"), counts.products, shown);
        appendTop(report, QStringLiteral("Most searched words"), counts.words, shown);
    }
    return report;
}

} // namespace vitrana
