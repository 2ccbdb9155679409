// Catalogue content written by mistake or on purpose: names that look like
// markup and picture names that lead out of the picture folder. The kiosk
// shows text as text, keeps to its folders and carries on.

#include <QMessageBox>

#include "preview/FittedPicture.h"
#include "MainWindowFixture.h"
#include "platform/ErrorBox.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
const QColor kNoImage(128, 128, 128);
const QColor kOutside(200, 30, 30);
} // namespace

class HostileContentTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_previewed;

    // One language, one group and one product with this name and document.
    void makeCatalogue(const QString &productName, const QString &document, const QString &pictureFolder)
    {
        m_sandbox = std::make_unique<Sandbox>();
        m_sandbox->createCatalogue();
        auto writer = m_sandbox->writer();
        LanguageRow language = languageRow(QStringLiteral("Language TR"), QStringLiteral("TR"));
        language.pictureFolder = pictureFolder;
        writer->addLanguage(language);
        m_sandbox->makeFolder(QStringLiteral("Pictures/TR"));
        const int group = writer->addGroup(QStringLiteral("G"), namesIn(QStringLiteral("Group")));
        writer->addProduct({QStringLiteral("P"), 0, 0, QStringList(5, productName), QStringList(5, document)});
        writer->linkToGroup(group);
        writer->commit();
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"), QSize(124, 175), kNoImage);
    }

    // The product's page, its boxes recorded in boxes.
    void openTheProduct(const Boxes &boxes)
    {
        checked([&] {
            m_window = std::make_unique<MainWindow>(boxes.services(recordingPreviews(m_previewed)));
            showAndSettle(*m_window);
            ProductPageDriver{*m_window}.open();
        });
    }

    QImage picture(int place) { return ProductPageDriver{*m_window}.picture(place); }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }

    void init()
    {
        m_previewed.clear();
    }

    void cleanup()
    {
        m_window.reset();
        m_sandbox.reset();
    }

    // The real message box, not a recorder: what it shows is the text
    // itself.
    void messageBoxShowsMarkupAsText()
    {
        bool seen = false;
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        const auto modal = whenModal<QMessageBox>(
            [&](QMessageBox *box) {
                seen = true;
                shown = box->text();
                format = box->textFormat();
                box->accept();
            },
            ModalDriver::Then::ActCloses);
        ErrorBox().showError(QStringLiteral("<b>x</b> <img src=/dev/zero>"));
        QVERIFY(seen);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, QStringLiteral("<b>x</b> <img src=/dev/zero>."));
    }

    // A product name is shown as it is typed. A name that is an image tag
    // pointing at an endless file must neither load it nor take the kiosk
    // down when the page is painted.
    void productNameIsPlainText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("bold") << "<b>x</b>";
        QTest::newRow("endless picture") << "<img src=/dev/zero>";
        QTest::newRow("local picture") << "<img src=NoImage.jpg>";
    }

    void productNameIsPlainText()
    {
        QFETCH(QString, name);
        makeCatalogue(name, QStringLiteral("P.pdf"), QStringLiteral("Pictures\\TR"));
        Boxes boxes;
        openTheProduct(boxes);
        auto *label = child<QLabel>(m_window.get(), QStringLiteral("lbUrunAdi"));
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), name);
        const QImage painted = m_window->grab().toImage();
        QVERIFY(!painted.isNull());
        QCOMPARE(boxes.errors(), QStringList());
    }

    // Names that lead out of the language's picture folder show the
    // fallback; nothing outside is shown or previewed, and no box meets
    // the visitor.
    void picturesOutsideTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("folder");
        QTest::newRow("document climbs out") << "..\\..\\outside\\P.pdf" << "Pictures\\TR";
        QTest::newRow("document climbs out, slashes") << "../../outside/P.pdf" << "Pictures\\TR";
        QTest::newRow("absolute document") << "@/outside/P.pdf" << "Pictures\\TR";
        QTest::newRow("drive letter") << "C:\\outside\\P.pdf" << "Pictures\\TR";
        QTest::newRow("folder climbs out") << "P.pdf" << "..\\outside";
    }

    void picturesOutsideTheFolderAreRefused()
    {
        QFETCH(QString, document);
        QFETCH(QString, folder);
        // Pictures that the names would reach, were they followed.
        QTemporaryDir outsideRoot;
        QVERIFY(outsideRoot.isValid());
        const QString outside = outsideRoot.path() + QStringLiteral("/outside");
        document.replace(QLatin1Char('@'), outsideRoot.path());
        folder.replace(QStringLiteral("@/outside"), outside);
        makeCatalogue(QStringLiteral("Product"), document, folder);
        for (const QString &place : {outside, m_sandbox->path(QStringLiteral("../outside")),
                                     m_sandbox->path(QStringLiteral("Pictures/TR/../../outside"))}) {
            QDir().mkpath(place);
            for (const char *page : {"/P0001.jpg", "/P0002.jpg"}) {
                QImage image(200, 280, QImage::Format_RGB32);
                image.fill(kOutside);
                QVERIFY(image.save(place + QLatin1String(page), "JPEG"));
            }
        }
        QDir().mkpath(m_sandbox->path(QStringLiteral("Pictures/TR")));
        Boxes boxes;
        openTheProduct(boxes);
        QCOMPARE(boxes.errors(), QStringList());
        QVERIFY(near(centreOf(picture(0)), kNoImage));
        QVERIFY(near(centreOf(picture(1)), kNoImage));
        QTest::mouseClick(child<QWidget>(m_window.get(), QStringLiteral("Image1")), Qt::LeftButton);
        QCOMPARE(m_previewed, QStringList{m_sandbox->path(QStringLiteral("NoImage.jpg"))});
        QDir(m_sandbox->path(QStringLiteral("../outside"))).removeRecursively();
    }
};

VITRANA_TEST_MAIN(HostileContentTest)
#include "test_hostilecontent.moc"
