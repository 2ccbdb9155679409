#include "platform/CsvFile.h"

#include <csv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/Error.h"

namespace vitrana {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// libcsv's parser as a resource: freed whatever way reading ends.
class CsvParser
{
public:
    CsvParser()
    {
        if (csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0)
            throw Error(QStringLiteral("The CSV parser cannot be started"));
    }
    ~CsvParser() { csv_free(&m_parser); }
    CsvParser(const CsvParser &) = delete;
    CsvParser &operator=(const CsvParser &) = delete;
    csv_parser *get() { return &m_parser; }

private:
    csv_parser m_parser{};
};

// What the parser's callbacks fill: the cells of the row being read and
// the rows finished so far.
struct Collector
{
    QStringList cells;
    QList<CsvTable::Row> rows;
    int recordStart = 1;
    bool betweenRecords = true;
    bool recordEnded = false;

    static void field(void *data, size_t length, void *self)
    {
        static_cast<Collector *>(self)->cells << QString::fromUtf8(static_cast<const char *>(data), qsizetype(length));
    }
    static void record(int, void *self)
    {
        auto *collector = static_cast<Collector *>(self);
        collector->rows.append(CsvTable::Row{collector->recordStart, collector->cells});
        collector->cells.clear();
        collector->recordEnded = true;
    }
};

QString shortName(const QString &fileName)
{
    return QFileInfo(fileName).fileName();
}

} // namespace

CsvTable CsvTable::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: cannot be read: %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, kByteOrderMark.size());

    CsvParser parser;
    Collector collector;
    // Fed one physical line at a time so each row knows the line it
    // starts on; a quoted field may run over several lines.
    int line = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        ++line;
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray chunk = bytes.mid(start, end - start);
        if (collector.betweenRecords)
            collector.recordStart = line;
        collector.recordEnded = false;
        if (csv_parse(parser.get(), chunk.constData(), size_t(chunk.size()), &Collector::field, &Collector::record,
                      &collector)
            != size_t(chunk.size()))
            throw Error(QStringLiteral("%1, line %2: %3")
                            .arg(shortName(fileName))
                            .arg(line)
                            .arg(QString::fromUtf8(csv_strerror(csv_error(parser.get())))));
        const bool blank = chunk.trimmed().isEmpty();
        collector.betweenRecords = collector.recordEnded || (collector.betweenRecords && blank);
        start = end;
    }
    if (csv_fini(parser.get(), &Collector::field, &Collector::record, &collector) != 0)
        throw Error(QStringLiteral("%1, line %2: a quoted field is not closed")
                        .arg(shortName(fileName))
                        .arg(collector.recordStart));

    CsvTable table;
    table.m_fileName = fileName;
    if (collector.rows.isEmpty())
        throw Error(QStringLiteral("%1: the file is empty; its first line names the columns").arg(shortName(fileName)));
    table.m_header = collector.rows.takeFirst().cells;
    for (QString &name : table.m_header)
        name = name.trimmed();
    table.m_rows = std::move(collector.rows);
    return table;
}

QByteArray CsvTable::formatRow(const QStringList &cells)
{
    QByteArray out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QByteArray utf8 = cells.at(i).toUtf8();
        QByteArray quoted(qsizetype(utf8.size() * 2 + 2), Qt::Uninitialized);
        const size_t written = csv_write(quoted.data(), size_t(quoted.size()), utf8.constData(), size_t(utf8.size()));
        if (i > 0)
            out += ',';
        out += quoted.left(qsizetype(written));
    }
    out += "\r\n";
    return out;
}

void CsvTable::write(const QString &fileName) const
{
    QByteArray out = kByteOrderMark + formatRow(m_header);
    for (const Row &row : m_rows)
        out += formatRow(row.cells);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw Error(QStringLiteral("%1: cannot be written: %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
}

QString CsvTable::cell(const Row &row, const QString &name) const
{
    const int index = column(name);
    return index >= 0 && index < row.cells.size() ? row.cells.at(index) : QString();
}

void CsvTable::fail(const Row &row, const QString &columnName, const QString &what) const
{
    const int index = column(columnName);
    const QString where = index >= 0 ? QStringLiteral("column %1 (%2)").arg(index + 1).arg(columnName)
                                     : QStringLiteral("column %1").arg(columnName);
    throw Error(QStringLiteral("%1, line %2, %3: %4").arg(shortName(m_fileName)).arg(row.line).arg(where, what));
}

} // namespace vitrana
