// Authoring a catalogue: spreadsheet files and PDFs built into a catalogue
// folder, exported back, checked, sealed; the real executable where a site
// would run it (a killed build), the library elsewhere. Every test builds
// its own catalogue with embedded Firebird.

#include <functional>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "data/CatalogueSchema.h"
#include "data/CatalogueSeal.h"
#include "data/CatalogueWriter.h"
#include "data/DataModule.h"
#include "data/Statement.h"
#include "platform/Error.h"
#include "tools/CatalogueBuilder.h"
#include "tools/CatalogueCheck.h"
#include "tools/CatalogueDatabase.h"
#include "tools/CatalogueSheets.h"
#include "platform/CsvFile.h"
#include "tools/JpegPdfWriter.h"
#include "AuthoringSources.h"
#include "TestSupport.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {

// Kind and subject must match exactly, but other findings may stand beside the wanted one, since a
// single break can have more than one consequence. The finding's wording is not compared here.
bool hasFinding(const QList<CheckFinding> &findings, const QString &kind, const QString &subject)
{
    return std::any_of(findings.begin(), findings.end(),
                       [&](const CheckFinding &f) { return f.kind == kind && f.subject == subject; });
}

// Renders the findings as the report text, so a failed check prints what was found instead of just
// a false condition.
QString describe(const QList<CheckFinding> &findings)
{
    return CatalogueCheck::report(findings);
}

} // namespace

// The tests share one temporary directory, so each uses folder names of its own ("quoted",
// "bad-out", "kill-out"). What they have in common is the demo catalogue and its sources, which
// initTestCase makes first and the tests then read but do not change. Qt Test runs the private
// slots in the order of their declaration here, whatever the order of the bodies below.
class AuthoringTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exportThenBuildGivesTheSameRowsAndLinks();
    void quotedCellWithCommaLineBreakAndDotlessISurvives();
    // A slot ending in _data is no test of its own: Qt Test calls it before the slot of the same
    // name and then runs that slot once for each row. The two are matched by name alone, so both
    // have to be renamed together.
    void badRowStopsTheBuild_data();
    void badRowStopsTheBuild();
    void unreadablePdfStopsTheBuild();
    void firstDrawingsOnEveryCoreAtOnce();
    void buildWarnsAndStillFinishes();
    void cleanCatalogueHasNoFindings();
    void checkFindsWhatIsWrong_data();
    void checkFindsWhatIsWrong();
    void killedBuildLeavesTheOldCatalogue();
    void secondBuildRendersOnlyWhatChanged();
    void sealedCatalogueOpensAndRefusesWrites();
    void buildRefusesAFolderThatIsNotACatalogue_data();
    void sheetsAsSpreadsheetProgramsSaveThem_data();
    void sheetsAsSpreadsheetProgramsSaveThem();
    void buildReadsACodePageOnlyWhenNamed();
    void buildRefusesAFolderThatIsNotACatalogue();

private:
    // An empty argument gives the temporary directory itself, which is how tests list the
    // neighbours of an output folder.
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // Lives as long as the test object and removes its contents when that goes, so files left by
    // one test stay on disk while the later ones run.
    QTemporaryDir m_dir;
};

