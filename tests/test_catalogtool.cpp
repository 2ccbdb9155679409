// The catalogue tool as a site runs it: the real executable makes a demo
// catalogue and an empty one, and the results are read back through the
// data module and the database's own system tables.

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "data/CatalogueWriter.h"
#include "data/DataModule.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "TestSupport.h"

using vitrana::Dataset;
using vitrana::DataModule;

namespace {

// Passed to the tool and expected back in the counts. initTestCase() also looks for the text "8
// products", so a new number has to be changed there too.
constexpr int kDemoProducts = 8;
// Languages that the demo fills. The tables have columns for ten, so the loops over contents stop
// here while the loops over columns go to 10.
constexpr int kLanguages = 6;

// What one run of the tool left behind, with its normal output and its error output kept apart,
// since the tests check in which of the two a message appears.
struct ToolRun
{
    // Stays -1 when the tool did not finish or crashed, so it can be mistaken neither for success
    // nor for the tool's own refusal code 1.
    int exitCode = -1;
    QString output;
    QString errors;
};

// Starts the tool, waits for its end and only then reads its output. It does not fail the test
// itself: callers check exitCode and show errors.
ToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    // The path comes from the build as a string literal. The arguments go as a list, so blanks in
    // a temporary path need no quoting.
    process.start(QStringLiteral(VITRANA_CATALOG_TOOL), arguments);
    ToolRun run;
    // Ten minutes in milliseconds. The wait also returns false when the program could not be
    // started, so the same text reports that case.
    if (!process.waitForFinished(10 * 60 * 1000)) {
        process.kill();
        // kill() only asks for the end. Waiting again lets the process be gone before the QProcess
        // object is destroyed.
        process.waitForFinished();
        run.errors = QStringLiteral("the tool did not finish");
        return run;
    }
    // After a crash exitCode() has no meaning and might even be 0, so the exit status is asked
    // first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Rows of a query, each row's fields joined by '|' with blank padding of
// system-table names trimmed.
QStringList queryRows(DataModule &dm, const QString &sql)
{
    // Uses the data module's own connection and transaction, so the checks see the catalogue the
    // way the program does.
    Dataset query(QStringLiteral("query"), dm.database(), dm.transaction(), sql);
    query.open();
    // Brings in all rows first, since the loop below goes by recordCount() and reads by row number
    // without moving the cursor.
    query.fetchAll();
    QStringList rows;
    const int columns = query.columnCount();
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList fields;
        // A null becomes an empty text and keeps its place between the bars. A value with a bar in
        // it would shift the later fields, so the queries here select only names and numbers.
        for (int column = 0; column < columns; ++column)
            fields << query.value(row, column).toString().trimmed();
        rows << fields.join(QLatin1Char('|'));
    }
    query.close();
    return rows;
}

// A column as "NAME TYPE[(width)][ NOT NULL]", from Firebird's field type codes.
const char *typeName(int type)
{
    // Covers the types the catalogue uses. Another code gives OTHER, which matches no expected
    // column and so fails the comparison instead of passing unnoticed.
    switch (type) {
    case 7: return "SMALLINT";
    case 8: return "INTEGER";
    case 14: return "CHAR";
    case 37: return "VARCHAR";
    case 261: return "BLOB";
    default: return "OTHER";
    }
}

