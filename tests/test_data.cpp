// The data module on a real embedded catalogue: statements, field names,
// positioning, lazy fetching, the transaction's kind, writing, and the
// errors a site can run into.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include "data/CatalogueWriter.h"
#include "data/DataModule.h"
#include "data/AttachAttempt.h"
#include "data/CatalogueLink.h"
#include "data/FbClient.h"
#include "data/RowCodec.h"
#include "data/SqlText.h"
#include "platform/Error.h"
#include "TestSupport.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
// Another process that keeps a database attached, as a second kiosk
// program on the same file would.
constexpr auto kHoldArgument = "--hold-database";

// This is the child's half of databaseHeldByAnotherProcess, run in a second copy of the test
// program. It attaches, opens a dataset, says so on standard output and then blocks, so the file
// stays held for as long as the parent needs it.
int holdDatabase(const QString &file)
{
    DataModule dm;
    dm.connectDatabase(file, QStringLiteral("SYSDBA"), QString());
    dm.languages()->open();
    // The word goes out only once the attach and the first read have succeeded. The parent waits
    // for exactly this text, and after reading it knows that the file is held.
    QTextStream(stdout) << "attached" << Qt::endl;
    QTextStream input(stdin);
    // Blocks until the parent sends a line or closes the pipe, so the child also ends if the
    // parent dies. The data module is still in scope here and lets go of the file only when the
    // function returns.
    input.readLine();
    return 0;
}

// Rows of a query as one line of text per row, fields joined by "|".
QStringList rowsOf(DataModule &dm, const QString &sql, const QVariantMap &parameters = {})
{
    // The probe runs on the module's own connection and transaction, so it also sees rows that
    // this transaction has written but not yet committed. writingThroughTheTable depends on that,
    // because it never commits.
    Dataset probe(QStringLiteral("probe"), dm.database(), dm.transaction(), sql);
    // Parameters are bound as integers only. A value that does not convert to a number would be
    // bound as 0.
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        probe.setParamInt(it.key(), it.value().toInt());
    probe.open();
    // A dataset opens with its first chunk of rows only. Without fetching the rest, rowCount would
    // stop at that chunk and a longer result would look complete.
    probe.fetchAll();
    QStringList rows;
    for (int row = 0; row < probe.rowCount(); ++row) {
        QStringList fields;
        // A null and an empty string both become empty text here, so a test that must tell them
        // apart cannot use this helper.
        for (int column = 0; column < probe.columnCount(); ++column)
            fields << probe.value(row, column).toString();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

// Asks the engine's system tables what columns a table has, in table order. This gives
// statementsAndFieldNames an expectation that does not come from the datasets under test.
QStringList columnsOf(DataModule &dm, const QString &table)
{
    // The engine stores field names in a fixed-width column padded with blanks, hence the trim.
    // The table name is pasted into the text, which is fine for the constant names of the test
    // rows but would not do for names with quotes in them.
    const QStringList rows = rowsOf(dm, QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where "
                                                       "RDB$RELATION_NAME = '%1' order by RDB$FIELD_POSITION")
                                            .arg(table));
    return rows;
}

// One output message laid out field after field, as the client lays it
// out: each value at an aligned offset, its null flag after it.
struct Message
{
    // The two members belong together: the offsets stored in fields point into bytes. A codec
    // built from fields can therefore only read this message or one with the same layout.
    std::vector<Field> fields;
    QByteArray bytes;

    // Appends one value and records where it landed. With a 4-byte integer first, its value is at
    // 0 and its flag at 4, which ends at 6. A varchar of 40 then starts at 8, takes 42 bytes, has
    // its flag at 50 and ends at 52, so the next value starts at 56.
    void add(Field field, const QByteArray &value, bool null)
    {
        // Pads with zero bytes up to the next multiple, and adds nothing when the size is already
        // one.
        const auto align = [this](int to) {
            while (bytes.size() % to)
                bytes.append('\0');
        };
        // Eight bytes is enough for the widest scalars in the test rows, the bigint, the double
        // and the blob id. Smaller values use the same step, so there are gaps between fields that
        // a decoder must skip by offset.
        align(8);
        field.offset = unsigned(bytes.size());
        // The declared length of a varchar counts its text only. The two bytes in front that hold
        // the actual length come on top, so a varchar of 8 takes 10 bytes.
        const int space = int(field.length) + (field.type == SQL_VARYING ? 2 : 0);
        // The value is cut or zero-filled to its declared space, so the next field's place depends
        // on the layout and not on how long this value happens to be.
        bytes.append(value.left(space));
        bytes.append(QByteArray(space - qMin(space, int(value.size())), '\0'));
        align(2);
        field.nullOffset = unsigned(bytes.size());
        // The client marks a null with -1 and a present value with 0. The value's bytes are
        // written either way, so a null field in these tests still has readable content that the
        // decoder must ignore.
        const short flag = null ? -1 : 0;
        bytes.append(reinterpret_cast<const char *>(&flag), sizeof flag);
        fields.push_back(field);
    }
};

// Describes a column without placing it: Message::add fills in both offsets later. All columns
// share one name because the codec is asked for them by index.
Field field(unsigned type, unsigned length, int scale = 0, int charLength = 0, int subType = 0)
{
    Field f;
    f.name = QStringLiteral("F");
    f.type = type;
    f.length = length;
    f.scale = scale;
    f.charLength = charLength;
    f.subType = subType;
    return f;
}

// The bytes are in the machine's own order, as the client leaves them in memory. This holds only
// for plain types that can be copied byte by byte.
template<typename T>
QByteArray raw(T value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// The length in front counts bytes, not characters. "Çağrı ürün" has 10 characters but takes 15
// bytes in UTF-8, so its length is written as 15.
QByteArray varying(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return raw<quint16>(quint16(utf8.size())) + utf8;
}

// Fills up with blanks as a fixed-width column does, counting in bytes. "Yazdır" has 6 characters
// in 7 bytes, so a width of 80 adds 73 blanks. Text already longer than the width is left as it
// is.
QByteArray blank(const QString &text, int bytes)
{
    QByteArray utf8 = text.toUtf8();
    return utf8 + QByteArray(bytes - int(utf8.size()), ' ');
}

// Runs the work and returns the message of the Error it raises. An empty result means that nothing
// was raised, so callers that expect a failure must check for text. Other kinds of exception pass
// through and fail the test.
QString messageOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const Error &error) {
        return error.message();
    }
    return QString();
}
} // namespace

// Tests fill the catalogue through the sandbox's writer and then read it through a data module
// opened as the kiosk opens it. The few that need a writable module take the writer's own.
class DataTest : public QObject
{
    Q_OBJECT

private:
    // The data module is declared after the sandbox, so even without cleanup it would be destroyed
    // first and leave the database file before its folder goes.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<DataModule> m_dm;