void AuthoringTest::initTestCase()
{
    // A failure in this slot keeps Qt Test from running the other tests, which could not work
    // without the directory or the demo.
    QVERIFY(m_dir.isValid());
    // The demo's own sources, written by the real tool and built by it.
    QProcess tool;
    // One run leaves two results: the built catalogue in demo, which the export test reads, and
    // its sheets and PDFs in demo-src, which the killed build draws from.
    tool.start(QStringLiteral(VITRANA_CATALOG_TOOL),
               {QStringLiteral("demo"), path(QStringLiteral("demo")), QStringLiteral("--products"), QStringLiteral("6"),
                QStringLiteral("--sources"), path(QStringLiteral("demo-src"))});
    // QProcess waits 30 seconds unless told otherwise, too short to count on for drawing a whole
    // catalogue; hence ten minutes.
    QVERIFY(tool.waitForFinished(10 * 60 * 1000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
}

// Goes the full circle: database to content, content to sheets, sheets to a new database. Whatever
// the sheets cannot carry shows as a difference between the rows of the two databases.
void AuthoringTest::exportThenBuildGivesTheSameRowsAndLinks()
{
    const QString demo = path(QStringLiteral("demo/VITRANA.GDB"));
    writeCatalogueSheets(readCatalogueDatabase(demo), path(QStringLiteral("exported")));
    // The documents are not needed to compare rows; their absence is only
    // a warning.
    const BuildReport report = CatalogueBuilder().build(path(QStringLiteral("exported")), path(QStringLiteral("rebuilt")));
    // The documents were not exported along, so a build without warnings would mean that it never
    // looked for them.
    QVERIFY(!report.warnings.isEmpty());
    const QStringList original = catalogueRows(demo);
    // Two empty lists would compare equal too; the lower bound makes sure that there was something
    // to compare.
    QVERIFY(original.size() > 40);
    // The lists are compared entry by entry, so order counts as well as content.
    QCOMPARE(catalogueRows(path(QStringLiteral("rebuilt/VITRANA.GDB"))), original);
}

void AuthoringTest::quotedCellWithCommaLineBreakAndDotlessISurvives()
{
    const QString source = path(QStringLiteral("quoted"));
    CatalogueContent content = smallContent();
    // One product without documents is enough: the test is about cells, and no PDF has to be
    // drawn.
    content.products.resize(1);
    content.products[0].documents.clear();
    // This writes the whole set of sheets, giving the groups, sectors and languages that the
    // product refers to. It has to come before the handwritten products sheet, which it would
    // otherwise overwrite.
    writeCatalogueSheets(content, source);
    // The products sheet as a spreadsheet program writes it: no byte order
    // mark, quotes only where needed, a doubled quote, a line break.
    const QString tricky = QStringLiteral("Kırık \"özel\", iki\nsatır");
    // Rows end in CR LF while the break inside the quoted cell is a bare LF, and each doubled
    // quote stands for one. The fourth field therefore reads as one cell: Kırık "özel", iki, a
    // line break, satır. The last cell has no quotes and begins with a dotless ı, which must not
    // turn into an i.
    writeBytes(source + QStringLiteral("/products.csv"),
               QStringLiteral("PRODUCT_CODE,GROUPS,SECTORS,PRODUCT_NAME_01,PRODUCT_NAME_02\r\n"
                              "P1,G1,S1,\"Kırık \"\"özel\"\", iki\nsatır\",ılık\r\n")
                   .toUtf8());
    CatalogueBuilder().build(source, path(QStringLiteral("quoted-out")));
    const QString database = path(QStringLiteral("quoted-out/VITRANA.GDB"));
    // queryRows gives one string per row with the columns joined by "|", so the line break is
    // still inside a single entry.
    QCOMPARE(queryRows(database, QStringLiteral("select PRODUCT_NAME_01, PRODUCT_NAME_02 from DATA")),
             QStringList{tricky + QStringLiteral("|ılık")});

    // The way back: the exporter has to quote the cell again so that the reader finds the same
    // text.
    writeCatalogueSheets(readCatalogueDatabase(database), path(QStringLiteral("quoted-again")));
    const CsvTable again = CsvTable::read(path(QStringLiteral("quoted-again/products.csv")));
    // The header is not among the rows. Two rows here would mean that the line break had split the
    // cell.
    QCOMPARE(again.rows().size(), 1);
    QCOMPARE(again.cell(again.rows().at(0), QStringLiteral("PRODUCT_NAME_01")), tricky);
    QCOMPARE(again.cell(again.rows().at(0), QStringLiteral("PRODUCT_NAME_02")), QStringLiteral("ılık"));
}

void AuthoringTest::badRowStopsTheBuild_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString header = QStringLiteral("PRODUCT_CODE,GROUPS,SECTORS,PRODUCT_NAME_01,PRODUCT_PICTURE_01\r\n");
    QTest::newRow("unknown group") << "products.csv" << header + "P1,G1,S1,a,\r\nP2,G9,S1,b,\r\n"
                                   << "products.csv, line 3, column 2 (GROUPS): no group has the code \"G9\"";
    // The second P1 is quoted and the first is not. The quotes are no part of the code, so the two
    // still collide, and the message names both lines.
    QTest::newRow("duplicate product") << "products.csv" << header + "P1,G1,S1,a,\r\n\"P1\",G1,S1,b,\r\n"
                                       << "products.csv, line 3, column 1 (PRODUCT_CODE): the code \"P1\" is already used on line 2";
    QTest::newRow("line after a line break in a cell")
        << "products.csv" << header + "P1,G1,S1,\"a\nb\",\r\nP2,G1,S7,b,\r\n"
        << "products.csv, line 4, column 3 (SECTORS): no sector has the code \"S7\"";
    QTest::newRow("document out of its folder") << "products.csv" << header + "P1,G1,S1,a,../../etc/passwd\r\n"
                                                << "products.csv, line 2, column 5 (PRODUCT_PICTURE_01): \"../../etc/passwd\" leads out";
    // 101 characters is one more than the limit, the shortest name that has to be refused.
    QTest::newRow("name too long") << "products.csv" << header + "P1,G1,S1," + QString(101, QLatin1Char('x')) + ",\r\n"
                                   << "products.csv, line 2, column 4 (PRODUCT_NAME_01): longer than 100 characters";
    QTest::newRow("unknown column") << "groups.csv" << "GROUP_CODE,GROUP_NAME_01,COLOUR\r\nG1,Tiles,red\r\n"
                                    << "groups.csv, line 1, column 3: unknown column \"COLOUR\"";
    // The code is a single space, not nothing: blanks alone count as empty.
    QTest::newRow("empty group code") << "groups.csv" << "GROUP_CODE,GROUP_NAME_01\r\nG1,Tiles\r\n ,Doors\r\n"
                                      << "groups.csv, line 3, column 1 (GROUP_CODE): the code is empty";
    // The rest of the file belongs to a cell that never closes, so the message gives the line
    // where the field begins and no column.
    QTest::newRow("quote never closed") << "sectors.csv" << "SECTOR_KODU,SECTOR_NAME_01\r\nS1,\"Hotels\r\n"
                                        << "sectors.csv, line 2: a quoted field is not closed";
    // An absolute path leaves the catalogue just as one climbing with ".." does; the document row
    // above covers the climbing kind.
    QTest::newRow("folder out of the catalogue") << "languages.csv" << "LANGUAGE,PICTURE_FOLDER\r\nEnglish,/srv\r\n"
                                                 << "languages.csv, line 2, column 2 (PICTURE_FOLDER): \"/srv\" leads out";
}

// A refused build must name the exact place and leave nothing behind, neither the output folder
// nor the hidden one it works in.
void AuthoringTest::badRowStopsTheBuild()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString source = path(QStringLiteral("bad-src"));
    // The row before left its bad sheet here. Without the removal it could stop this row's build
    // first, with the wrong message.
    QDir(source).removeRecursively();
    writeSmallSources(source);
    writeBytes(source + QLatin1Char('/') + file, text.toUtf8());
    const QString out = path(QStringLiteral("bad-out"));
    // Cleared beforehand, so that the check for its absence at the end speaks of this build.
    QDir(out).removeRecursively();
    try {
        CatalogueBuilder().build(source, out);
        QFAIL("the build went through");
    } catch (const Error &error) {
        // Only the beginning is compared; the message may go on with advice.
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
    QVERIFY(!QFileInfo::exists(out));
    // The builder works in a hidden folder beside the output, named after it with a leading dot.
    // Such names are listed only with QDir::Hidden, without which this check would pass whatever
    // was there.
    QCOMPARE(QDir(path(QString())).entryList({QStringLiteral(".bad-out*")}, QDir::Dirs | QDir::Hidden), QStringList());
}

// The same rule for a failure that comes later, while documents are read, and with a catalogue
// already in place: the old one has to stay exactly as it was.
void AuthoringTest::unreadablePdfStopsTheBuild()
{
    const QString source = path(QStringLiteral("broken-pdf-src"));
    writeSmallSources(source);
    const QString out = path(QStringLiteral("broken-pdf-out"));
    CatalogueBuilder().build(source, out);
    const auto before = snapshot(out);
    // It begins as a PDF does, so the name and the first bytes look right and the failure comes
    // from reading the document.
    writeBytes(source + QStringLiteral("/Pictures/TR/P2.pdf"), QByteArray("%PDF-1.4 this is not a document"));
    // The macro proves that an Error is thrown but does not hand it over, so the build is run once
    // more below to read its message.
    QVERIFY_THROWS_EXCEPTION(Error, CatalogueBuilder().build(source, out));
    try {
        CatalogueBuilder().build(source, out);
    } catch (const Error &error) {
        QVERIFY2(error.message().contains(QStringLiteral("Pictures/TR/P2.pdf")), qPrintable(error.message()));
    }
    QCOMPARE(snapshot(out), before);
}

// A build draws pages on every core, and a fresh process's first drawings
// at once corrupted the heap now and then: "double free or corruption" in
// about one build of a hundred. Each run here is a fresh process that lets
// all its threads draw at the same moment; glibc's heap checks make a
// corruption end it.
void AuthoringTest::firstDrawingsOnEveryCoreAtOnce()
{
    // The process gets this environment in place of the inherited one, so it starts as a copy of
    // the system's with one variable added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MALLOC_CHECK_"), QStringLiteral("3"));
    // Only the first drawings of a process are in question, so repeating them inside one process
    // would prove nothing. A corruption shows in some runs and not in others, hence many fresh
    // starts.
    for (int run = 1; run <= 40; ++run) {
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(VITRANA_FIRST_DRAWINGS_PROBE), {});
        QVERIFY(probe.waitForFinished(60000));
        // Both parts are needed: an abort by the heap check shows in the exit status, where the
        // exit code means nothing, while a failure the probe reports itself shows in the code.
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
                 qPrintable(QStringLiteral("run %1: exit %2, %3").arg(run).arg(probe.exitCode()).arg(QString::fromLocal8Bit(probe.readAllStandardError()))));
    }
}

