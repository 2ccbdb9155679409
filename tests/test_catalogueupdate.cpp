// A new catalogue swapped in under a running kiosk, as the catalogue tool's
// build does: the kiosk checks it, takes it at its next home page without a
// restart, and keeps the old one when the new one would break browsing.

#include <QDir>
#include <QTemporaryDir>

#include "data/CatalogueLink.h"
#include "MainWindowFixture.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
// The check runs after the swap has settled, in a process of its own.
constexpr int kTakenMs = 30000;

// What the kiosk logs, for the steps that show only there.
QStringList &logged()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    logged() << message;
    previousHandler()(type, context, message);
}

bool loggedLine(const QString &part)
{
    return logged().filter(part).size() > 0;
}
} // namespace

class CatalogueUpdateTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Sandbox> m_current;
    std::unique_ptr<Sandbox> m_next;
    std::unique_ptr<Boxes> m_boxes;
    std::unique_ptr<MainWindow> m_window;

    QString languageCaption() const
    {
        return child<QAbstractButton>(m_window.get(), QStringLiteral("btMTurkce"))->text();
    }

    // The build's swap: the running folder aside, the new one in its place.
    void swapInTheNextCatalogue()
    {
        const QString running = QDir::cleanPath(m_current->folder());
        QVERIFY(QDir().rename(running, running + QStringLiteral(".previous")));
        QVERIFY(QDir().rename(QDir::cleanPath(m_next->folder()), running));
    }

    // The kiosk on the current folder, its updates checked by checkTool.
    void startKiosk(const QString &checkTool)
    {
        m_window.reset();
        Services services;
        services.catalogueTool = checkTool;
        m_window = std::make_unique<MainWindow>(m_boxes->services(services));
        showAndSettle(*m_window);
        QCOMPARE(languageCaption(), QStringLiteral("Language TR"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplication();
        previousHandler() = qInstallMessageHandler(recordMessage);
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler()); }

    void init()
    {
        m_current = std::make_unique<Sandbox>();
        fillCatalogue(*m_current, {QStringLiteral("TR")});
        m_current->writeJpeg(QStringLiteral("NoImage.jpg"));
        m_next = std::make_unique<Sandbox>();
        m_boxes = std::make_unique<Boxes>();
        logged().clear();
        // The kiosk runs on the current folder; the next one is only built.
        ProgramFolder::setPath(m_current->folder());
        startKiosk(QStringLiteral(VITRANA_CATALOG_TOOL));
    }

    void cleanup()
    {
        m_window.reset();
        m_boxes.reset();
        QDir(QDir::cleanPath(m_current->folder()) + QStringLiteral(".previous")).removeRecursively();
        m_next.reset();
        m_current.reset();
    }

    void takenAtOnceOnTheHomePage()
    {
        fillCatalogue(*m_next, {QStringLiteral("DE")});
        swapInTheNextCatalogue();
        QTRY_COMPARE_WITH_TIMEOUT(languageCaption(), QStringLiteral("Language DE"), kTakenMs);
        QCOMPARE(m_boxes->errors(), QStringList());
        click(m_window.get(), QStringLiteral("btMTurkce"));
        click(m_window.get(), QStringLiteral("btUrunGruplari"));
        QCOMPARE(visibleRows(child<DataAwareList>(m_window.get(), QStringLiteral("cxGrid3"))).first(),
                 QStringLiteral("Kitchen 01"));
    }

    // The folder is watched only once the home page has shown the
    // languages; a catalogue swapped in while they are being read is seen
    // when the watch begins, and taken as well.
    void takenWhenSwappedInBeforeTheWatchBegins()
    {
        // Under a parent nobody else writes to: a change of the parent's
        // own would set the check going, seen or not.
        m_window.reset();
        QTemporaryDir quiet;
        QVERIFY(quiet.isValid());
        {
            const EnvironmentGuard temporary("TMPDIR", QFile::encodeName(quiet.path()));
            m_current = std::make_unique<Sandbox>();
            m_next = std::make_unique<Sandbox>();
        }
        fillCatalogue(*m_current, {QStringLiteral("TR")});
        m_current->writeJpeg(QStringLiteral("NoImage.jpg"));
        fillCatalogue(*m_next, {QStringLiteral("DE")});
        ProgramFolder::setPath(m_current->folder());
        Services services;
        services.catalogueTool = QStringLiteral(VITRANA_CATALOG_TOOL);
        m_window = std::make_unique<MainWindow>(m_boxes->services(services));
        m_window->show();
        QVERIFY(m_window->catalogueLink());
        bool swapped = false;
        connect(m_window->catalogueLink(), &CatalogueLink::attached, this, [&] {
            const QString running = QDir::cleanPath(m_current->folder());
            swapped = QDir().rename(running, running + QStringLiteral(".previous"))
                      && QDir().rename(QDir::cleanPath(m_next->folder()), running);
        }, Qt::SingleShotConnection);
        showAndSettle(*m_window);
        QVERIFY(swapped);
        QTRY_COMPARE_WITH_TIMEOUT(languageCaption(), QStringLiteral("Language DE"), kTakenMs);
        QVERIFY(loggedLine(QStringLiteral("passed its check")));
        QCOMPARE(m_boxes->errors(), QStringList());
        m_window.reset();
    }

    // A visitor in the middle of browsing keeps the catalogue they are
    // reading until they are back home.
    void takenAtTheNextReturnHome()
    {
        click(m_window.get(), QStringLiteral("btMTurkce"));
        fillCatalogue(*m_next, {QStringLiteral("DE")});
        swapInTheNextCatalogue();
        QTRY_VERIFY_WITH_TIMEOUT(loggedLine(QStringLiteral("passed its check")), kTakenMs);
        QCOMPARE(currentPage(*m_window), int(PageFlow::Menu));
        QCOMPARE(languageCaption(), QStringLiteral("Language TR"));
        click(m_window.get(), QStringLiteral("btTS2AnaSayfa"));
        QTRY_COMPARE_WITH_TIMEOUT(languageCaption(), QStringLiteral("Language DE"), kTakenMs);
    }

    // Two products with one code: the check refuses it, the log says so,
    // and the kiosk stays on what it has.
    void brokenUpdateIsNotTaken()
    {
        m_next->createCatalogue();
        {
            auto writer = m_next->writer();
            writer->addLanguage(languageRow(QStringLiteral("Language XX"), QStringLiteral("XX")));
            m_next->makeFolder(QStringLiteral("Pictures/XX"));
            writer->addProduct({QStringLiteral("SAME"), 0, 0, namesIn(QStringLiteral("One")), {}});
            writer->addProduct({QStringLiteral("SAME"), 0, 0, namesIn(QStringLiteral("Two")), {}});
            writer->commit();
        }
        swapInTheNextCatalogue();
        QTRY_VERIFY_WITH_TIMEOUT(loggedLine(QStringLiteral("The new catalogue is not taken")), kTakenMs);
        QVERIFY2(loggedLine(QStringLiteral("duplicate-code")), qPrintable(logged().join(QLatin1Char('\n'))));
        QCOMPARE(languageCaption(), QStringLiteral("Language TR"));
        click(m_window.get(), QStringLiteral("btMTurkce"));
        click(m_window.get(), QStringLiteral("btTS2AnaSayfa"));
        QCOMPARE(languageCaption(), QStringLiteral("Language TR"));
    }

    // A tool that cannot be started: the log says why, not only that the
    // check did not run.
    void aCheckThatCannotRunSaysWhy()
    {
        startKiosk(m_next->path(QStringLiteral("no-such-tool")));
        fillCatalogue(*m_next, {QStringLiteral("DE")});
        swapInTheNextCatalogue();
        QTRY_VERIFY_WITH_TIMEOUT(loggedLine(QStringLiteral("the check did not run")), kTakenMs);
        QVERIFY2(loggedLine(QStringLiteral("could not be started: ")), qPrintable(logged().join(QLatin1Char('\n'))));
        QCOMPARE(languageCaption(), QStringLiteral("Language TR"));
    }
};

VITRANA_TEST_MAIN(CatalogueUpdateTest)
#include "test_catalogueupdate.moc"
