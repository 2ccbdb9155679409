#include "platform/CsvFile.h"

#include <csv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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

const QByteArray kUtf16LittleEndianMark("\xFF\xFE");
const QByteArray kUtf16BigEndianMark("\xFE\xFF");
constexpr char16_t kReplacement = 0xFFFD;

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the
// bytes there are not one (a stray byte, an overlong form, a surrogate).
int utf8SequenceLength(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes.at(i)) : 0u; };
    const auto follows = [&](qsizetype i, uint low, uint high) { return byte(i) >= low && byte(i) <= high; };
    const uint lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(at + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uint low = lead == 0xE0 ? 0xA0 : 0x80;
        const uint high = lead == 0xED ? 0x9F : 0xBF;
        return follows(at + 1, low, high) && follows(at + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uint low = lead == 0xF0 ? 0x90 : 0x80;
        const uint high = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(at + 1, low, high) && follows(at + 2, 0x80, 0xBF) && follows(at + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// The line (1-based) and the column (1-based, in characters) of a place
// in the text.
QString placeIn(const QString &fileName, const QString &text, qsizetype at)
{
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
    const qsizetype line = text.left(lineStart).count(QLatin1Char('\n')) + 1;
    return QStringLiteral("%1, line %2, column %3").arg(shortName(fileName)).arg(line).arg(at - lineStart + 1);
}

// The Windows code page a sheet not in UTF-8 was most likely saved in:
// Turkish when it holds a byte that only the Turkish page gives a letter
// (Ğ ğ İ ı Ş ş), else Western European (German, French: ß é ü ö ç).
QString likelyCodePage(const QByteArray &bytes)
{
    for (const char turkishOnly : {'\xD0', '\xF0', '\xDD', '\xFD', '\xDE', '\xFE'})
        if (bytes.contains(turkishOnly))
            return QStringLiteral("windows-1254");
    return QStringLiteral("windows-1252");
}

// The sheet's text. A byte order mark says what the file is, whatever code
// page the build was given: a sheet kept in UTF-8 beside others saved in a
// code page must still read. Without a mark and without an encoding the
// file is UTF-8, refused at the first byte that is not.
QString decodeSheet(QByteArray bytes, const QString &fileName, const QString &encoding)
{
    const bool marked = bytes.startsWith(kByteOrderMark) || bytes.startsWith(kUtf16LittleEndianMark)
                        || bytes.startsWith(kUtf16BigEndianMark);
    if (!encoding.isEmpty() && !marked) {
        QStringDecoder decoder(encoding.toLatin1().constData());
        if (!decoder.isValid())
            throw Error(QStringLiteral("%1: the encoding \"%2\" is not known; name a code page such as windows-1254")
                            .arg(shortName(fileName), encoding));
        return decoder.decode(bytes);
    }
    if (bytes.startsWith(kUtf16LittleEndianMark) || bytes.startsWith(kUtf16BigEndianMark)) {
        QStringDecoder decoder(bytes.startsWith(kUtf16LittleEndianMark) ? QStringConverter::Utf16LE
                                                                        : QStringConverter::Utf16BE);
        return decoder.decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, kByteOrderMark.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = utf8SequenceLength(bytes, at);
        if (length == 0 || bytes.at(at) == '\0') {
            const QString before = QString::fromUtf8(bytes.left(at));
            const QString codePage = likelyCodePage(bytes);
            if (bytes.at(at) == '\0')
                throw Error(QStringLiteral("%1: a NUL byte: the file looks like UTF-16 without a byte order mark. "
                                           "Save it as \"CSV UTF-8\" in the spreadsheet program")
                                .arg(placeIn(fileName, before, before.size())));
            throw Error(QStringLiteral("%1: the byte 0x%2 is not UTF-8; the file looks saved in the %3 code page. "
                                       "Save it as \"CSV UTF-8\" in the spreadsheet program, or build with "
                                       "--encoding %3")
                            .arg(placeIn(fileName, before, before.size()))
                            .arg(uint(uchar(bytes.at(at))), 2, 16, QLatin1Char('0'))
                            .arg(codePage));
        }
        at += length;
    }
    return QString::fromUtf8(bytes);
}

// The field separator the header row uses: a comma, a semicolon (what
// spreadsheet programs write where the decimal mark is a comma) or a tab,
// whichever it holds most outside quotes.
char separatorOf(const QByteArray &text)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted) {
            commas += c == ',';
            semicolons += c == ';';
            tabs += c == '\t';
        }
    }
    if (semicolons > commas && semicolons >= tabs)
        return ';';
    if (tabs > commas && tabs > semicolons)
        return '\t';
    return ',';
}

} // namespace

CsvTable CsvTable::read(const QString &fileName, const QString &encoding)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1: cannot be read: %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    const QString text = decodeSheet(file.readAll(), fileName, encoding);
    if (const qsizetype replaced = text.indexOf(QChar(kReplacement)); replaced >= 0)
        throw Error(QStringLiteral("%1: a character that %2 cannot show (U+FFFD); save the file as \"CSV UTF-8\" "
                                   "in the spreadsheet program")
                        .arg(placeIn(fileName, text, replaced),
                             encoding.isEmpty() ? QStringLiteral("the file") : QStringLiteral("the encoding ") + encoding));
    const QByteArray bytes = text.toUtf8();

    CsvParser parser;
    csv_set_delim(parser.get(), separatorOf(bytes));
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