// Gaps in the content are for the author to fill and do not stop a build, unlike a row that cannot
// be understood. Three gaps are made here, and each has to be named in the warnings.
void AuthoringTest::buildWarnsAndStillFinishes()
{
    const QString source = path(QStringLiteral("warn-src"));
    CatalogueContent content = smallContent();
    // Names follow the order of the languages, so this takes the second product's Türkçe name,
    // P2's.
    content.products[1].names[1].clear();
    content.groups << CategoryEntry{QStringLiteral("G2"), {QStringLiteral("Doors"), QStringLiteral("Kapılar")}};
    writeCatalogueSheets(content, source);
    // The one document that is written; the others named in the sheet stay missing. It has two
    // pages, so a second picture is expected below.
    writePdf(source + QStringLiteral("/Pictures/EN/P1.pdf"), 2);
    const BuildReport report = CatalogueBuilder().build(source, path(QStringLiteral("warn-out")));
    const QString warnings = report.warnings.join(QLatin1Char('\n'));
    QVERIFY2(warnings.contains(QStringLiteral("Product P2 has no name in Türkçe")), qPrintable(warnings));
    QVERIFY2(warnings.contains(QStringLiteral("Group G2 has no products")), qPrintable(warnings));
    QVERIFY2(warnings.contains(QStringLiteral("Pictures/TR/P1.pdf, named by product P1 (Türkçe), is missing")),
             qPrintable(warnings));
    // Counts the documents that were there, not those the sheet names.
    QCOMPARE(report.documents, 1);
    // A picture's name is the document's with a four-digit page number: P1 and 0002 give
    // P10002.jpg.
    QVERIFY(QFileInfo(path(QStringLiteral("warn-out/Pictures/EN/P10002.jpg"))).isFile());
    QVERIFY(QFileInfo(path(QStringLiteral("warn-out/NoImage.jpg"))).isFile());
    QVERIFY(QFileInfo(path(QStringLiteral("warn-out/vitrana.ini"))).isFile());
}

