/*
 * Exercises the code that makes demo product documents, from the texts of each language through
 * single rendered pages to the picture and PDF files. Written files go to a temporary folder and
 * are read back, so the checks cover what is really on disk. Rendered pages are judged by pixel
 * counts from the helpers below instead of being compared with stored pictures. The last tests
 * cover the batch runner, both for finishing its jobs and for handing an error back to its caller.
 */
#include <atomic>
#include <set>

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Error.h"
#include "TestSupport.h"
#include "tools/DemoDocuments.h"

using namespace vitrana;

namespace {

// The index alone decides code and name: 3 gives KV-1003 and "Demo product 3". The language
// changes only languageName, so name and group stay English in every language.
DemoProduct product(int index, const QString &languageCode = QStringLiteral("EN"))
{
    DemoProduct p;
    p.index = index;
    p.code = QStringLiteral("KV-%1").arg(1000 + index);
    p.name = QStringLiteral("Demo product %1").arg(index);
    p.groupName = QStringLiteral("Washbasins");
    p.languageName = demoTexts(languageCode).languageName;
    return p;
}

// The area must lie inside the image. QRect's bottom() and right() are the last row and column
// within it, hence the <=: QRect(90, 200, 1060, 60) covers rows 200 to 259 and columns 90 to 1149.
int darkPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 90;
    return count;
}

// Looks at every third pixel of every third row, 414 x 585 samples on a 1240 x 1754 page, so the
// result is a lower bound on the colours present.
int distinctColours(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// Share of sampled pixels that differ clearly, so JPEG noise does not count.
double differingShare(const QImage &a, const QImage &b)
{
    int differing = 0, total = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4) {
            ++total;
            // Coordinates come from a, so b must be at least as large. A 1240 x 1754 page gives
            // 310 x 439 = 136090 samples; a share above 0.05 therefore means at least 6805 of them
            // differ.
            differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 40;
        }
    return double(differing) / total;
}

QImage readJpeg(const QString &fileName)
{
    QImageReader reader(fileName);
    // A missing file or one in another format ends as a null image, so callers need to test only
    // isNull().
    if (reader.format() != "jpeg")
        return QImage();
    return reader.read();
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for its namesake. The tests share no members, and those that write files each make their
// own folder.
class TestDemoDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsExistForEveryLanguage_data();
    void textsExistForEveryLanguage();
    void picturesAreA4Jpegs();
    void pageLooksLikeADocument_data();
    void pageLooksLikeADocument();
    void pagesAndProductsDiffer();
    void pdfHasTheRequestedPages_data();
    void pdfHasTheRequestedPages();
    void onlyFirstPictureWritesOnePicture();
    void unwritableFolderRaisesError();
    void noImageIsAPageShapedPicture();
    void batchRunsEveryJob();
    void batchRethrowsTheFirstError();
};

void TestDemoDocuments::textsExistForEveryLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accented");
    QTest::newRow("TR") << "TR" << QStringLiteral("Türkçe") << QStringLiteral("ş");
    QTest::newRow("EN") << "EN" << QStringLiteral("English") << QString();
    // The lower-case code checks that the lookup ignores case.
    QTest::newRow("FR") << "fr" << QStringLiteral("Français") << QStringLiteral("è");
    QTest::newRow("ES") << "ES" << QStringLiteral("Español") << QStringLiteral("ñ");
    QTest::newRow("DE") << "DE" << QStringLiteral("Deutsch") << QStringLiteral("ß");
    QTest::newRow("IT") << "IT" << QStringLiteral("Italiano") << QStringLiteral("à");
    // An unknown code must fall back to the English texts, not to empty ones.
    QTest::newRow("unknown") << "XX" << QStringLiteral("English") << QString();
}

void TestDemoDocuments::textsExistForEveryLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, accented);
    const DemoTexts texts = demoTexts(code);
    QCOMPARE(texts.languageName, name);
    // The list sizes are the same for every row, the fallback included, so a language that lacks a
    // single sentence or label fails here.
    QCOMPARE(texts.pageHeadings.size(), 3);
    QCOMPARE(texts.sentences.size(), 8);
    QCOMPARE(texts.tableLabels.size(), 8);
    QCOMPARE(texts.materials.size(), 4);
    QCOMPARE(texts.finishes.size(), 4);
    QCOMPARE(texts.colours.size(), 6);
    if (!accented.isEmpty())
        QVERIFY2(texts.sentences.join(QLatin1Char(' ')).contains(accented), qPrintable(accented));
}