QStringList columnsOf(DataModule &dm, const QString &table)
{
    // The name goes into the query as it is, in capitals, because Firebird stores unquoted names
    // that way. An unknown table gives no rows and so an empty list. The order by position makes
    // the column order part of the result.
    const QStringList rows = queryRows(
        dm, QStringLiteral("select rf.rdb$field_name, f.rdb$field_type, f.rdb$character_length, "
                           "coalesce(rf.rdb$null_flag, 0), f.rdb$field_sub_type "
                           "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where rf.rdb$relation_name = '%1' order by rf.rdb$field_position")
                .arg(table));
    QStringList columns;
    for (const QString &row : rows) {
        // Five fields in the order of the select: name, type, length in characters, not-null flag,
        // subtype.
        const QStringList f = row.split(QLatin1Char('|'));
        QString column = f.at(0) + QLatin1Char(' ') + QLatin1String(typeName(f.at(1).toInt()));
        // Only the two text types carry a width. A row starting LANGUAGE|37|20|1 becomes LANGUAGE
        // VARCHAR(20) NOT NULL. The width is in characters: the length in bytes would be larger in
        // a UTF8 database.
        if (f.at(1).toInt() == 14 || f.at(1).toInt() == 37)
            column += QStringLiteral("(%1)").arg(f.at(2));
        // The subtype tells text from binary blobs, which share type 261, so it has to be part of
        // the description.
        if (f.at(1).toInt() == 261)
            column += QStringLiteral(" SUB_TYPE %1").arg(f.at(4));
        // The flag is null for a column that may be empty, which the query turns into 0.
        if (f.at(3).toInt() == 1)
            column += QStringLiteral(" NOT NULL");
        columns << column;
    }
    return columns;
}

// The run of columns that repeats for each language, in slot order: the prefix, the slot's suffix
// and the same type each time.
QStringList languageColumns(const QString &prefix, const QString &type)
{
    QStringList columns;
    for (int slot = 1; slot <= 10; ++slot)
        columns << prefix + vitrana::catalogue::languageSuffix(slot) + QLatin1Char(' ') + type;
    return columns;
}

} // namespace

// One demo catalogue is made in initTestCase() and read by most of the tests, so the tests must
// leave it unchanged. Each test that needs data opens its own connection through connect() and
// keeps it in m_dm, which cleanup() drops. Tests of the create command work in temporary folders
// of their own.
class CatalogToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void helpAndVersion();
    void tablesHaveTheirColumns_data();
    void tablesHaveTheirColumns();
    void generatorsIndexesCharsetDialect();
    void sixLanguagesInOrderWithFolders();
    void productsHaveDocumentsAndPictures();
    void productsAreLinkedManyToMany();
    void oneSectorHasNoProducts();
    void folderHasFallbackPictureAndSettings();
    void createMakesAnEmptyCatalogue();
    void createRefusesAnExistingFile();
    void demoRefusesAFolderWithACatalogue();

private:
    // Hides QObject::connect within this class: a signal connection made here would need the
    // QObject:: prefix.
    std::unique_ptr<DataModule> connect(const QString &database);
    QString demoDatabase() const { return demoFolder() + QStringLiteral("/VITRANA.GDB"); }
    // One level below the temporary folder, because the tool is meant to make the folder itself.
    QString demoFolder() const { return m_demo.path() + QStringLiteral("/shop"); }

    // Removes the folder with the demo catalogue when the test object goes. It stands before m_dm,
    // so a connection left open is destroyed before its file is removed.
    QTemporaryDir m_demo;
    std::unique_ptr<DataModule> m_dm;
    // Set only by the tests that resolve picture folders. Being optional, it can be started in the
    // middle of a test and ended in cleanup().
    std::optional<vitrana::test::ProgramFolderGuard> m_folder;
};

void CatalogToolTest::initTestCase()
{
    // Without a valid temporary folder its path would be empty, and the demo would be aimed at
    // /shop.
    QVERIFY(m_demo.isValid());
    // A folder that does not exist yet: the tool makes it.
    const ToolRun run = runTool({QStringLiteral("demo"), demoFolder(), QStringLiteral("--products"),
                                 QString::number(kDemoProducts)});
    // A failure here makes QtTest skip all the tests that follow, which would have no catalogue to
    // read.
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(run.output.contains(QStringLiteral("8 products")), qPrintable(run.output));
}

void CatalogToolTest::cleanup()
{
    // Closes the connection of the test just run, after a failure too, so that none stays open
    // while the tool works on the same file.
    m_dm.reset();
    m_folder.reset();
}

// Gives the connection to the caller. The tests put it in m_dm and not in a local variable, so
// cleanup() can end it.
std::unique_ptr<DataModule> CatalogToolTest::connect(const QString &database)
{
    auto dm = std::make_unique<DataModule>();
    dm->connectDatabase(database, QStringLiteral("SYSDBA"), QString());
    return dm;
}