// The base for the cases below: since a fresh build has no findings, what the check reports there
// comes from the break that the case made.
void AuthoringTest::cleanCatalogueHasNoFindings()
{
    const QString source = path(QStringLiteral("clean-src"));
    writeSmallSources(source);
    const QString out = path(QStringLiteral("clean-out"));
    CatalogueBuilder().build(source, out);
    const QList<CheckFinding> findings = CatalogueCheck(out).run();
    QVERIFY2(findings.isEmpty(), qPrintable(describe(findings)));
    // A one-page document has only its first picture, and that is right.
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/Pictures/EN/P20002.jpg")));
}

// How a case breaks the clean catalogue: SQL against its database, then a
// change to one of its files.
enum class FileChange { None, Remove, Garble, MakeOlder, RemoveFolder };

// The columns are the SQL to run, the change and the file it is made to, relative to the built
// catalogue, then the kind and subject of the finding expected. The change travels as an int and
// becomes a FileChange again in the switch.
void AuthoringTest::checkFindsWhatIsWrong_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("subject");

    const auto none = int(FileChange::None);
    QTest::newRow("language folder missing") << QString() << int(FileChange::RemoveFolder) << "Pictures/TR"
                                             << CatalogueCheck::kMissingLanguageFolder << "Language Türkçe";
    // An empty name counts as none; the row below covers null, which the database keeps apart from
    // empty text.
    QTest::newRow("product without a name")
        << "update DATA set PRODUCT_NAME_02 = '' where PRODUCT_CODE = 'P2'" << none << QString()
        << CatalogueCheck::kMissingName << "Product P2";
    QTest::newRow("group without a name") << "update GROUPS set GROUP_NAME_01 = null" << none << QString()
                                          << CatalogueCheck::kMissingName << "Group G1";
    QTest::newRow("second picture missing") << QString() << int(FileChange::Remove) << "Pictures/EN/P10002.jpg"
                                            << CatalogueCheck::kMissingPicture << "Product P1 (English)";
    QTest::newRow("picture undecodable") << QString() << int(FileChange::Garble) << "Pictures/TR/P20001.jpg"
                                         << CatalogueCheck::kUndecodablePicture << "Product P2 (Türkçe)";
    QTest::newRow("picture older than its PDF") << QString() << int(FileChange::MakeOlder) << "Pictures/EN/P10001.jpg"
                                                << CatalogueCheck::kStalePicture << "Product P1 (English)";
    QTest::newRow("PDF missing") << QString() << int(FileChange::Remove) << "Pictures/TR/P1.pdf"
                                 << CatalogueCheck::kMissingDocument << "Product P1 (Türkçe)";
    // The link row is named by its own number, as there is no group to name. 900 and 901 are well
    // clear of the numbers a small catalogue uses.
    QTest::newRow("link to a missing group")
        << "insert into PRGROUPS (PRGROUPS_ID, PRODUCT_ID, GROUPS_ID) values (900, 1, 77)" << none << QString()
        << CatalogueCheck::kBrokenLink << "PRGROUPS row 900";
    QTest::newRow("link to a missing product")
        << "insert into PRSECTORS (PRSECTORS_ID, PRODUCT_ID, SECTORS_ID) values (901, 55, 1)" << none << QString()
        << CatalogueCheck::kBrokenLink << "PRSECTORS row 901";
    // With the links gone the sector remains but leads to no product.
    QTest::newRow("sector without products") << "delete from PRSECTORS" << none << QString()
                                             << CatalogueCheck::kEmptyCategory << "Sector S1";
    // There is no where clause, so P2 takes the code P1 as well and two products share it.
    QTest::newRow("duplicate product code") << "update DATA set PRODUCT_CODE = 'P1'" << none << QString()
                                            << CatalogueCheck::kDuplicateCode << "Product P1";
    // Only the first language's column is changed, which is why the subject carries English.
    QTest::newRow("document out of its folder")
        << "update DATA set PRODUCT_PICTURE_01 = '../../P1.pdf' where PRODUCT_CODE = 'P1'" << none << QString()
        << CatalogueCheck::kUnsafeName << "Product P1 (English)";
    QTest::newRow("absolute picture folder") << "update LANGUAGE set PICTURE_FOLDER = '/srv/EN' where LANGUAGE = 'English'"
                                             << none << QString() << CatalogueCheck::kUnsafeName << "Language English";
}

