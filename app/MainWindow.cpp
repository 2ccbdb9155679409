#include "app/MainWindow.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "app/AccessibilityAids.h"
#include "app/AfterFirstPaint.h"
#include "app/AttractLoop.h"
#include "app/BuiltInPictures.h"
#include "app/DesignStage.h"
#include "app/FreedMemoryAfterPause.h"
#include "app/HomePage.h"
#include "app/IdleReturn.h"
#include "app/KioskMetrics.h"
#include "app/ListPage.h"
#include "app/MenuPage.h"
#include "app/PageWiring.h"
#include "app/PictureService.h"
#include "app/ProductPage.h"
#include "app/SearchPage.h"
#include "app/SlideshowProducts.h"
#include "app/UsageCounting.h"
#include "data/CallWatchdog.h"
#include "data/DataModule.h"
#include "platform/AppVersion.h"
#include "platform/KioskLockdown.h"
#include "platform/ScreenPlacement.h"
#include "platform/TerminationSignals.h"
#include "platform/UsageLog.h"
#include "reports/StaffCommands.h"

namespace vitrana {

namespace {
constexpr int kDesignHeight = 700;
// Longer than the moment between a visitor's touches, shorter than a look
// at a product page.
constexpr std::chrono::seconds kPauseBeforeFreedMemory{2};
} // namespace

MainWindow::MainWindow(const Services &services, QWidget *parent)
    : QWidget(parent), m_services(services),
      m_settingsFile(services.settingsFile.isEmpty() ? Settings::defaultFileName() : services.settingsFile)
{
    setObjectName(QStringLiteral("frMain"));
    m_fontsAhead = std::async(std::launch::async, [] { QFontDatabase::families(); });
    m_picturesAhead = decodeBuiltInPicturesAhead(builtInPicturesOfHomePage());
    m_services.errors.guard([this] { m_settings = Settings::load(m_settingsFile, m_services.errors); }, this);
    KioskLockdown::apply(m_settings);
    m_stage = new DesignStage(QSize(PicturePanel::kDesignWidth, kDesignHeight), PicturePanel::kBackground, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    m_stage->setContent(m_pages);
    m_flow = new PageFlow(m_pages, this);
    m_session = new BrowsingSession(this);
    // The engine starts, or the server is asked, while the window is built.
    m_catalogue =
        new CatalogueLifecycle(m_settings, m_services.catalogueTool, m_services.errors, m_session, m_flow, this);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 13));
    setWindowTitle(productTitle() + QLatin1Char(' ') + appVersion(QCoreApplication::applicationFilePath()));
    resize(PicturePanel::kDesignWidth, kDesignHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_pictures = new PictureService(this);
    // A previewed page's picture is kept with the others, within their budget.
    m_services.pictures = m_pictures->sharedCache();
    buildPages();
    buildParts();
    connectPages();
    buildStaffShortcuts();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPages()
{
    m_home = new HomePage;
    m_flow->addPage(PageFlow::Home, m_home);
    // The first paint needs the home page only; the others are built when
    // first shown, and wired as they come.
    m_flow->addPage(PageFlow::Menu, [] { return new MenuPage; });
    m_flow->addPage(PageFlow::Categories, [] {
        return new ListPage(ControlSheet::Categories,
                            {"lbTS3Header", "cxGrid3", "cxGridDBTableView1", "btTS4Gec", {920, 520}},
                            &LanguageCaptions::sector);
    });
    m_flow->addPage(PageFlow::ProductList, [] {
        return new ListPage(ControlSheet::ProductList,
                            {"lbTS4Header", "cxGrid4", "cxGridDBTableView2", "btTS5Gec", {940, 510}},
                            &LanguageCaptions::product);
    });
    m_flow->addPage(PageFlow::Product, [this] { return new ProductPage(*m_pictures, m_services.errors); });
    m_flow->addPage(PageFlow::Search, [this] {
        auto *page = new SearchPage;
        // Before the page joins the design: the list makes room.
        page->setKeyboardShown(kioskMode());
        return page;
    });
    new PageWiring({*this, *m_session, *m_flow, *m_pages, *m_stage, *m_catalogue}, m_settings.webAddress(),
                   m_services.documents, m_services.errors, this);
    // Until the first showing has run, the stack stays on a late page.
    m_pages->setCurrentIndex(PageFlow::Product);
}

void MainWindow::buildParts()
{
    const auto dataModule = [this]() -> DataModule & { return requireDataModule(); };
    // The pages took the language first; the parts that show products in
    // it follow, and focus and counting come last.
    m_viewer = new ProductViewer(m_session, m_flow, m_settings.documentAddress(), this);
    m_categories = new CategoryBrowsing(m_session, m_flow, m_viewer, dataModule, this);
    m_search = new SearchBrowsing(m_session, m_flow, m_viewer, dataModule, this);
    connect(m_session, &BrowsingSession::languageChosen, this, [this] {
        if (auto *search = qobject_cast<SearchPage *>(m_flow->currentPanel()))
            search->searchBox()->setFocus();
        else if (auto *page = qobject_cast<ListPage *>(m_flow->currentPanel()))
            page->list()->setFocus();
    });
    m_usage = std::make_unique<UsageLog>(m_settings.usageFolder());
    m_usageCounting = new UsageCounting(m_session, m_flow, *m_usage, this);
    m_idle = new KioskIdle(this, m_session, m_flow, *m_pictures, [this] { return dm(); },
                           {std::chrono::seconds(m_settings.kiosk().idleSeconds),
                            std::chrono::seconds(m_settings.kiosk().attractSeconds)},
                           m_services.errors);
    connect(m_idle->idleReturn(), &IdleReturn::inputSeen, new FreedMemoryAfterPause(kPauseBeforeFreedMemory, this),
            &FreedMemoryAfterPause::inputSeen);
    m_accessibility =
        new AccessibilityAids(m_settings.accessibility(), *m_session, *m_stage, *m_flow, *m_pages, *this);
    const auto allowMotion = [this](bool reduced) {
        idleReturn()->setAttractInterval(std::chrono::seconds(reduced ? 0 : m_settings.kiosk().attractSeconds));
    };
    allowMotion(m_accessibility->motionReduced());
    connect(m_accessibility, &AccessibilityAids::motionReducedChanged, this, allowMotion);
    connect(m_catalogue, &CatalogueLifecycle::reaching, m_home, &HomePage::showCatalogueNotice);
    connect(m_catalogue, &CatalogueLifecycle::going, m_idle, [this] {
        m_idle->closeSecondaryWindows();
        m_idle->stopSlideshow();
    });
    // Back on a list, the list has the focus on the row it had.
    connect(m_flow, &PageFlow::returnedTo, this, [this] {
        if (auto *page = qobject_cast<ListPage *>(m_flow->currentPanel()))
            page->list()->setFocus();
    });
    KioskMetrics::forSettings(m_settings,
                              {this, m_session, m_flow, m_idle, m_usageCounting, m_catalogue, m_pictures->sharedCache()});
}

void MainWindow::connectPages()
{
    connect(m_home, &HomePage::languageChosen, this, guarded([this](int slot) { openLanguage(slot); }));
    connect(m_home, &HomePage::exitRequested, this, [this] {
        if (StaffGate::admit(m_services.errors, this))
            close();
    });
    // A tap on a slide's name opens its product in the slide's language,
    // Back leading to that language's menu; a swipe walks on through the
    // slideshow's products.
    connect(attractLoop(), &AttractLoop::slideChosen, this, guarded([this](int shown) {
        const QList<AttractSlide> slides = attractLoop()->slides();
        m_idle->stopSlideshow();
        idleReturn()->restart();
        QList<int> rows;
        for (const AttractSlide &slide : slides)
            rows << slide.productRow;
        openLanguage(slides.at(shown).languageSlot);
        m_session->setSequence(std::make_unique<SlideshowProducts>(dm()->products(), rows, shown,
                                                                   slides.at(shown).languageSlot));
        m_viewer->open();
    }));
}

void MainWindow::showOnScreen(bool kioskRequested)
{
    if (kioskRequested || m_settings.kioskEnabled()) {
        // Before the design is taken for scaling: the list makes room.
        if (auto *search = m_flow->built<SearchPage>(PageFlow::Search))
            search->setKeyboardShown(true);
        m_stage->setScaling(true);
        ScreenPlacement::coverWholeScreen(this, ScreenPlacement::screenNamed(m_settings.kiosk().screen));
    }
    show();
}

bool MainWindow::kioskMode() const
{
    // There is no flag of its own for the mode; the stage scales exactly when showOnScreen() chose
    // the kiosk.
    return m_stage->scaling();
}

void MainWindow::buildStaffShortcuts()
{
    // Starts without a data module and receives it through the signal below. The language is
    // passed as a function, so a command sees the slot in use when it runs.
    m_staffCommands =
        new StaffCommands(nullptr, this, [this] { return m_session->languageSlot(); }, m_services.documents,
                          m_services.errors, this);
    connect(m_catalogue, &CatalogueLifecycle::dataModuleCreated, m_staffCommands, &StaffCommands::setDataModule);
    m_staffCommands->addShortcuts();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window gets a show event each time it is shown again, but the start may run just once.
    if (m_shown)
        return;
    m_shown = true;
    TerminationSignals::install();
    // A call waiting on a server gone silent would keep the window's thread
    // from hearing the signal; it is aborted from the signals' thread.
    TerminationSignals::setUrgentAction([] { CallWatchdog::instance().abortAll(); });
    m_services.errors.guard([this] { startUp(); }, this);
}

void MainWindow::startUp()
{
    // A kiosk window already covers its screen and keeps that size; otherwise the width stays and
    // the height returns to 700.
    if (!kioskMode())
        resize(width(), kDesignHeight);
    m_flow->show(PageFlow::Home);
    // The home page paints now, its language buttons with the catalogue.
    // The other pages' pictures and the window's icon wait until the page
    // has shown what the catalogue said (no language is said by no button):
    // until then the other core is the engine's start's.
    connect(m_catalogue, &CatalogueLifecycle::reaching, this, [this] {
        // The home page's own slot for this signal was connected earlier, in buildParts(), so the
        // notice is already set when the wait for a paint begins.
        new AfterFirstPaint(m_home, [this] {
            m_picturesAhead = decodeBuiltInPicturesAhead(builtInPicturesOfOtherPages());
            setWindowIcon(QIcon(QStringLiteral(":/images/app.png")));
        });
        // Asks for a paint even if the notice changed nothing; without one the work above would go
        // on waiting. The connection is single-shot, so later notices do not repeat it.
        m_home->update();
    }, Qt::SingleShotConnection);
    // Started after the connections are made, so that its first signals find their receivers.
    m_catalogue->start();
}

void MainWindow::openLanguage(int slot)
{
    DataModule &dm = requireDataModule();
    dm.languages()->reopen();
    // A slot is the language's record number: slot 3 moves to the third record, and the captions
    // are then read from that row. The move must therefore come before fromCurrentRow().
    dm.languages()->setRecNo(slot);
    // The menu is shown before the language is chosen, because the focus handler looks at the
    // current page: on the menu it moves no focus, while on a list it would.
    m_flow->show(PageFlow::Menu);
    m_session->chooseLanguage(slot, LanguageCaptions::fromCurrentRow(*dm.languages()));
}

void MainWindow::switchLanguage(int slot)
{
    DataModule &dm = requireDataModule();
    // Unlike openLanguage(), this neither reopens the languages nor changes the page, so the
    // visitor stays where they are and sees it in the new language.
    dm.languages()->setRecNo(slot);
    m_session->chooseLanguage(slot, LanguageCaptions::fromCurrentRow(*dm.languages()));
}

void MainWindow::previewPicture(int place)
{
    // Exactly what the place shows, so the preview never differs from it.
    const QString path = m_flow->page<ProductPage>(PageFlow::Product).shownFile(place);
    if (path.isEmpty())
        return;
    const LanguageCaptions &captions = m_session->captions();
    m_services.previews({captions.print, captions.save, captions.back}, path, m_services, this);
}

} // namespace vitrana