void CatalogToolTest::helpAndVersion()
{
    // Besides the normal end, the text must name a command and an option, so an empty help page
    // would not pass.
    const ToolRun help = runTool({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.output.contains(QStringLiteral("create FILE")));
    QVERIFY(help.output.contains(QStringLiteral("--products")));

    const ToolRun version = runTool({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QVERIFY2(version.output.contains(QStringLiteral("1.0.0.0")), qPrintable(version.output));

    const ToolRun unknown = runTool({QStringLiteral("erase"), demoFolder()});
    // Any code but 0 will do here, while the refusals further down must give exactly 1.
    QVERIFY(unknown.exitCode != 0);
    // Looked for in the error output, not in the normal one, so a script that keeps only the
    // results does not lose it.
    QVERIFY(unknown.errors.contains(QStringLiteral("unknown command")));
}

// Each row lists a whole table in the form that columnsOf() builds and in the order of its
// columns. A change to a table needs the same change here.
void CatalogToolTest::tablesHaveTheirColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");

    QTest::newRow("LANGUAGE") << QStringLiteral("LANGUAGE")
                              << QStringList{QStringLiteral("LANG_ID INTEGER NOT NULL"),
                                             QStringLiteral("LANGUAGE VARCHAR(20) NOT NULL"),
                                             QStringLiteral("FLAG_PICTURE BLOB SUB_TYPE 1"),
                                             QStringLiteral("PICTURE_FOLDER VARCHAR(100)"),
                                             QStringLiteral("FLAG_PICTURE_NAME VARCHAR(100)"),
                                             QStringLiteral("LAN_SECTOR VARCHAR(50)"),
                                             QStringLiteral("LAN_GROUP VARCHAR(50)"),
                                             QStringLiteral("LAN_PRODUCT VARCHAR(50)"),
                                             QStringLiteral("LAN_PRODUCT_SEARCH VARCHAR(20)"),
                                             QStringLiteral("LAN_HOME_PAGE VARCHAR(20)"),
                                             QStringLiteral("LAN_BACK VARCHAR(20)"),
                                             QStringLiteral("LAN_SAVE VARCHAR(20)"),
                                             QStringLiteral("LAN_VIEW VARCHAR(20)"),
                                             QStringLiteral("LAN_PRINT CHAR(20)")};
    // The fixed columns first, then the ten names: SECTOR_NAME_01 to SECTOR_NAME_10, all of the
    // same type.
    QTest::newRow("SECTORS") << QStringLiteral("SECTORS")
                             << (QStringList{QStringLiteral("SECTOR_ID INTEGER NOT NULL"),
                                             QStringLiteral("LISAN_ID SMALLINT"),
                                             QStringLiteral("SECTOR_KODU VARCHAR(30)")}
                                 + languageColumns(QStringLiteral("SECTOR_NAME_"), QStringLiteral("VARCHAR(40)")));
    QTest::newRow("GROUPS") << QStringLiteral("GROUPS")
                            << (QStringList{QStringLiteral("GROUP_ID INTEGER NOT NULL"),
                                            QStringLiteral("GROUP_CODE VARCHAR(30)")}
                                + languageColumns(QStringLiteral("GROUP_NAME_"), QStringLiteral("VARCHAR(50)")));
    // Built by hand, because here two columns alternate for each language: name 01, picture 01,
    // name 02, picture 02. languageColumns() would put all the names before all the pictures.
    QStringList data{QStringLiteral("PRODUCT_ID INTEGER NOT NULL"), QStringLiteral("SECTOR_ID SMALLINT"),
                     QStringLiteral("GROUP_ID SMALLINT"), QStringLiteral("PRODUCT_CODE VARCHAR(30)")};
    for (int slot = 1; slot <= 10; ++slot) {
        data << QStringLiteral("PRODUCT_NAME_%1 VARCHAR(100)").arg(vitrana::catalogue::languageSuffix(slot))
             << QStringLiteral("PRODUCT_PICTURE_%1 VARCHAR(100)").arg(vitrana::catalogue::languageSuffix(slot));
    }
    QTest::newRow("DATA") << QStringLiteral("DATA") << data;
    // Here both sides of the link must be filled. In PRGROUPS below, the two matching columns may
    // be null.
    QTest::newRow("PRSECTORS") << QStringLiteral("PRSECTORS")
                               << QStringList{QStringLiteral("PRSECTORS_ID INTEGER NOT NULL"),
                                              QStringLiteral("PRODUCT_ID INTEGER NOT NULL"),
                                              QStringLiteral("SECTORS_ID INTEGER NOT NULL")};
    QTest::newRow("PRGROUPS") << QStringLiteral("PRGROUPS")
                              << QStringList{QStringLiteral("PRGROUPS_ID INTEGER NOT NULL"),
                                             QStringLiteral("PRODUCT_ID INTEGER"),
                                             QStringLiteral("GROUPS_ID INTEGER")};
}

void CatalogToolTest::tablesHaveTheirColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    m_dm = connect(demoDatabase());
    // Compares the full lists, so a column that is lacking, added, moved or of another width fails
    // alike.
    QCOMPARE(columnsOf(*m_dm, table), columns);
}

void CatalogToolTest::generatorsIndexesCharsetDialect()
{
    m_dm = connect(demoDatabase());
    // Firebird keeps generators of its own in the same table. The flag is 0 or null for those made
    // by a user, and coalesce treats both alike.
    QStringList generators = queryRows(
        *m_dm, QStringLiteral("select rdb$generator_name from rdb$generators where coalesce(rdb$system_flag, 0) = 0"));
    // The query asks for no order, so the names are sorted to match the list below.
    generators.sort();
    QCOMPARE(generators, (QStringList{QStringLiteral("GEN_DATA_ID"), QStringLiteral("GEN_GROUPS_ID"),
                                      QStringLiteral("GEN_LANGUAGE_ID"), QStringLiteral("GEN_PRGROUPS_ID"),
                                      QStringLiteral("GEN_PRSECTORS_ID"), QStringLiteral("GEN_SECTORS_ID")}));

    // The first column of each index: the product lists select by category
    // and join by product.
    const QStringList indexed = queryRows(
        *m_dm, QStringLiteral("select trim(i.rdb$relation_name) || '.' || trim(s.rdb$field_name) "
                              "from rdb$indices i join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                              "where s.rdb$field_position = 0"));
    // Only these four are required. Other indexes, such as those behind primary keys, are in the
    // result too and do no harm.
    for (const char *column : {"PRGROUPS.GROUPS_ID", "PRGROUPS.PRODUCT_ID", "PRSECTORS.SECTORS_ID",
                               "PRSECTORS.PRODUCT_ID"})
        QVERIFY2(indexed.contains(QLatin1String(column)), column);

    // The default character set of the database, which the columns take when they name none. The
    // Turkish and Spanish texts need it.
    QCOMPARE(queryRows(*m_dm, QStringLiteral("select rdb$character_set_name from rdb$database")),
             QStringList{QStringLiteral("UTF8")});
    // In dialect 3, double quotes mark names and not texts, so statements written for dialect 1
    // could read differently.
    QCOMPARE(queryRows(*m_dm, QStringLiteral("select mon$sql_dialect from mon$database")),
             QStringList{QStringLiteral("3")});
}

void CatalogToolTest::sixLanguagesInOrderWithFolders()
{
    m_dm = connect(demoDatabase());
    // Points the program folder at the demo, so that filePath() below resolves the stored relative
    // names there and not beside the test program.
    m_folder.emplace(demoFolder());
    Dataset *languages = m_dm->languages();
    languages->open();
    QStringList names, folders, prints;
    // Opening leaves the cursor on the first record, so the loop sees each language once, in the
    // order that gives the slots.
    for (; !languages->eof(); languages->next()) {
        names << languages->fieldAsString(QStringLiteral("LANGUAGE"));
        folders << languages->fieldAsString(QStringLiteral("PICTURE_FOLDER"));
        // LAN_PRINT is a CHAR(20) and comes back filled up with blanks, unlike the VARCHAR columns
        // beside it.
        prints << languages->fieldAsString(QStringLiteral("LAN_PRINT")).trimmed();
        // The column name is the failure message, so it is clear which caption is empty.
        for (const char *caption : {"LAN_SECTOR", "LAN_GROUP", "LAN_PRODUCT", "LAN_PRODUCT_SEARCH", "LAN_HOME_PAGE",
                                    "LAN_BACK", "LAN_SAVE", "LAN_VIEW", "LAN_PRINT"})
            QVERIFY2(!languages->fieldAsString(QLatin1String(caption)).trimmed().isEmpty(), caption);
    }
    // The order matters, not just the set: the third language here is the one whose names stand in
    // the columns ending in 03.
    QCOMPARE(names, (QStringList{QStringLiteral("Türkçe"), QStringLiteral("English"), QStringLiteral("Français"),
                                 QStringLiteral("Español"), QStringLiteral("Deutsch"), QStringLiteral("Italiano")}));
    // Stored with a backslash, whatever the platform. The check at the end shows that filePath()
    // still finds the folder.
    QCOMPARE(folders, (QStringList{QStringLiteral("Pictures\\TR"), QStringLiteral("Pictures\\EN"),
                                   QStringLiteral("Pictures\\FR"), QStringLiteral("Pictures\\ES"),
                                   QStringLiteral("Pictures\\DE"), QStringLiteral("Pictures\\IT")}));
    QCOMPARE(prints, (QStringList{QStringLiteral("Yazdır"), QStringLiteral("Print"), QStringLiteral("Imprimer"),
                                  QStringLiteral("Imprimir"), QStringLiteral("Drucken"), QStringLiteral("Stampa")}));
    for (const QString &folder : folders)
        QVERIFY2(QFileInfo(vitrana::ProgramFolder::filePath(folder)).isDir(), qPrintable(folder));
}

void CatalogToolTest::productsHaveDocumentsAndPictures()
{
    m_dm = connect(demoDatabase());
    m_folder.emplace(demoFolder());
    m_dm->languages()->open();
    // Kept in the order of the languages, so the folder of a slot is at slot - 1.
    QStringList folders;
    for (; !m_dm->languages()->eof(); m_dm->languages()->next())
        folders << vitrana::ProgramFolder::filePath(m_dm->languages()->fieldAsString(QStringLiteral("PICTURE_FOLDER")));

    Dataset *products = m_dm->products();
    products->open();
    QCOMPARE(products->recordCount(), kDemoProducts);
    // These count the special cases over all products and languages. They are judged after the
    // loop, since a single product need not show any of them.
    int documents = 0, emptyNames = 0, emptyDocuments = 0, onlyFirstPicture = 0;
    for (; !products->eof(); products->next()) {
        for (int slot = 1; slot <= kLanguages; ++slot) {
            const QString suffix = vitrana::catalogue::languageSuffix(slot);
            const QString name = products->fieldAsString(QStringLiteral("PRODUCT_NAME_") + suffix);
            const QString document = products->fieldAsString(QStringLiteral("PRODUCT_PICTURE_") + suffix);
            // A bool added to an int: 1 for an empty name, otherwise 0.
            emptyNames += name.isEmpty();
            // An empty document name is allowed and has no files to look for, so it is counted and
            // the file checks are skipped.
            if (document.isEmpty()) {
                ++emptyDocuments;
                continue;
            }
            QCOMPARE(document, products->fieldAsString(QStringLiteral("PRODUCT_CODE")) + QStringLiteral(".pdf"));
            const QString folder = folders.at(slot - 1) + QLatin1Char('/');
            // Takes off only the last ending, so a product code with a dot in it would stay whole.
            const QString base = folder + QFileInfo(document).completeBaseName();
            QVERIFY2(QFileInfo::exists(folder + document), qPrintable(folder + document));
            // The pictures stand beside the document and add a four-digit number to its base name:
            // CODE.pdf goes with CODE0001.jpg.
            QImageReader first(base + QStringLiteral("0001.jpg"));
            QCOMPARE(first.format(), QByteArray("jpeg"));
            // The reader takes the size from the file's header, so the picture is not decoded in
            // full for each product.
            QCOMPARE(first.size(), QSize(1240, 1754));
            // The second picture is optional, but where it exists it must have the same size as
            // the first.
            if (QFileInfo::exists(base + QStringLiteral("0002.jpg")))
                QCOMPARE(QImageReader(base + QStringLiteral("0002.jpg")).size(), QSize(1240, 1754));
            else
                ++onlyFirstPicture;
            ++documents;
        }
    }
    // Every kind of product the browser must cope with is there.
    QVERIFY(documents > kDemoProducts * 5);
    QVERIFY(emptyNames >= 1);
    QVERIFY(emptyDocuments >= 1);
    QVERIFY(onlyFirstPicture >= 1);
}

void CatalogToolTest::productsAreLinkedManyToMany()
{
    m_dm = connect(demoDatabase());
    // Each row is product, links, different groups. Links and different groups are counted apart,
    // because the same pair may be stored twice.
    const QStringList groupLinks =
        queryRows(*m_dm, QStringLiteral("select product_id, count(*), count(distinct groups_id) from prgroups "
                                        "group by product_id"));
    const QStringList sectorLinks =
        queryRows(*m_dm, QStringLiteral("select product_id, count(*), count(distinct sectors_id) from prsectors "
                                        "group by product_id"));
    // A product without a link would have no row at all, so the number of rows shows that each one
    // is in at least one group.
    QCOMPARE(groupLinks.size(), kDemoProducts);
    QCOMPARE(sectorLinks.size(), kDemoProducts);
    bool twiceInOneGroup = false, inTwoGroups = false, inThreeSectors = false;
    for (const QString &row : groupLinks) {
        // section() counts the fields from 0, so 2 is the number of different groups and 1, below,
        // that of all links.
        const int distinct = row.section(QLatin1Char('|'), 2, 2).toInt();
        QVERIFY2(distinct >= 1 && distinct <= 2, qPrintable(row));
        // A row such as 7|2|1 has two links to one group. The flag stays set once a single product
        // shows the case.
        twiceInOneGroup |= row.section(QLatin1Char('|'), 1, 1).toInt() > distinct;
        inTwoGroups |= distinct == 2;
    }
    for (const QString &row : sectorLinks) {
        const int distinct = row.section(QLatin1Char('|'), 2, 2).toInt();
        QVERIFY2(distinct >= 1 && distinct <= 3, qPrintable(row));
        // For sectors no link may be doubled: both counts must agree for each product.
        QCOMPARE(row.section(QLatin1Char('|'), 1, 1).toInt(), distinct);
        inThreeSectors |= distinct == 3;
    }
    QVERIFY(twiceInOneGroup);
    QVERIFY(inTwoGroups);
    QVERIFY(inThreeSectors);
}

void CatalogToolTest::oneSectorHasNoProducts()
{
    m_dm = connect(demoDatabase());
    Dataset *sectors = m_dm->sectors();
    sectors->open();
    // The number of sectors, which only happens to equal kDemoProducts. It does not change with
    // the number of products.
    QCOMPARE(sectors->recordCount(), 8);
    int empty = 0;
    for (; !sectors->eof(); sectors->next()) {
        for (int slot = 1; slot <= kLanguages; ++slot)
            QVERIFY(!sectors->fieldAsString(QStringLiteral("SECTOR_NAME_") + vitrana::catalogue::languageSuffix(slot)).isEmpty());
        // The same dataset is used again for each sector. It has to be closed first, so that
        // opening it runs the query with the new parameter and does not keep the rows of the
        // sector before.
        Dataset *report = m_dm->sectorProducts();
        report->close();
        report->setParamInt(QStringLiteral("Prm_Sector_ID"), sectors->fieldAsInt(QStringLiteral("SECTOR_ID")));
        report->open();
        // Adds 1 for a sector whose product list has no rows.
        empty += report->recordCount() == 0;
    }
    // Exactly one: none would leave the empty page out of the demo, and more would mean that links
    // are lacking.
    QCOMPARE(empty, 1);
}

void CatalogToolTest::folderHasFallbackPictureAndSettings()
{
    QImageReader noImage(demoFolder() + QStringLiteral("/NoImage.jpg"));
    QCOMPARE(noImage.format(), QByteArray("jpeg"));
    // A file with the right ending but no readable picture would give an invalid size.
    QVERIFY(noImage.size().isValid());

    // Read with the program's own class, so the names of the keys are checked as the program will
    // look for them.
    const vitrana::Settings settings = vitrana::Settings::load(demoFolder() + QStringLiteral("/vitrana.ini"));
    QCOMPARE(settings.userName(), QStringLiteral("SYSDBA"));
    QCOMPARE(settings.webAddress(), QStringLiteral("www.korvel.com.tr"));
    // The file itself: ISC_PASSWORD in the environment (the full check sets
    // it for its server) would stand in for a missing one in the settings.
    QVERIFY(QSettings(demoFolder() + QStringLiteral("/vitrana.ini"), QSettings::IniFormat)
                .value(QStringLiteral("Database/Password"))
                .toString()
                .isEmpty());
}

void CatalogToolTest::createMakesAnEmptyCatalogue()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("NEW.GDB"));
    const ToolRun run = runTool({QStringLiteral("create"), file});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));

    m_dm = connect(file);
    // Three columns show that the tables themselves were made. An absent table would give an empty
    // list, not an error.
    QCOMPARE(columnsOf(*m_dm, QStringLiteral("PRGROUPS")).size(), 3);
    // Opening must work and give no rows: the create command leaves no sample language or product
    // behind.
    for (Dataset *table : {m_dm->languages(), m_dm->sectors(), m_dm->groups(), m_dm->products()}) {
        table->open();
        QCOMPARE(table->recordCount(), 0);
    }
}