// Builds a clean catalogue, breaks it in one way, then asks the library and the tool in turn. Both
// have to report the break.
void AuthoringTest::checkFindsWhatIsWrong()
{
    QFETCH(QString, sql);
    QFETCH(int, change);
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, subject);

    // Each row has a directory of its own, so one row's damage cannot show up in the next.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeSmallSources(dir.filePath(QStringLiteral("src")));
    const QString out = dir.filePath(QStringLiteral("out"));
    CatalogueBuilder().build(dir.filePath(QStringLiteral("src")), out);
    if (!sql.isEmpty())
        execute(out + QStringLiteral("/VITRANA.GDB"), sql);
    const QString target = out + QLatin1Char('/') + file;
    switch (FileChange(change)) {
    case FileChange::None:
        break;
    case FileChange::Remove:
        QVERIFY(QFile::remove(target));
        break;
    case FileChange::Garble:
        // The first bytes are those of a JPEG, so looking at the start alone would take the file
        // for a picture; it has to be decoded to be found out.
        writeBytes(target, QByteArray("\xFF\xD8\xFF\xE0 not a picture"));
        break;
    case FileChange::MakeOlder: {
        QFile picture(target);
        // Qt sets a file's time only while it is open, and ReadWrite opens it without emptying it.
        // The picture still decodes, and its age is the one thing wrong.
        QVERIFY(picture.open(QIODevice::ReadWrite));
        // One day back puts the picture clearly before its PDF, which was written moments ago,
        // even where file times are coarse.
        QVERIFY(picture.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        break;
    }
    case FileChange::RemoveFolder:
        QVERIFY(QDir(target).removeRecursively());
        break;
    }

    const QList<CheckFinding> findings = CatalogueCheck(out).run();
    QVERIFY2(hasFinding(findings, kind, subject), qPrintable(describe(findings)));

    // The tool says the same and fails.
    QProcess tool;
    tool.start(QStringLiteral(VITRANA_CATALOG_TOOL), {QStringLiteral("check"), out, QStringLiteral("--json")});
    QVERIFY(tool.waitForFinished(60 * 1000));
    // Findings give exit code 1, so a script can act on them without reading the report.
    QCOMPARE(tool.exitCode(), 1);
    const QByteArray json = tool.readAllStandardOutput();
    // The text searched for includes the space after the colon, so it depends on how the JSON is
    // laid out as well as on its content.
    QVERIFY2(json.contains(("\"kind\": \"" + kind + "\"").toUtf8()), json.constData());
}

// The build prepares the new catalogue beside the old one and swaps them at the end. A process
// killed on the way gets no chance to clean up, so this holds only if the old folder is left alone
// until then.
void AuthoringTest::killedBuildLeavesTheOldCatalogue()
{
    const QString smallSource = path(QStringLiteral("kill-small-src"));
    writeSmallSources(smallSource);
    const QString out = path(QStringLiteral("kill-out"));
    // Built from the small sources, so that the old catalogue and the demo that is to replace it
    // cannot be mistaken for each other.
    CatalogueBuilder().build(smallSource, out);
    const auto before = snapshot(out);

    // The demo's sources take a while to draw: the tool is killed once it
    // has said it is on its way.
    QProcess tool;
    // The progress may come on either channel; merged, it is all found by readAll.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(VITRANA_CATALOG_TOOL), {QStringLiteral("build"), path(QStringLiteral("demo-src")), out});
    QVERIFY(tool.waitForStarted());
    QByteArray said;
    // Output comes in pieces that may split a word, so it is gathered and the whole searched each
    // time. A percentage after the documents line means that drawing is under way.
    QTRY_VERIFY_WITH_TIMEOUT((said += tool.readAll()).contains("Documents: ") && said.contains("%"), 120000);
    tool.kill();
    QVERIFY(tool.waitForFinished());
    // A tool that had finished before the kill would report a normal exit, and the test would have
    // shown nothing.
    QCOMPARE(tool.exitStatus(), QProcess::CrashExit);

    QCOMPARE(snapshot(out), before);
    // The previous catalogue is set aside only when the new one takes its place, so its absence
    // shows that the swap had not begun.
    QVERIFY(!QFileInfo::exists(out + QLatin1String(CatalogueBuilder::kPreviousSuffix)));
    // The half-made folder is beside it; the next build clears it away.
    QCOMPARE(QDir(path(QString())).entryList({QStringLiteral(".kill-out.building-*")}, QDir::Dirs | QDir::Hidden).size(), 1);
    // The same sources and the same output, this time to the end: the leftovers of a killed build
    // must not hinder the next.
    CatalogueBuilder().build(path(QStringLiteral("demo-src")), out);
    QCOMPARE(QDir(path(QString())).entryList({QStringLiteral(".kill-out.building-*")}, QDir::Dirs | QDir::Hidden), QStringList());
    // The replaced catalogue is kept whole under the suffix, so the snapshot taken before the kill
    // has to match it.
    QCOMPARE(snapshot(out + QLatin1String(CatalogueBuilder::kPreviousSuffix)), before);
}