    void openBrowser()
    {
        // The module is made in its default mode, which is read-only, as browserCannotWrite shows.
        // Tests commit their rows before calling this, because another transaction's uncommitted
        // rows would not be visible.
        m_dm = std::make_unique<DataModule>();
        m_dm->connectDatabase(m_sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each of its data rows, so every
    // row starts on a catalogue with no content of its own and cannot see what an earlier one
    // wrote.
    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->createCatalogue();
    }

    void cleanup()
    {
        // The order matters: the module must detach while the database file still exists, and only
        // then may the sandbox go.
        m_dm.reset();
        m_sandbox.reset();
    }

    void statementsAndFieldNames_data()
    {
        // Each row names a dataset, the tables whose columns it must show, the names it must start
        // with, its parameter if it has one, and the record count. The counts follow from the data
        // written in the test: two of each thing without a parameter, one with it.
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("firstFields");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<int>("rows");
        QTest::newRow("dtsLanguage") << "dtsLanguage" << QStringList{"LANGUAGE"}
                                     << QStringList{"LANG_ID", "LANGUAGE", "FLAG_PICTURE", "PICTURE_FOLDER"}
                                     << QString() << 2;
        QTest::newRow("dtsSectors") << "dtsSectors" << QStringList{"SECTORS"}
                                    << QStringList{"SECTOR_ID", "LISAN_ID", "SECTOR_KODU", "SECTOR_NAME_01"}
                                    << QString() << 2;
        QTest::newRow("dtsGroups") << "dtsGroups" << QStringList{"GROUPS"}
                                   << QStringList{"GROUP_ID", "GROUP_CODE", "GROUP_NAME_01"} << QString() << 2;
        QTest::newRow("dtsProduct") << "dtsProduct" << QStringList{"DATA"}
                                    << QStringList{"PRODUCT_ID", "SECTOR_ID", "GROUP_ID", "PRODUCT_CODE",
                                                   "PRODUCT_NAME_01", "PRODUCT_PICTURE_01", "PRODUCT_NAME_02"}
                                    << QString() << 2;
        QTest::newRow("dtsPrSectors") << "dtsPrSectors" << QStringList{"PRSECTORS"}
                                      << QStringList{"PRSECTORS_ID", "PRODUCT_ID", "SECTORS_ID"} << "Prm_Pruduct_ID"
                                      << 1;
        QTest::newRow("dtsPrGroups") << "dtsPrGroups" << QStringList{"PRGROUPS"}
                                     << QStringList{"PRGROUPS_ID", "PRODUCT_ID", "GROUPS_ID"} << "Prm_Pruduct_ID"
                                     << 1;
        // The join reads both tables in full, link table first. PRODUCT_ID occurs in both, so the
        // one from DATA, fourth in the list, appears as PRODUCT_ID1.
        QTest::newRow("dtsRaporSector")
            << "dtsRaporSector" << QStringList{"PRSECTORS", "DATA"}
            << QStringList{"PRSECTORS_ID", "PRODUCT_ID", "SECTORS_ID", "PRODUCT_ID1", "SECTOR_ID", "GROUP_ID",
                           "PRODUCT_CODE", "PRODUCT_NAME_01", "PRODUCT_PICTURE_01"}
            << "Prm_Sector_ID" << 1;
        QTest::newRow("dtsRaporGroups")
            << "dtsRaporGroups" << QStringList{"PRGROUPS", "DATA"}
            << QStringList{"PRGROUPS_ID", "PRODUCT_ID", "GROUPS_ID", "PRODUCT_ID1", "SECTOR_ID", "GROUP_ID",
                           "PRODUCT_CODE", "PRODUCT_NAME_01"}
            << "Prm_Group_ID" << 1;
    }

    // Every dataset reads every column of its tables, in table order, and
    // only the rows its parameter selects.
    void statementsAndFieldNames()
    {
        QFETCH(QString, dataSet);
        QFETCH(QStringList, tables);
        QFETCH(QStringList, firstFields);
        QFETCH(QString, parameter);
        QFETCH(int, rows);
        int product = 0, sector = 0, group = 0;
        {
            // The block ends the writer's life before the browser opens, so the two are never
            // attached at the same time in this test.
            auto writer = m_sandbox->writer();
            writer->addLanguage(languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
            writer->addLanguage(languageRow(QStringLiteral("English"), QStringLiteral("EN")));
            sector = writer->addSector(QStringLiteral("S1"), namesIn(QStringLiteral("Sector one")));
            const int otherSector = writer->addSector(QStringLiteral("S2"), namesIn(QStringLiteral("Sector two")));
            group = writer->addGroup(QStringLiteral("G1"), namesIn(QStringLiteral("Group one")));
            const int otherGroup = writer->addGroup(QStringLiteral("G2"), namesIn(QStringLiteral("Group two")));
            product = writer->addProduct({QStringLiteral("P1"), sector, group, namesIn(QStringLiteral("One")), {}});
            // Links go to the product added last, so they must directly follow its addProduct.
            // Moved below the second product, they would all belong to P2.
            writer->linkToSector(sector);
            writer->linkToGroup(group);
            // The second product, with its own sector and group, is what gives the parameter
            // something to leave out. A statement that ignored its parameter would return two rows
            // here and not one.
            writer->addProduct({QStringLiteral("P2"), otherSector, otherGroup, namesIn(QStringLiteral("Two")), {}});
            writer->linkToSector(otherSector);
            writer->linkToGroup(otherGroup);
            writer->commit();
        }
        openBrowser();
        // Datasets are found by their object name, so renaming one breaks this lookup and the test
        // stops at the next line.
        auto *dts = m_dm->findChild<Dataset *>(dataSet);
        QVERIFY(dts);
        QStringList columns;
        for (const QString &table : tables)
            columns += columnsOf(*m_dm, table);
        // The names are asked for before the dataset is opened, so this also requires them to be
        // known while no query has run.
        const QStringList names = dts->fieldNames();
        QCOMPARE(names.mid(0, firstFields.size()), firstFields);
        QCOMPARE(names.size(), columns.size());
        // For dtsRaporSector the expected columns begin PRSECTORS_ID, PRODUCT_ID, SECTORS_ID,
        // PRODUCT_ID. At index 3 the name is already among the first three, so PRODUCT_ID1 is
        // expected. The rule covers one repeat, as a third occurrence would be given the same "1".
        for (int i = 0; i < names.size(); ++i) {
            // The join's second PRODUCT_ID is told apart by its "1".
            const QString expected = names.mid(0, i).contains(columns.at(i)) ? columns.at(i) + QLatin1Char('1')
                                                                              : columns.at(i);
            QCOMPARE(names.at(i), expected);
        }

        // The link datasets are selected by product, which is also the value left over for
        // datasets without a parameter, where it is not used.
        const int selected = parameter == QLatin1String("Prm_Sector_ID") ? sector
                             : parameter == QLatin1String("Prm_Group_ID") ? group
                                                                          : product;
        if (!parameter.isEmpty())
            dts->setParamInt(parameter, selected);
        dts->open();
        QCOMPARE(dts->recordCount(), rows);
        if (!parameter.isEmpty())
            QCOMPARE(dts->fieldAsInt(QStringLiteral("PRODUCT_ID")), product);
    }

    void packedRowsDecode_data()
    {
        // Each row gives a column's layout, the bytes the client would deliver, the null flag and
        // the value expected back. An invalid QVariant stands for null, which is different from an
        // empty string.
        QTest::addColumn<Field>("layout");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QVariant>("expected");
        const QString turkish = QStringLiteral("Çağrı ürün");
        // The bytes hold a real "x" under a null flag, so a decoder that looked at the content
        // before the flag would return text here.
        QTest::newRow("null varchar") << field(SQL_VARYING, 40) << varying("x") << true << QVariant();
        QTest::newRow("empty varchar") << field(SQL_VARYING, 40) << varying("") << false << QVariant(QString(""));
        QTest::newRow("utf8 varchar") << field(SQL_VARYING, 40) << varying(turkish) << false << QVariant(turkish);
        // The text fills the column completely, which shows an error of one byte in the length or
        // in the two bytes before it.
        QTest::newRow("varchar to its last byte")
            << field(SQL_VARYING, 8) << varying("12345678") << false << QVariant(QString("12345678"));
        // The column is 20 characters wide and reserves four bytes for each, hence 80. The 80
        // bytes hold 79 characters, 6 of text and 73 blanks, and only the first 20 belong to the
        // value, so 14 blanks are expected.
        QTest::newRow("char under utf8 keeps its characters")
            << field(SQL_TEXT, 80, 0, 20) << blank(QStringLiteral("Yazdır"), 80) << false
            << QVariant(QStringLiteral("Yazdır") + QString(14, QLatin1Char(' ')));
        // Twenty characters of two bytes fill 40 of the 80 bytes. Cutting the value at 20 bytes
        // would give only ten characters, so the cut has to count characters.
        QTest::newRow("char of multibyte characters only")
            << field(SQL_TEXT, 80, 0, 20) << blank(QString(20, QChar(0x015F)), 80) << false
            << QVariant(QString(20, QChar(0x015F)));
        QTest::newRow("char of one byte characters") << field(SQL_TEXT, 5, 0, 5) << blank("ab", 5) << false
                                                     << QVariant(QString("ab   "));
        QTest::newRow("null char") << field(SQL_TEXT, 80, 0, 20) << blank("", 80) << true << QVariant();
        // Integers of every width are expected as the same 64-bit type, so callers need not know
        // how the column is stored.
        QTest::newRow("smallint") << field(SQL_SHORT, 2) << raw<qint16>(-5) << false << QVariant(qlonglong(-5));
        QTest::newRow("integer") << field(SQL_LONG, 4) << raw<qint32>(2147483647) << false
                                 << QVariant(qlonglong(2147483647));
        QTest::newRow("null integer") << field(SQL_LONG, 4) << raw<qint32>(7) << true << QVariant();
        QTest::newRow("bigint") << field(SQL_INT64, 8) << raw<qint64>(-9000000000LL) << false
                                << QVariant(qlonglong(-9000000000LL));
        // The scale is a power of ten applied to the stored integer: -12345 with scale -2 is
        // -123.45.
        QTest::newRow("numeric(9,2)") << field(SQL_LONG, 4, -2) << raw<qint32>(-12345) << false
                                      << QVariant(-123.45);
        QTest::newRow("numeric(18,4)") << field(SQL_INT64, 8, -4) << raw<qint64>(1234567) << false
                                       << QVariant(123.4567);
        QTest::newRow("float") << field(SQL_FLOAT, 4) << raw<float>(1.5f) << false << QVariant(1.5);
        QTest::newRow("double") << field(SQL_DOUBLE, 8) << raw<double>(-3.25) << false << QVariant(-3.25);
        // A blob column holds an eight-byte id in the row and not the text itself. The codec
        // returns that id unchanged, and reading the content is a separate step.
        QTest::newRow("text blob id") << field(SQL_BLOB, 8, 0, 0, 1) << QByteArray("\1\2\3\4\5\6\7\x08", 8) << false
                                      << QVariant(QByteArray("\1\2\3\4\5\6\7\x08", 8));
        QTest::newRow("null blob") << field(SQL_BLOB, 8, 0, 0, 1) << QByteArray(8, '\1') << true << QVariant();
    }

    // The packed form gives back what the message held, and the fields on
    // either side stay intact.
    void packedRowsDecode()
    {
        QFETCH(Field, layout);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, null);
        QFETCH(QVariant, expected);
        // The tested column stands between an integer and a varchar. If it were packed or read
        // with the wrong size, the varchar after it would come out shifted.
        Message message;
        message.add(field(SQL_LONG, 4), raw<qint32>(42), false);
        message.add(layout, bytes, null);
        message.add(field(SQL_VARYING, 10), varying("after"), false);
        // The codec takes its layout from the finished message, so it has to be built after the
        // last add, when all offsets are known.
        const RowCodec codec(message.fields);
        const QByteArray row = codec.pack(reinterpret_cast<const unsigned char *>(message.bytes.constData()));
        const QVariant value = codec.decode(row, 1);
        // Validity is compared on its own first, so that a null and an empty string cannot pass
        // for each other.
        QCOMPARE(value.isValid(), expected.isValid());
        // QCOMPARE allows doubles a small tolerance, which scaled numbers need because -123.45 has
        // no exact binary form. Compared as variants they could fail on the last bit.
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(value.toDouble(), expected.toDouble());
        else
            QCOMPARE(value, expected);
        QCOMPARE(codec.decode(row, 0), QVariant(qlonglong(42)));
        QCOMPARE(codec.decode(row, 2), QVariant(QString("after")));
    }

    void recordNumberPositioning_data()
    {
        // Record numbers start at 1 and are held within the rows that exist. With three rows, 0
        // and -4 both end on row 1, and 5 ends on row 3.
        QTest::addColumn<int>("recordNumber");
        QTest::addColumn<QString>("language");
        QTest::newRow("zero is row 1") << 0 << "Türkçe";
        QTest::newRow("negative is row 1") << -4 << "Türkçe";
        QTest::newRow("row 1") << 1 << "Türkçe";
        QTest::newRow("row 2") << 2 << "English";
        QTest::newRow("row 3") << 3 << "Français";
        QTest::newRow("beyond the end stays on the last") << 5 << "Français";
    }

    void recordNumberPositioning()
    {
        QFETCH(int, recordNumber);
        QFETCH(QString, language);
        {
            auto writer = m_sandbox->writer();
            writer->addLanguage(languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
            writer->addLanguage(languageRow(QStringLiteral("English"), QStringLiteral("EN")));
            writer->addLanguage(languageRow(QStringLiteral("Français"), QStringLiteral("FR")));
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->languages();
        dts->open();
        // Opening puts the dataset on its first row, so the row with record number 1 also shows
        // that setting it again keeps it there.
        QCOMPARE(dts->recNo(), 1);
        QCOMPARE(dts->recordCount(), 3);
        dts->setRecNo(recordNumber);
        QCOMPARE(dts->fieldAsString(QStringLiteral("LANGUAGE")), language);

        // Positioning on the current row does nothing at all.
        QSignalSpy moves(dts, &Dataset::currentRowChanged);
        // Views and detail datasets may follow the row-changed signal, so a move to the row
        // already shown must not send one.
        dts->setRecNo(dts->recNo());
        QCOMPARE(moves.count(), 0);
    }

    void stepsToTheEnd()
    {
        {
            auto writer = m_sandbox->writer();
            writer->addLanguage(languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR")));
            writer->addLanguage(languageRow(QStringLiteral("English"), QStringLiteral("EN")));
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->languages();
        dts->open();
        QVERIFY(!dts->eof());
        dts->next();
        QVERIFY(!dts->eof());
        QCOMPARE(dts->fieldAsString(QStringLiteral("LANGUAGE")), QStringLiteral("English"));
        // Reaching the last row is not yet the end. Only a step beyond it sets eof, and the record
        // number then stays at 2, which lets a loop of the form "until eof, next" visit every row
        // once.
        dts->next();
        QVERIFY(dts->eof());
        QCOMPARE(dts->recNo(), 2);
        // Reopening has to clear the end mark as well as go back to the first row, or a second
        // loop over the dataset would stop before it began.
        dts->reopen();
        QCOMPARE(dts->recNo(), 1);
        QVERIFY(!dts->eof());
    }

    void emptyJoinReadsEmptyStrings()
    {
        int group = 0;
        {
            auto writer = m_sandbox->writer();
            group = writer->addGroup(QStringLiteral("G1"), namesIn(QStringLiteral("Empty group")));
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->groupProducts();
        dts->setParamInt(QStringLiteral("Prm_Group_ID"), group);
        dts->open();
        QCOMPARE(dts->recordCount(), 0);
        QVERIFY(dts->eof());
        // With no current row, reading a field gives an empty string or 0 and raises nothing. Code
        // that shows a product can therefore read an empty group without checking first.
        QCOMPARE(dts->fieldAsString(QStringLiteral("PRODUCT_NAME_01")), QString());
        QCOMPARE(dts->fieldAsString(QStringLiteral("PRODUCT_PICTURE_02")), QString());
        QCOMPARE(dts->fieldAsInt(QStringLiteral("PRODUCT_ID1")), 0);
    }

    void joinRowsCarryBothProductIds()
    {
        int sector = 0, lonely = 0, twice = 0, once = 0;
        {
            auto writer = m_sandbox->writer();
            sector = writer->addSector(QStringLiteral("S1"), namesIn(QStringLiteral("Sector")));
            lonely = writer->addSector(QStringLiteral("S2"), namesIn(QStringLiteral("Lonely")));
            twice = writer->addProduct({QStringLiteral("P1"), 0, 0, namesIn(QStringLiteral("Twice")), {}});
            // The same link is stored twice on purpose. The join gives one row per link and not
            // per product, so the sector has three rows for its two products.
            writer->linkToSector(sector);
            writer->linkToSector(sector);
            once = writer->addProduct({QStringLiteral("P2"), 0, 0, namesIn(QStringLiteral("Once")), {}});
            writer->linkToSector(sector);
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->sectorProducts();
        dts->setParamInt(QStringLiteral("Prm_Sector_ID"), sector);
        dts->open();
        QCOMPARE(dts->recordCount(), 3);
        QList<int> products;
        for (dts->first(); !dts->eof(); dts->next()) {
            QCOMPARE(dts->fieldAsInt(QStringLiteral("PRODUCT_ID")), dts->fieldAsInt(QStringLiteral("PRODUCT_ID1")));
            QCOMPARE(dts->fieldAsInt(QStringLiteral("SECTORS_ID")), sector);
            products << dts->fieldAsInt(QStringLiteral("PRODUCT_ID"));
        }
        // The test does not rely on the order of the join. Sorted by number, the product added
        // first comes first, since keys grow as rows are added, so the expected list starts with
        // the doubled one.
        std::sort(products.begin(), products.end());
        QCOMPARE(products, (QList<int>{twice, twice, once}));

        // A new parameter value takes effect when the query runs again, so the dataset is closed,
        // given the other sector and opened. Rows left from the first sector would show in the
        // count.
        dts->close();
        dts->setParamInt(QStringLiteral("Prm_Sector_ID"), lonely);
        dts->open();
        QCOMPARE(dts->rowCount(), 0);
    }

    void transactionIsReadOnlyReadCommitted()
    {
        openBrowser();
        // Opening a dataset is what starts the transaction here; nothing in the test starts it by
        // hand.
        m_dm->languages()->open();
        QVERIFY(m_dm->transaction()->active());
        // CURRENT_TRANSACTION is the transaction the query itself runs in. The probe must
        // therefore share the module's transaction, or it would describe its own.
        Dataset probe(QStringLiteral("probe"), m_dm->database(), m_dm->transaction(),
                      QStringLiteral("select MON$ISOLATION_MODE, MON$READ_ONLY from MON$TRANSACTIONS "
                                     "where MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
        probe.open();
        QCOMPARE(probe.recordCount(), 1);
        // 2: read committed, record version.
        QCOMPARE(probe.fieldAsInt(QStringLiteral("MON$ISOLATION_MODE")), 2);
        QCOMPARE(probe.fieldAsInt(QStringLiteral("MON$READ_ONLY")), 1);

        // Closing datasets never ends it; disconnecting commits it.
        m_dm->languages()->close();
        QVERIFY(m_dm->transaction()->active());
        m_dm->database()->disconnect();
        QVERIFY(!m_dm->transaction()->active());
        QVERIFY(!m_dm->languages()->isOpen());
    }

    void newCatalogueWritesThrough()
    {
        openBrowser();
        // With forced writes on, the engine writes changed pages through to the disk and does not
        // leave them in the system's cache. A value of 1 means on.
        Dataset probe(QStringLiteral("probe"), m_dm->database(), m_dm->transaction(),
                      QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE"));
        probe.open();
        QCOMPARE(probe.fieldAsInt(QStringLiteral("MON$FORCED_WRITES")), 1);
    }

    void fixedWidthCaptionKeepsItsBlanks()
    {
        {
            auto writer = m_sandbox->writer();
            LanguageRow row = languageRow(QStringLiteral("Türkçe"), QStringLiteral("TR"));
            row.print = QStringLiteral("Yazdır");
            writer->addLanguage(row);
            writer->commit();
        }
        openBrowser();
        m_dm->languages()->open();
        const QString print = m_dm->languages()->fieldAsString(QStringLiteral("LAN_PRINT"));
        // The caption column is 20 characters wide, so the 6 characters of "Yazdır" come back with
        // 14 blanks. Nothing between the database and the caller trims them.
        QCOMPARE(print.size(), 20);
        QCOMPARE(print, QStringLiteral("Yazdır") + QString(14, QLatin1Char(' ')));
    }

    void rowsArriveInChunks()
    {
        int group = 0;
        {
            auto writer = m_sandbox->writer();
            group = writer->addGroup(QStringLiteral("BIG"), namesIn(QStringLiteral("Big")));
            // The count has to be at least twice Dataset::kChunk, because two full chunks are
            // expected below.
            for (int i = 1; i <= 2500; ++i) {
                writer->addProduct({QStringLiteral("P%1").arg(i), 0, 0, {QStringLiteral("Product %1").arg(i)}, {}});
                writer->linkToGroup(group);
            }
            writer->commit();
        }
        openBrowser();
        Dataset *dts = m_dm->groupProducts();
        dts->setParamInt(QStringLiteral("Prm_Group_ID"), group);
        dts->open();
        QCOMPARE(dts->rowCount(), Dataset::kChunk);
        QVERIFY(dts->canFetchMore(QModelIndex()));
        // A whole chunk must be announced as one insertion. A signal for each row would make an
        // attached view update itself once per row.
        QSignalSpy inserted(dts, &QAbstractItemModel::rowsInserted);
        dts->fetchMore(QModelIndex());
        QCOMPARE(dts->rowCount(), 2 * Dataset::kChunk);
        QCOMPARE(inserted.count(), 1);
        // The dataset cannot know its last row before it has fetched everything, so a position
        // past the end makes it read on to row 2500 and stay there. After that nothing is left to
        // fetch.
        dts->setRecNo(1000000);
        QCOMPARE(dts->recNo(), 2500);
        QVERIFY(!dts->canFetchMore(QModelIndex()));
        // Model rows count from 0 and record numbers from 1, so index 2499 is record 2500.
        QCOMPARE(dts->data(dts->index(2499, dts->fieldIndex(QStringLiteral("PRODUCT_CODE")))).toString(),
                 QStringLiteral("P2500"));
    }

    void writingThroughTheTable_data()
    {
        // Each row gives the values of a new record, then one field to change and its new value.
        // Fields left out of the values are expected to read back empty.
        QTest::addColumn<QString>("dataSet");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QVariant>("change");
        QTest::newRow("dtsLanguage") << "dtsLanguage"
                                     << QVariantMap{{"LANGUAGE", "Deutsch"}, {"FLAG_PICTURE", "flag of DE"},
                                                    {"LAN_PRINT", "Drucken"}, {"PICTURE_FOLDER", "Pictures\\DE"}}
                                     << "FLAG_PICTURE" << QVariant("another flag");
        // SECTOR_NAME_01 is not among the inserted values, so this row changes a field from
        // nothing to something, while the language row replaces a value.
        QTest::newRow("dtsSectors") << "dtsSectors" << QVariantMap{{"SECTOR_KODU", "S9"}, {"LISAN_ID", 3},
                                                                   {"SECTOR_NAME_10", "Tenth"}}
                                    << "SECTOR_NAME_01" << QVariant("First");
        QTest::newRow("dtsGroups") << "dtsGroups" << QVariantMap{{"GROUP_CODE", "G9"}, {"GROUP_NAME_02", "Second"}}
                                   << "GROUP_CODE" << QVariant("G10");
        QTest::newRow("dtsProduct") << "dtsProduct"
                                    << QVariantMap{{"PRODUCT_CODE", "P9"}, {"SECTOR_ID", 4}, {"GROUP_ID", 5},
                                                   {"PRODUCT_NAME_01", "Ürün"}, {"PRODUCT_PICTURE_05", "x.pdf"}}
                                    << "GROUP_ID" << QVariant(6);
        // The link rows do not name their product. The dataset has to supply PRODUCT_ID by itself,
        // and the expected row in the test includes it.
        QTest::newRow("dtsPrSectors") << "dtsPrSectors" << QVariantMap{{"SECTORS_ID", 5}} << "SECTORS_ID"
                                      << QVariant(8);
        QTest::newRow("dtsPrGroups") << "dtsPrGroups" << QVariantMap{{"GROUPS_ID", 7}} << "GROUPS_ID"
                                     << QVariant(9);
    }

    // What the dataset posts is what its table then holds, read back by
    // the table's own refresh statement: a new row, a changed field, and
    // no row once it is deleted.
    void writingThroughTheTable()
    {
        QFETCH(QString, dataSet);
        QFETCH(QVariantMap, values);
        QFETCH(QString, changed);
        QFETCH(QVariant, change);
        auto writer = m_sandbox->writer();
        // The link tables need a product to belong to. For the other tables it is only a
        // bystander, which must still be there at the end.
        const int product = writer->addProduct({QStringLiteral("OWNER"), 0, 0, {QStringLiteral("Owner")}, {}});
        DataModule &dm = writer->dataModule();
        auto *dts = dm.findChild<Dataset *>(dataSet);
        QVERIFY(dts);
        dts->setParamInt(QStringLiteral("Prm_Pruduct_ID"), product);
        // The writer may already have opened the dataset while adding the product, so it is opened
        // only if it is closed.
        if (!dts->isOpen())
            dts->open();
        TableWriter &table = dts->tableWriter();
        // The refresh statement is built from the dataset's field names, so its columns come in
        // the same order in which expectedRow walks them.
        const QString refresh = table.refreshSql(dts->fieldNames());
        // Reads the row by its key from the table, past the dataset's own rows. It uses the same
        // transaction, so no commit is needed between writing and checking.
        const auto stored = [&](qint64 key) {
            return rowsOf(dm, refresh, {{table.keyField(), key}});
        };
        const auto expectedRow = [&](qint64 key, const QVariantMap &fields) {
            QStringList texts;
            for (const QString &name : dts->fieldNames()) {
                // The key test has to come first. "dtsProduct" also begins with "dtsPr", and its
                // PRODUCT_ID is its own new key and not the owner's number.
                if (name == table.keyField())
                    texts << QString::number(key);
                else if (name == QLatin1String("PRODUCT_ID") && dataSet.startsWith(QLatin1String("dtsPr")))
                    texts << QString::number(product);
                else if (name == QLatin1String("LAN_PRINT"))
                    texts << fields.value(name).toString().leftJustified(20);
                else
                    texts << fields.value(name).toString();
            }
            return texts.join(QLatin1Char('|'));
        };

        // The key comes back from the insert because the caller does not choose it. The new record
        // also becomes the current one, which the change and the deletion below depend on.
        const qint64 key = dts->insertRecord(values);
        QCOMPARE(stored(key), QStringList{expectedRow(key, values)});

        dts->modifyCurrent({{changed, change}});
        // Inserting into the map replaces the value when the field was already there and adds it
        // when it was not. All other fields must read back as they were first written.
        QVariantMap modified = values;
        modified.insert(changed, change);
        QCOMPARE(stored(key), QStringList{expectedRow(key, modified)});

        dts->deleteCurrent();
        QCOMPARE(stored(key), QStringList{});
        // The product the link rows belong to is still there.
        QCOMPARE(rowsOf(dm, QStringLiteral("select PRODUCT_CODE from DATA where PRODUCT_ID = :ID"), {{"ID", product}}),
                 QStringList{"OWNER"});
    }

    void joinsCannotBeWritten()
    {
        openBrowser();
        // The refusal comes as soon as the writer is asked for, before any value is given. Its
        // text also differs from the "read-only" message that browserCannotWrite expects, so the
        // two causes can be told apart.
        QVERIFY(messageOf([&] { m_dm->groupProducts()->tableWriter(); }).contains(QStringLiteral("cannot be modified")));
        QVERIFY(messageOf([&] { m_dm->sectorProducts()->insertRecord({}); })
                    .contains(QStringLiteral("cannot be modified")));
    }

    void postingUsesGeneratorsAndTheCurrentProduct()
    {
        auto writer = m_sandbox->writer();
        const int first = writer->addProduct({QStringLiteral("A"), 0, 0, {QStringLiteral("A")}, {}});
        const int second = writer->addProduct({QStringLiteral("B"), 0, 0, {QStringLiteral("B")}, {}});
        // Keys come from a generator and follow each other without a gap as long as nobody else
        // draws from it, as is the case in this fresh catalogue.
        QCOMPARE(second, first + 1);
        // No group 7 has been added, and the link is accepted all the same. It goes to the second
        // product, the one added last.
        writer->linkToGroup(7);
        DataModule &dm = writer->dataModule();
        Dataset *links = dm.productGroups();
        links->setParamInt(QStringLiteral("Prm_Pruduct_ID"), second);
        links->open();
        QCOMPARE(links->recordCount(), 1);
        QCOMPARE(links->fieldAsInt(QStringLiteral("GROUPS_ID")), 7);

        // Products are in the order they were added, so record 1 is A.
        dm.products()->setRecNo(1);
        dm.products()->modifyCurrent({{QStringLiteral("PRODUCT_NAME_02"), QStringLiteral("A two")}});
        // Reopening reads the row from the database again, so the next check does not merely see
        // the copy the dataset changed. It also returns to record 1, which makes A the one deleted
        // below.
        dm.products()->reopen();
        QCOMPARE(dm.products()->fieldAsString(QStringLiteral("PRODUCT_NAME_02")), QStringLiteral("A two"));
        dm.products()->deleteCurrent();
        dm.products()->reopen();
        QCOMPARE(dm.products()->recordCount(), 1);
        QCOMPARE(dm.products()->fieldAsString(QStringLiteral("PRODUCT_CODE")), QStringLiteral("B"));
    }

    void browserCannotWrite()
    {
        openBrowser();
        // The dataset itself can be written, so this failure has to come from the read-only
        // transaction. The case of the message is ignored because the wording is the database's.
        const QString message = messageOf([&] {
            m_dm->groups()->insertRecord({{QStringLiteral("GROUP_CODE"), QStringLiteral("X")}});
        });
        QVERIFY2(message.contains(QStringLiteral("read-only"), Qt::CaseInsensitive), qPrintable(message));
    }

    void parametersAreNeverSqlText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one") << "select * from X where A = :Prm_A" << "select * from X where A = ?"
                             << QStringList{"Prm_A"};
        // Each question mark needs a value of its own, so a name used twice is listed twice. The
        // list runs in step with the marks and is not a set of distinct names.
        QTest::newRow("repeated") << "where A = :P and B = :P" << "where A = ? and B = ?" << QStringList{"P", "P"};
        // A colon inside a quoted string is text and must stay. The real parameter after the
        // closing quote shows that the scan notices where the string ends.
        QTest::newRow("quoted colon") << "select ':no' from X where A=:yes" << "select ':no' from X where A=?"
                                      << QStringList{"yes"};
        QTest::newRow("no name") << "select 1 from X" << "select 1 from X" << QStringList{};
    }

    void parametersAreNeverSqlText()
    {
        QFETCH(QString, sql);
        QFETCH(QString, positional);
        QFETCH(QStringList, names);
        const PositionalSql result = toPositional(sql);
        QCOMPARE(result.text, positional);
        QCOMPARE(result.parameterNames, names);
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing file") << "missing" << "No such file or directory";
        QTest::newRow("not a database") << "garbage" << "not a valid database";
        QTest::newRow("missing client library") << "nolibrary"
                                                << "Firebird client library libfbclient-missing.so.2 not found in "
                                                   "the path. Please install Firebird to use this functionality";
    }

    void connectionFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QString name = m_sandbox->databasePath();
        if (kind == QLatin1String("missing"))
            name = m_sandbox->path(QStringLiteral("NOWHERE.GDB"));
        if (kind == QLatin1String("garbage")) {
            name = m_sandbox->path(QStringLiteral("NOTADB.GDB"));
            // The file exists and can be read but has no valid database header, so the engine gets
            // past opening it and must refuse its content.
            m_sandbox->writeFile(QStringLiteral("NOTADB.GDB"), QByteArray(64 * 1024, 'x'));
        }
        // The guard is created only for the row that needs it and lives to the end of the test, so
        // the changed library name is in place before the connection is made and does not reach
        // later tests.
        std::optional<LibraryNameGuard> library;
        if (kind == QLatin1String("nolibrary"))
            library.emplace(QStringLiteral("libfbclient-missing.so.2"));
        const QString message = messageOf([&] {
            DataModule dm;
            dm.connectDatabase(name, QStringLiteral("SYSDBA"), QString());
        });
        QVERIFY2(message.contains(expected, Qt::CaseInsensitive), qPrintable(message));
    }

    // The window never waits for an attach: the link attaches on a worker,
    // takes over an attempt made at program start when it names the same
    // catalogue, and drops one made for anything else.
    void linkAttachesInTheBackground_data()
    {
        QTest::addColumn<QString>("early");
        QTest::newRow("no early attempt") << "none";
        QTest::newRow("early attempt for the same catalogue") << "same";
        QTest::newRow("early attempt for other parameters") << "other";
    }

    void linkAttachesInTheBackground()
    {
        QFETCH(QString, early);
        const QStringList params = DataModule::connectionParams(QStringLiteral("SYSDBA"), QString());
        // A null attempt means that nothing was begun early, and the link then has to start its
        // own.
        AttachAttempt *attempt = nullptr;
        if (early == QLatin1String("same"))
            attempt = new AttachAttempt(m_sandbox->databasePath(), params);
        if (early == QLatin1String("other"))
            attempt = new AttachAttempt(m_sandbox->databasePath(),
                                        DataModule::connectionParams(QStringLiteral("KIOSK"), QString()));
        m_dm = std::make_unique<DataModule>();
        // The link works on the module's database, so it must go first. As a local variable it
        // does, since cleanup releases the module only after the test function has returned.
        CatalogueLink link(m_dm->database());
        // The spies are connected before start, so no signal can be missed however quickly the
        // attach ends.
        QSignalSpy attached(&link, &CatalogueLink::attached);
        QSignalSpy unavailable(&link, &CatalogueLink::unavailable);
        link.start(m_sandbox->databasePath(), params, attempt);
        // Even when an early attempt has already finished, start must return without being
        // connected. The result is taken over later, once the event loop runs inside the QTRY
        // below.
        QVERIFY(!m_dm->database()->connected());
        QTRY_COMPARE(attached.size(), 1);
        QVERIFY(m_dm->database()->connected());
        QCOMPARE(unavailable.size(), 0);
        // A real read shows that an attachment made on a worker can be used from this thread. The
        // catalogue holds no languages, so 0 is the right count.
        m_dm->languages()->open();
        QCOMPARE(m_dm->languages()->recordCount(), 0);
    }

    // A file is the embedded engine's alone: left to the client's list of
    // providers, a file the engine cannot open (missing, locked) was asked
    // of whatever server listens on port 3050, a test server of this
    // machine's in the full check, which took eight seconds to refuse it.
    void attachGoesOnlyWhereTheNameSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("providers");
        QTest::newRow("absolute file") << "/var/lib/vitrana/catalogue/VITRANA.GDB" << "Engine12";
        QTest::newRow("relative file") << "VITRANA.GDB" << "Engine12";
        // One letter before the colon is a drive and not a host, so this counts as a local file.
        // The rows with a longer name or an address before the colon count as remote.
        QTest::newRow("drive letter") << "C:\\Vitrana\\VITRANA.GDB" << "Engine12";
        QTest::newRow("host") << "catalogue.local:/srv/VITRANA.GDB" << "Remote";
        QTest::newRow("host and port") << "10.0.0.5/3051:/srv/VITRANA.GDB" << "Remote";
        QTest::newRow("inet") << "inet://catalogue.local//srv/VITRANA.GDB" << "Remote";
    }

    void attachGoesOnlyWhereTheNameSays()
    {
        QFETCH(QString, name);
        QFETCH(QString, providers);
        // Nothing is attached in this test. It builds the parameter block and reads it back, so
        // the hosts named in the rows need not exist.
        const std::vector<unsigned char> dpb =
            attachParameters(name, DataModule::connectionParams(QStringLiteral("SYSDBA"), QString()), false);
        QString config;
        fbErrors([&] {
            FbStatus status;
            // The client library's own builder reads the block, which checks its encoding as well
            // as its content. If the setting is missing, config stays empty and the comparison
            // fails.
            Firebird::IXpbBuilder *read = FbClient::util()->getXpbBuilder(
                &status, Firebird::IXpbBuilder::DPB, dpb.data(), unsigned(dpb.size()));
            if (read->findFirst(&status, isc_dpb_config))
                config = QString::fromUtf8(read->getString(&status));
            read->dispose();
        });
        QCOMPARE(config, QStringLiteral("Providers = ") + providers);
    }

    // A catalogue that is not there at start is announced once, with the
    // database's own words, and taken as soon as it appears.
    void linkKeepsTryingUntilTheCatalogueAppears()
    {
        const QString later = m_sandbox->path(QStringLiteral("LATER.GDB"));
        m_dm = std::make_unique<DataModule>();
        CatalogueLink link(m_dm->database());
        // Shortens the waits so the test does not take as long as a real outage: the first pause
        // of 1000 ms becomes 50 ms and the longest, 30000 ms, becomes 1500 ms.
        link.setPauseScale(0.05);
        QSignalSpy attached(&link, &CatalogueLink::attached);
        QSignalSpy unavailable(&link, &CatalogueLink::unavailable);
        link.start(later, DataModule::connectionParams(QStringLiteral("SYSDBA"), QString()));
        QTRY_COMPARE(unavailable.size(), 1);
        QVERIFY2(unavailable.first().at(0).toString().contains(QStringLiteral("No such file or directory")),
                 qPrintable(unavailable.first().at(0).toString()));
        // The second argument tells a catalogue that was never reached, false, from a connection
        // that was lost, true as in lostConnectionComesBackByItself.
        QCOMPARE(unavailable.first().at(1).toBool(), false);
        QVERIFY(link.waitingToRetry());
        // A few more attempts fail without a word.
        QTest::qWait(300);
        QCOMPARE(unavailable.size(), 1);
        QVERIFY(QFile::copy(m_sandbox->databasePath(), later));
        // The pauses have been growing while the file was missing, so the next attempt may be some
        // way off and the limit is longer than the default.
        QTRY_COMPARE_WITH_TIMEOUT(attached.size(), 1, 10000);
        QCOMPARE(unavailable.size(), 1);
        QVERIFY(m_dm->database()->connected());
    }

    void retryPausesGrowToALimit()
    {
        // The pause doubles with each failed attempt, starting at one second. The fourth gives 8
        // s, and the sixth would give 32 s but is held at 30 s. Attempt 1000 shows that the
        // doubling does not overflow on a kiosk left waiting for days.
        QCOMPARE(CatalogueLink::retryPause(1), std::chrono::milliseconds(1000));
        QCOMPARE(CatalogueLink::retryPause(2), std::chrono::milliseconds(2000));
        QCOMPARE(CatalogueLink::retryPause(4), std::chrono::milliseconds(8000));
        QCOMPARE(CatalogueLink::retryPause(6), std::chrono::milliseconds(30000));
        QCOMPARE(CatalogueLink::retryPause(1000), std::chrono::milliseconds(30000));
    }

    // An attachment ended from outside is a lost connection: the failing
    // read says so, the database stops calling itself connected, the link
    // announces it once and attaches again by itself.
    void lostConnectionComesBackByItself()
    {
        // The failed read's box is not what this test looks at.
        const ErrorBox quiet([](ErrorBox::Kind, const QString &, const QString &) {});
        m_dm = std::make_unique<DataModule>(Transaction::Mode::ReadOnly, quiet);
        CatalogueLink link(m_dm->database());
        link.setPauseScale(0.05);
        QSignalSpy attached(&link, &CatalogueLink::attached);
        QSignalSpy unavailable(&link, &CatalogueLink::unavailable);
        link.start(m_sandbox->databasePath(), DataModule::connectionParams(QStringLiteral("SYSDBA"), QString()));
        QTRY_COMPARE(attached.size(), 1);
        m_dm->languages()->open();

        // Ends the module's attachment from outside, and the module is not told. It finds out only
        // at its next use of the database, the reopen below.
        endOtherAttachments(m_sandbox->databasePath());
        // Stays false both when nothing is raised and when the error is of another kind, so one
        // check covers both.
        bool raisedAsLost = false;
        try {
            m_dm->languages()->reopen();
        } catch (const Error &error) {
            raisedAsLost = error.connectionLost();
        }
        QVERIFY(raisedAsLost);
        // This is checked before the event loop has run again, so the link has had no chance to
        // attach anew and hide the loss.
        QVERIFY(!m_dm->database()->connected());
        QTRY_COMPARE(unavailable.size(), 1);
        QCOMPARE(unavailable.first().at(1).toBool(), true);
        // The spy counts from the beginning: one attach at the start and one after the loss.
        QTRY_COMPARE(attached.size(), 2);
        QCOMPARE(unavailable.size(), 1);
        // The same dataset object works again after the new attach. Its rows are not brought back
        // for it; it has to be reopened.
        m_dm->languages()->reopen();
        QCOMPARE(m_dm->languages()->recordCount(), 0);
    }

    // On a dead connection a commit cannot end anything; it drops its
    // handle, so leaving goes on.
    void commitOnALostConnectionDropsItsHandle()
    {
        openBrowser();
        m_dm->languages()->open();
        QVERIFY(m_dm->transaction()->active());
        endOtherAttachments(m_sandbox->databasePath());
        const QString message = messageOf([&] { m_dm->transaction()->commit(); });
        // The failed commit still raises an error, so the caller learns of it. What must not
        // remain is the handle, because a transaction that still counted as active would stand in
        // the way of the disconnect below.
        QVERIFY(!message.isEmpty());
        QVERIFY(!m_dm->transaction()->active());
        m_dm->database()->disconnect();
        QVERIFY(!m_dm->database()->connected());
    }

    void connectionLossIsReadFromTheStatus_data()
    {
        // A status vector is a run of items, each a tag followed by its value, closed by
        // isc_arg_end. The zeros in these rows hold the place of string pointers, which the test
        // fills in.
        QTest::addColumn<QList<qint64>>("vector");
        QTest::addColumn<bool>("lost");
        QTest::newRow("network error with a read error")
            << QList<qint64>{isc_arg_gds, isc_network_error, isc_arg_string, 0, isc_arg_gds, isc_net_read_err, isc_arg_end}
            << true;
        QTest::newRow("attachment shut down") << QList<qint64>{isc_arg_gds, isc_att_shutdown, isc_arg_end} << true;
        // A counted string takes three slots, its tag, length and pointer. Read in steps of two,
        // the error code after it would be taken for a tag and the loss would go unnoticed.
        QTest::newRow("connection lost after a counted string")
            << QList<qint64>{isc_arg_cstring, 3, 0, isc_arg_gds, isc_lost_db_connection, isc_arg_end} << true;
        // Only a value that follows isc_arg_gds is an error code. The same number after
        // isc_arg_number is just data, so searching the vector for the code would give a false
        // alarm.
        QTest::newRow("a number that happens to equal a code")
            << QList<qint64>{isc_arg_gds, isc_io_error, isc_arg_number, isc_network_error, isc_arg_end} << false;
        QTest::newRow("missing file") << QList<qint64>{isc_arg_gds, isc_io_error, isc_arg_end} << false;
        QTest::newRow("empty") << QList<qint64>{isc_arg_end} << false;
    }

    void connectionLossIsReadFromTheStatus()
    {
        QFETCH(QList<qint64>, vector);
        QFETCH(bool, lost);
        // The text is static so the pointers placed in the vector stay valid for as long as it is
        // read.
        static const char text[] = "x";
        std::vector<intptr_t> items;
        for (qint64 item : vector)
            items.push_back(intptr_t(item));
        // String items carry pointers.
        for (size_t i = 0; i + 1 < items.size(); i += items[i] == isc_arg_cstring ? 3 : 2) {
            // The loop takes three slots for a counted string and two for any other item, so it
            // only looks at tags. The closing isc_arg_end is the last slot and has no value, which
            // is why the loop stops one short of the size.
            if (items[i] == isc_arg_string)
                items[i + 1] = reinterpret_cast<intptr_t>(text);
            if (items[i] == isc_arg_cstring)
                items[i + 2] = reinterpret_cast<intptr_t>(text);
        }
        QCOMPARE(FbClient::meansConnectionLost(items.data()), lost);
    }

    void databaseHeldByAnotherProcess_data()
    {
        QTest::addColumn<bool>("ownLockFolder");
        QTest::newRow("one lock folder") << false;
        // As a kiosk and a catalogue tool run by another user would: the
        // engine's lock files cannot tell them apart, the file lock must.
        QTest::newRow("each its own lock folder") << true;
    }

    void databaseHeldByAnotherProcess()
    {
        QFETCH(bool, ownLockFolder);
        QProcess holder;
        QTemporaryDir lockFolder;
        QVERIFY(lockFolder.isValid());
        if (ownLockFolder) {
            // Only the child gets the changed environment. It starts from the system's own, since
            // a new process needs the rest of it too.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder.path());
            holder.setProcessEnvironment(environment);
        }
        // Starts this same program again. main sees the argument and calls holdDatabase in place
        // of the tests.
        holder.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kHoldArgument), m_sandbox->databasePath()});
        QVERIFY(holder.waitForStarted());
        // The child has to load and start the engine before it can answer, hence the long limit.
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("attached"));
        if (ownLockFolder)
            QVERIFY2(!QDir(lockFolder.path()).isEmpty(), "the holder's engine did not use its own lock folder");
        // The message is only kept at this point and judged after the child has ended. A failing
        // check returns from the function at once and would leave the child to be stopped by
        // force.
        const QString message = messageOf([&] {
            DataModule dm;
            dm.connectDatabase(m_sandbox->databasePath(), QStringLiteral("SYSDBA"), QString());
        });
        holder.write("done\n");
        // Closing the pipe makes sure the child's wait for a line ends, even if the line itself
        // did not arrive.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QVERIFY2(!message.isEmpty(), "a second engine opened a database another process holds");
        // Depending on which lock stops the attach, the message speaks of a lock or of a file in
        // use, so either word is accepted.
        QVERIFY2(message.contains(QStringLiteral("lock"), Qt::CaseInsensitive)
                     || message.contains(QStringLiteral("use"), Qt::CaseInsensitive),
                 qPrintable(message));
    }
};

int main(int argc, char *argv[])
{
    // The role is decided before any test code runs, so the child neither runs the tests nor
    // prints anything ahead of the line its parent waits for. Three arguments are the program, the
    // switch and the database path.
    if (argc == 3 && qstrcmp(argv[1], kHoldArgument) == 0) {
        QCoreApplication app(argc, argv);
        return holdDatabase(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    return vitrana::test::runTests<DataTest>(argc, argv);
}

#include "test_data.moc"