void CatalogToolTest::createRefusesAnExistingFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("SITE.GDB"));
    {
        // The inner block closes the file, so the text is on the disk before the tool looks at it.
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the site's own catalogue");
    }
    const ToolRun run = runTool({QStringLiteral("create"), file});
    // Exactly 1, the tool's own refusal. A crash would show as -1 and must not pass for one.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("already exists")), qPrintable(run.errors));
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The content is compared byte by byte: a tool that emptied the file first and complained
    // afterwards would fail here.
    QCOMPARE(kept.readAll(), QByteArray("the site's own catalogue"));

    // Unlike demo, which makes its folder in initTestCase(), create does not make the folders on
    // the way.
    const ToolRun missingFolder = runTool({QStringLiteral("create"), dir.filePath(QStringLiteral("no/such/A.GDB"))});
    QCOMPARE(missingFolder.exitCode, 1);
    // Looks at the topmost of the folders that do not exist, so even a partly made path would be
    // noticed.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
}

void CatalogToolTest::demoRefusesAFolderWithACatalogue()
{
    // Noted before the run. The comparison below uses a new QFileInfo, because an existing one may
    // keep the old size in its cache.
    const qint64 sizeBefore = QFileInfo(demoDatabase()).size();
    // Asks for 2 products where 8 are stored, so that a catalogue written anew would hold other
    // contents than before.
    const ToolRun run = runTool({QStringLiteral("demo"), demoFolder(), QStringLiteral("--products"),
                                 QStringLiteral("2")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("already exists")), qPrintable(run.errors));
    QCOMPARE(QFileInfo(demoDatabase()).size(), sizeBefore);
}

// No window is shown here, so the main function can do without a GUI application and the test can
// run without a display.
VITRANA_TEST_GUILESS_MAIN(CatalogToolTest)

#include "test_catalogtool.moc"