// A document whose source is unchanged has its pictures taken over from the catalogue in place, so
// a second build does not draw them again.
void AuthoringTest::secondBuildRendersOnlyWhatChanged()
{
    const QString source = path(QStringLiteral("again-src"));
    writeSmallSources(source);
    const QString out = path(QStringLiteral("again-out"));
    const BuildReport first = CatalogueBuilder().build(source, out);
    // Two products in two languages make four documents. Documents are counted, not pictures: the
    // English P1 alone has two.
    QCOMPARE(first.rendered, 4);
    const auto built = snapshot(out);

    const BuildReport second = CatalogueBuilder().build(source, out);
    QCOMPARE(second.rendered, 0);
    QCOMPARE(second.reused, 4);
    // The database is made anew every time; the documents and pictures
    // come out the same.
    auto again = snapshot(out);
    // The count returned by remove also proves that the snapshot held the database under this
    // name; otherwise nothing would be taken out.
    QVERIFY(again.remove(QStringLiteral("VITRANA.GDB")) == 1);
    // A copy, because the first snapshot is needed whole for the comparison at the end.
    auto builtFiles = built;
    builtFiles.remove(QStringLiteral("VITRANA.GDB"));
    QCOMPARE(again, builtFiles);
    // Reused pictures must not look older than their documents, or the check would call them
    // stale.
    QVERIFY2(CatalogueCheck(out).run().isEmpty(), qPrintable(describe(CatalogueCheck(out).run())));

    // A changed document is drawn anew; the others are still reused.
    writePdf(source + QStringLiteral("/Pictures/TR/P1.pdf"), 2, Qt::darkRed);
    // P1 in Türkçe has a new colour and is drawn again; the other three of the four are taken
    // over.
    const BuildReport third = CatalogueBuilder().build(source, out);
    QCOMPARE(third.rendered, 1);
    QCOMPARE(third.reused, 3);
    // The count could be right and the old picture still be in place, so the picture itself is
    // compared with the first build's.
    QVERIFY(snapshot(out).value(QStringLiteral("Pictures/TR/P10001.jpg")) != built.value(QStringLiteral("Pictures/TR/P10001.jpg")));
}

// Sealing has to stop writes without getting in the way of reading, so the browser's way in, the
// writer and the check are each tried on the sealed file.
void AuthoringTest::sealedCatalogueOpensAndRefusesWrites()
{
    const QString source = path(QStringLiteral("seal-src"));
    writeSmallSources(source);
    const QString out = path(QStringLiteral("seal-out"));
    CatalogueBuilder().build(source, out);
    const QString database = out + QStringLiteral("/VITRANA.GDB");
    sealCatalogue(database);

    {
        // The browser's data module, read-only as the browser opens it.
        DataModule dm;
        dm.connectDatabase(database, QStringLiteral("SYSDBA"), QString());
        dm.languages()->open();
        QCOMPARE(dm.languages()->recordCount(), 2);
        dm.products()->open();
        // An opened query stands on its first record, which here is P1.
        QCOMPARE(dm.products()->fieldAsString(QStringLiteral("PRODUCT_NAME_02")), QStringLiteral("Karo P1"));
    }
    try {
        // The refusal may come on opening, on adding or on committing; the test does not mind
        // which, as long as it comes before QFAIL.
        CatalogueWriter writer(database);
        writer.addGroup(QStringLiteral("G9"), {QStringLiteral("Doors")});
        writer.commit();
        QFAIL("a sealed catalogue took a new row");
    } catch (const Error &error) {
        QVERIFY2(error.message().contains(QStringLiteral("read-only")), qPrintable(error.message()));
    }
    // The count is still 1, the group the build put in, so the refused row left no trace.
    QCOMPARE(queryRows(database, QStringLiteral("select count(*) from GROUPS")), QStringList{QStringLiteral("1")});
    QVERIFY2(CatalogueCheck(out).run().isEmpty(), qPrintable(describe(CatalogueCheck(out).run())));
}

// This and the moc include need just the class declaration, so the test bodies that follow can
// stand after them.
VITRANA_TEST_MAIN(AuthoringTest)

#include "test_authoring.moc"

void AuthoringTest::buildRefusesAFolderThatIsNotACatalogue_data()
{
    // The columns are the plain files to put into the output folder, those to be made executable,
    // and whether the build has to refuse.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("executables");
    QTest::addColumn<bool>("refused");

    const QStringList none;
    // An installed program folder, as the package lays it out.
    QTest::newRow("program folder") << QStringList{QStringLiteral("lib/libvitrana_app.so")}
                                    << QStringList{QStringLiteral("vitrana"), QStringLiteral("vitrana-catalog")}
                                    << true;
    // No executable this time: a file that is not the builder's is enough.
    QTest::newRow("library folder") << QStringList{QStringLiteral("lib/libvitrana_app.so")} << none << true;
    // The folders are a catalogue's own, so looking at the top level alone would miss the stranger
    // further down.
    QTest::newRow("executable among pictures") << none << QStringList{QStringLiteral("Pictures/TR/run")} << true;
    QTest::newRow("someone's notes") << QStringList{QStringLiteral("notes.txt")} << none << true;
    QTest::newRow("catalogue built before") << none << none << false;
    // An output folder that exists but holds nothing is as good as none.
    QTest::newRow("empty folder") << none << none << false;
}

