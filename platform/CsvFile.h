#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vitrana {

// One spreadsheet file as RFC 4180 CSV: a header row naming the columns,
// then the rows. Parsing and quoting are libcsv's; this class adds the
// file's name and line numbers, so a bad cell can be pointed at. It reads
// what spreadsheet programs save: fields separated by ",", ";" or a tab
// (whichever the header row uses), in UTF-8 with or without a byte order
// mark or in UTF-16 with one; text in any other encoding is refused where
// it starts, unless its code page is named.
class CsvTable
{
public:
    struct Row
    {
        int line = 0; // 1-based line in the file where the row starts
        QStringList cells;
    };

    CsvTable() = default;
    CsvTable(QString fileName, QStringList header) : m_fileName(std::move(fileName)), m_header(std::move(header)) {}

    // Raises Error with the file and line when the file cannot be read or
    // is not well-formed CSV, and with the line and column of the first
    // byte that is not UTF-8 (naming the likely code page) unless
    // `encoding` names the one to read it in ("windows-1254", any name
    // Qt's ICU knows). No cell ever holds U+FFFD, the replacement
    // character: text that would is refused.
    static CsvTable read(const QString &fileName, const QString &encoding = QString());
    // Every field quoted, lines ended by CR LF, a byte order mark first so
    // spreadsheet programs take the file as UTF-8. Raises Error.
    void write(const QString &fileName) const;
    // One row as write() puts it in the file, line end included.
    static QByteArray formatRow(const QStringList &cells);

    const QString &fileName() const { return m_fileName; }
    const QStringList &header() const { return m_header; }
    const QList<Row> &rows() const { return m_rows; }
    void addRow(const QStringList &cells) { m_rows.append(Row{0, cells}); }

    // The column's index in the header, or -1.
    int column(const QString &name) const { return int(m_header.indexOf(name)); }
    // The cell of a row in a named column; empty when the row is short or
    // the column is absent.
    QString cell(const Row &row, const QString &name) const;

    // An Error pointing at one cell: "products.csv, line 7, column 3
    // (GROUPS): <what>".
    [[noreturn]] void fail(const Row &row, const QString &columnName, const QString &what) const;

private:
    QString m_fileName;
    QStringList m_header;
    QList<Row> m_rows;
};

} // namespace vitrana