void TestDemoDocuments::picturesAreA4Jpegs()
{
    QTemporaryDir dir;
    writeProductDocument(dir.path(), QStringLiteral("KV-1001"), product(1), QStringLiteral("EN"), 3, false);
    // The picture names are the base name followed by a four-digit number, so KV-1001 and 0001 run
    // together.
    for (const char *name : {"KV-10010001.jpg", "KV-10010002.jpg"}) {
        const QImage picture = readJpeg(dir.filePath(QLatin1String(name)));
        QVERIFY2(!picture.isNull(), name);
        // A4 at 150 dots per inch: 210 mm gives 1240 pixels and 297 mm gives 1754.
        QCOMPARE(picture.size(), QSize(1240, 1754));
    }
}

void TestDemoDocuments::pageLooksLikeADocument_data()
{
    QTest::addColumn<QString>("code");
    for (const char *code : {"TR", "EN", "FR", "ES", "DE", "IT"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

void TestDemoDocuments::pageLooksLikeADocument()
{
    QFETCH(QString, code);
    for (int page = 1; page <= 3; ++page) {
        const QImage image = renderDocumentPage(product(page + 3, code), page, code);
        QCOMPARE(image.size(), QSize(1240, 1754));
        QVERIFY2(distinctColours(image) > 500, qPrintable(QString::number(distinctColours(image))));
        // The product name sits under the header on every page.
        QVERIFY(darkPixels(image, QRect(90, 200, 1060, 60)) > 2000);
        // And the vendor's mark heads every page.
        QVERIFY(darkPixels(image, QRect(90, 52, 520, 70)) > 1000);
    }
}

void TestDemoDocuments::pagesAndProductsDiffer()
{
    const QImage first = renderDocumentPage(product(1), 1, QStringLiteral("EN"));
    const QImage second = renderDocumentPage(product(1), 2, QStringLiteral("EN"));
    const QImage third = renderDocumentPage(product(1), 3, QStringLiteral("EN"));
    const QImage otherProduct = renderDocumentPage(product(2), 1, QStringLiteral("EN"));
    const QImage otherLanguage = renderDocumentPage(product(1, QStringLiteral("DE")), 1, QStringLiteral("DE"));
    QVERIFY(differingShare(first, second) > 0.05);
    QVERIFY(differingShare(second, third) > 0.05);
    QVERIFY(differingShare(first, otherProduct) > 0.05);
    // Only the language differs here, so the limit is a tenth of the one used for other pages and
    // products.
    QVERIFY(differingShare(first, otherLanguage) > 0.005);
    // Rendering must be repeatable: the same arguments give the same image, pixel for pixel.
    QCOMPARE(renderDocumentPage(product(1), 1, QStringLiteral("EN")), first);
}

void TestDemoDocuments::pdfHasTheRequestedPages_data()
{
    QTest::addColumn<int>("pages");
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("five") << 5;
}

void TestDemoDocuments::pdfHasTheRequestedPages()
{
    QFETCH(int, pages);
    QTemporaryDir dir;
    writeProductDocument(dir.path(), QStringLiteral("doc"), product(3), QStringLiteral("TR"), pages, false);
    QFile file(dir.filePath(QStringLiteral("doc.pdf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    const QString text = QString::fromLatin1(pdf);
    // The lookahead keeps the page tree's "/Type /Pages" out of the count, which would otherwise
    // be too high.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-z])"))), pages);
    // DCTDecode marks JPEG data, so this expects one embedded JPEG for each page.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Filter\\s*/DCTDecode"))), pages);
    // Both pictures exist even for a one-page document.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("doc0002.jpg"))));

    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo is not installed; the page objects were counted instead");
    QProcess process;
    process.start(pdfinfo, {file.fileName()});
    QVERIFY(process.waitForFinished(30000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);
    // A complaint on the error stream fails the test even when the exit code is 0.
    QVERIFY2(err.trimmed().isEmpty(), qPrintable(err));
    // "Pages:" need not be on the first line of the output, so ^ has to match at every line start.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(out);
    QVERIFY2(match.hasMatch(), qPrintable(out));
    QCOMPARE(match.captured(1).toInt(), pages);
    // A4 in points, 72 to the inch: 210 mm is 595.28 and 297 mm is 841.89.
    QVERIFY2(out.contains(QStringLiteral("595.28 x 841.89")), qPrintable(out));
    // pdfinfo prints the document's information and not its page contents, so the product code has
    // to be in the metadata.
    QVERIFY2(out.contains(QStringLiteral("KV-1003")), qPrintable(out));
}

void TestDemoDocuments::onlyFirstPictureWritesOnePicture()
{
    QTemporaryDir dir;
    // The last argument limits the pictures to the first one; the PDF is still written.
    writeProductDocument(dir.path(), QStringLiteral("doc"), product(4), QStringLiteral("FR"), 3, true);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("doc.pdf"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("doc0001.jpg"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("doc0002.jpg"))));
}

void TestDemoDocuments::unwritableFolderRaisesError()
{
    // A folder below a plain file cannot exist, even for root, who may
    // write into read-only folders.
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("plain-file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = blocker + QStringLiteral("/EN");
    try {
        writeProductDocument(folder, QStringLiteral("doc"), product(1), QStringLiteral("EN"), 3, false);
        QFAIL("no error was raised");
    } catch (const Error &error) {
        // The message has to name the folder, so that the user can tell which place failed.
        QVERIFY2(error.message().contains(folder), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QStringLiteral("cannot")), qPrintable(error.message()));
    }
    try {
        writeNoImage(folder + QStringLiteral("/NoImage.jpg"));
        QFAIL("no error was raised");
    } catch (const Error &error) {
        QVERIFY2(error.message().contains(folder), qPrintable(error.message()));
    }
}

void TestDemoDocuments::noImageIsAPageShapedPicture()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("NoImage.jpg"));
    writeNoImage(fileName);
    const QImage picture = readJpeg(fileName);
    QVERIFY(!picture.isNull());
    // Half the width and half the height of a document page.
    QCOMPARE(picture.size(), QSize(620, 877));
    QVERIFY(darkPixels(picture, QRect(0, 540, 620, 60)) > 300);
}

void TestDemoDocuments::batchRunsEveryJob()
{
    // Atomic, so the count stays right if jobs run on several threads. Reading it straight after
    // the call also checks that writeDocuments returns only once all jobs are done.
    std::atomic<int> done{0};
    QList<std::function<void()>> jobs;
    for (int i = 0; i < 50; ++i)
        jobs << [&done] { ++done; };
    writeDocuments(jobs);
    QCOMPARE(done.load(), 50);
    // An empty batch must simply return.
    writeDocuments({});

    QTemporaryDir dir;
    jobs.clear();
    // Each job copies i, which changes before the jobs run, but refers to dir, which outlives the
    // call.
    for (int i = 1; i <= 4; ++i)
        jobs << [&dir, i] {
            writeProductDocument(dir.path(), QStringLiteral("doc%1_").arg(i), product(i), QStringLiteral("DE"), 3, false);
        };
    writeDocuments(jobs);
    for (int i = 1; i <= 4; ++i)
        QVERIFY(!readJpeg(dir.filePath(QStringLiteral("doc%1_0002.jpg").arg(i))).isNull());
}

void TestDemoDocuments::batchRethrowsTheFirstError()
{
    QList<std::function<void()>> jobs;
    // Only this job throws, so the error that arrives is known whatever order the jobs run in, and
    // its message must arrive unchanged.
    jobs << [] { throw Error(QStringLiteral("disk full")); };
    for (int i = 0; i < 10; ++i)
        jobs << [] {};
    try {
        writeDocuments(jobs);
        QFAIL("no error was raised");
    } catch (const Error &error) {
        QCOMPARE(error.message(), QStringLiteral("disk full"));
    }
}

VITRANA_TEST_MAIN(TestDemoDocuments)
#include "test_demodocuments.moc"