// A build replaces its whole output folder, so it refuses one holding
// anything it did not write, before touching it; a catalogue or nothing
// is rebuilt as always.
void AuthoringTest::buildRefusesAFolderThatIsNotACatalogue()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, executables);
    QFETCH(bool, refused);

    const QString source = path(QStringLiteral("refuse-src"));
    // The sources are only read, so the first row writes them and the later ones use them again.
    if (!QFileInfo::exists(source))
        writeSmallSources(source);
    const QString out = path(QStringLiteral("refuse-out"));
    QDir(out).removeRecursively();
    // A row that is accepted can leave a previous catalogue beside the output. It has to go,
    // because refused rows check at the end that there is none.
    QDir(out + QLatin1String(CatalogueBuilder::kPreviousSuffix)).removeRecursively();
    // This case is chosen by the row's name, so renaming the row would quietly turn it into a
    // second empty folder.
    if (QByteArray(QTest::currentDataTag()) == "catalogue built before")
        CatalogueBuilder().build(source, out);
    // Makes the folder for the rows that have not built one; where it exists already, mkpath
    // succeeds and changes nothing.
    QVERIFY(QDir().mkpath(out));
    for (const QString &file : files)
        writeBytes(out + QLatin1Char('/') + file, "not a catalogue");
    for (const QString &file : executables) {
        writeBytes(out + QLatin1Char('/') + file, "#!/bin/sh\n");
        // Adds the owner's execute permission to those the file has, so it stays readable for the
        // snapshot.
        QVERIFY(QFile::setPermissions(out + QLatin1Char('/') + file, QFile::permissions(out + QLatin1Char('/') + file)
                                                                         | QFile::ExeOwner));
    }
    // Taken after the foreign files are in, as they too must come through a refusal unchanged.
    const auto before = snapshot(out);

    QProcess tool;
    tool.start(QStringLiteral(VITRANA_CATALOG_TOOL), {QStringLiteral("build"), source, out});
    QVERIFY(tool.waitForFinished(5 * 60 * 1000));
    const QString complaint = QString::fromLocal8Bit(tool.readAllStandardError());
    if (!refused) {
        QVERIFY2(tool.exitCode() == 0, qPrintable(complaint));
        QVERIFY(QFileInfo::exists(out + QStringLiteral("/VITRANA.GDB")));
        return;
    }
    QCOMPARE(tool.exitCode(), 1);
    // It names what it found, whichever of them it met first.
    const QStringList found = files + executables;
    // Either the whole path or its first part will do, in quotes: for lib/libvitrana_app.so the
    // complaint may name that file or just "lib".
    QVERIFY2(complaint.contains(QStringLiteral("is not a catalogue"))
                 && std::any_of(found.begin(), found.end(),
                                [&](const QString &file) { return complaint.contains(QLatin1Char('"') + file + QLatin1Char('"'))
                                                                  || complaint.contains(QLatin1Char('"') + file.section(QLatin1Char('/'), 0, 0) + QLatin1Char('"')); }),
             qPrintable(complaint));
    QCOMPARE(snapshot(out), before);
    // A refusal comes before the swap, so nothing may have been set aside either.
    QVERIFY(!QFileInfo::exists(out + QLatin1String(CatalogueBuilder::kPreviousSuffix)));
}

// A sheet as spreadsheet programs save it, read into the same cells
// whatever its separator and Unicode form; in a Windows code page it is
// refused where it starts, naming the page and the fix, or read when the
// page is named. A replacement character never gets into a cell.
void AuthoringTest::sheetsAsSpreadsheetProgramsSaveThem_data()
{
    // Bytes rather than text, because the encoding is what is being tried. An empty encoding
    // stands for none named, as when the user gives no option.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("refusal"); // parts of the message, "|" between; empty when read

    // The separator goes in for each %1, including the one inside the quoted third cell, so every
    // variant also tests that its own separator can be text.
    const QString sheet = QStringLiteral("PRODUCT_CODE%1PRODUCT_NAME_01%1PRODUCT_NAME_02\r\n"
                                         "P1%1PUMPS ÇĞİŞ TR%1\"Größe%1 café\"\r\n");
    // The byte order mark is what tells UTF-16 and its byte order apart from other files, so the
    // encoder is told to write one.
    const auto utf16 = [](const QString &text, QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        return QByteArray(encoder.encode(text));
    };
    const QString comma = sheet.arg(QLatin1Char(','));
    const QString semicolon = sheet.arg(QLatin1Char(';'));
    QTest::newRow("comma") << comma.toUtf8() << QString() << QString();
    QTest::newRow("semicolon") << semicolon.toUtf8() << QString() << QString();
    QTest::newRow("tab") << sheet.arg(QLatin1Char('\t')).toUtf8() << QString() << QString();
    QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xEF\xBB\xBF") + semicolon.toUtf8() << QString()
                                                << QString();
    QTest::newRow("UTF-16 little-endian") << utf16(sheet.arg(QLatin1Char('\t')), QStringConverter::Utf16LE)
                                          << QString() << QString();
    QTest::newRow("UTF-16 big-endian") << utf16(comma, QStringConverter::Utf16BE) << QString() << QString();
    // "PUMPS ÇĞİŞ TR": Ç is the first byte that is not UTF-8, the 10th
    // character of line 2; Ğ and İ give the Turkish page away.
    const QByteArray turkish = QStringEncoder("windows-1254").encode(semicolon);
    // The parts are the place, the byte found there, the page it points to, the format to save in
    // instead and the option that reads the file as it is.
    QTest::newRow("windows-1254 refused")
        << turkish << QString()
        << QStringLiteral("products.csv, line 2, column 10|0xc7|windows-1254|\"CSV UTF-8\"|--encoding windows-1254");
    // The same bytes as in the row before; naming the page is all that changes.
    QTest::newRow("windows-1254 with its name") << turkish << QStringLiteral("windows-1254") << QString();
    // Column 6 is the ö: P1 and the comma take three columns, G and r two more. With no Turkish
    // letter in sight the Western page is suggested.
    QTest::newRow("German in windows-1252 refused")
        << QByteArray(QStringEncoder("windows-1252").encode(QStringLiteral("PRODUCT_CODE,PRODUCT_NAME_01\nP1,Größe\n")))
        << QString() << QStringLiteral("line 2, column 6|windows-1252|\"CSV UTF-8\"");
    // These bytes are valid UTF-8, so decoding raises no objection. The character itself shows
    // that a letter was lost before the file was saved, and the cell is refused for that.
    QTest::newRow("replacement character refused")
        << QStringLiteral("PRODUCT_CODE,PRODUCT_NAME_01\nP1,PUMPS \uFFFD TR\n").toUtf8() << QString()
        << QStringLiteral("line 2, column 10|U+FFFD");
    // The bytes could be read without any name, so the refusal comes from the name alone; a wrong
    // name is not passed over in silence.
    QTest::newRow("unknown encoding") << comma.toUtf8() << QStringLiteral("no-such-page") << QStringLiteral("no-such-page");
}

// Both outcomes go through one call: a row with a refusal has to land in the catch, one without
// has to come through with the same three cells whatever its form.
void AuthoringTest::sheetsAsSpreadsheetProgramsSaveThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, refusal);

    const QString file = path(QStringLiteral("sheets/products.csv"));
    writeBytes(file, bytes);
    try {
        const CsvTable table = CsvTable::read(file, encoding);
        // Reached when the read succeeded, so a row that expects a refusal fails here.
        QVERIFY2(refusal.isEmpty(), "read what should be refused");
        QCOMPARE(table.header(), (QStringList{QStringLiteral("PRODUCT_CODE"), QStringLiteral("PRODUCT_NAME_01"),
                                              QStringLiteral("PRODUCT_NAME_02")}));
        QCOMPARE(table.rows().size(), 1);
        const QStringList cells = table.rows().at(0).cells;
        QCOMPARE(cells.size(), 3);
        QCOMPARE(cells.at(0), QStringLiteral("P1"));
        QCOMPARE(cells.at(1), QStringLiteral("PUMPS ÇĞİŞ TR"));
        // The separator inside quotes stays text, whichever it is.
        const QString third = cells.at(2);
        QVERIFY2(third.startsWith(QStringLiteral("Größe")) && third.endsWith(QStringLiteral(" café")), qPrintable(third));
        // Größe has 5 characters, the separator is 1 and the space with café 5, which makes 11.
        // The length shows that exactly one separator is left, without asking which.
        QCOMPARE(third.size(), 11);
    } catch (const Error &error) {
        // A row that should have been read fails here and prints why it was not.
        QVERIFY2(!refusal.isEmpty(), qPrintable(error.message()));
        for (const QString &part : refusal.split(QLatin1Char('|')))
            QVERIFY2(error.message().contains(part), qPrintable(error.message()));
        // The message may speak of U+FFFD in letters but must not contain the character, which
        // would be unreadable on the screen as well.
        QVERIFY2(!error.message().contains(QChar(0xFFFD)), qPrintable(error.message()));
    }
}

// The real tool on a products sheet saved in the Turkish code page: refused
// with what to do, then built with the page named, the letters intact.
void AuthoringTest::buildReadsACodePageOnlyWhenNamed()
{
    const QString source = path(QStringLiteral("codepage-src"));
    CatalogueContent content = smallContent();
    content.products.resize(1);
    content.products[0].documents.clear();
    writeCatalogueSheets(content, source);
    // Replaces the products sheet just written. The other sheets stay in Unicode, and naming the
    // page for the second build must not spoil them.
    writeBytes(source + QStringLiteral("/products.csv"),
               QByteArray(QStringEncoder("windows-1254")
                              .encode(QStringLiteral("PRODUCT_CODE;GROUPS;SECTORS;PRODUCT_NAME_01;PRODUCT_NAME_02\r\n"
                                                     "P1;G1;S1;PUMPS ÇĞİŞ TR;Pompa ığüşöç\r\n"))));
    const QString out = path(QStringLiteral("codepage-out"));
    // Runs the tool on the same folders with the given options added and returns its exit code and
    // what it complained of.
    const auto build = [&](const QStringList &options) {
        QProcess tool;
        tool.start(QStringLiteral(VITRANA_CATALOG_TOOL), QStringList{QStringLiteral("build"), source, out} + options);
        // The QVERIFY macros return without a value and cannot be used in a function that has one
        // to give, so the callers judge by the exit code.
        tool.waitForFinished(5 * 60 * 1000);
        return std::make_pair(tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardError()));
    };
    const auto [refusedCode, refusal] = build({});
    QCOMPARE(refusedCode, 1);
    QVERIFY2(refusal.contains(QStringLiteral("products.csv, line 2")) && refusal.contains(QStringLiteral("--encoding windows-1254")),
             qPrintable(refusal));
    // The sheet is refused before an output folder appears, so the second build starts from
    // nothing.
    QVERIFY(!QFileInfo::exists(out));

    const auto [builtCode, complaint] = build({QStringLiteral("--encoding"), QStringLiteral("windows-1254")});
    QVERIFY2(builtCode == 0, qPrintable(complaint));
    // The names are read from the database, not the sheet, so this covers the whole way from the
    // code page to the stored text.
    QCOMPARE(queryRows(out + QStringLiteral("/VITRANA.GDB"), QStringLiteral("select PRODUCT_NAME_01, PRODUCT_NAME_02 from DATA")),
             QStringList{QStringLiteral("PUMPS ÇĞİŞ TR|Pompa ığüşöç")});
}
