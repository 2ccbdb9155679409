#include "app/MainWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QDialog>
#include <QCoreApplication>
#include <QFileInfo>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/AccessibilityAids.h"
#include "app/AttractLoop.h"
#include "app/CatalogueUpdates.h"
#include "app/DesignStage.h"
#include "app/HomePage.h"
#include "app/IdleReturn.h"
#include "app/ListPage.h"
#include "app/MenuPage.h"
#include "app/ProductPage.h"
#include "app/ProductPictures.h"
#include "app/SearchPage.h"
#include "data/CatalogueTables.h"
#include "data/DataModule.h"
#include "data/AttachAttempt.h"
#include "data/CallWatchdog.h"
#include "data/CatalogueLink.h"
#include "platform/AppVersion.h"
#include "platform/Error.h"
#include "platform/ErrorBox.h"
#include "platform/KioskLockdown.h"
#include "platform/Logging.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenPlacement.h"
#include "platform/TerminationSignals.h"
#include "platform/UsageLog.h"
#include "preview/PreviewWindow.h"
#include "reports/ReportWindow.h"
#include "reports/StaffCommands.h"

namespace vitrana {

// What differs between browsing by group and browsing by sector: the
// catalogue's family and the browse kind it stands for.
struct MainWindow::CategoryKind : catalogue::CategoryFamily
{
    BrowseKind kind;
};

const MainWindow::CategoryKind MainWindow::kGroups = {{catalogue::groupFamily()}, BrowsingSession::BrowseKind::Groups};
const MainWindow::CategoryKind MainWindow::kSectors = {{catalogue::sectorFamily()}, BrowsingSession::BrowseKind::Sectors};

namespace {
// The built-in pictures, in about the order the pages are built: buttons
// have three looks, pages one picture.
QStringList builtInPicturesInBuildOrder()
{
    const struct
    {
        const char *name;
        bool button;
    } pictures[] = {{"button_language", true}, {"button_exit", true}, {"home", false},
                    {"button_large", true},    {"menu", false},       {"button_nav", true},
                    {"button_header", true},   {"browse", false},     {"decor", false}};
    QStringList resources;
    for (const auto &picture : pictures) {
        const QString base = QStringLiteral(":/images/") + QLatin1String(picture.name);
        resources << base + QStringLiteral(".png");
        if (picture.button)
            resources << base + QStringLiteral("_hover.png") << base + QStringLiteral("_pressed.png");
    }
    return resources;
}
constexpr int kDesignHeight = 700;

MainWindow::PreviewOpener &previewOpener()
{
    static MainWindow::PreviewOpener opener;
    return opener;
}

} // namespace

MainWindow::MainWindow(const QString &settingsFile, QWidget *parent)
    : QWidget(parent), m_settingsFile(settingsFile.isEmpty() ? Settings::defaultFileName() : settingsFile)
{
    setObjectName(QStringLiteral("frMain"));
    // The pictures and the font database are most of the work of building
    // the window; they are prepared on workers while it is built.
    m_fontsAhead = std::async(std::launch::async, [] { QFontDatabase::families(); });
    m_picturesAhead = decodeBuiltInPicturesAhead(builtInPicturesInBuildOrder());
    setWindowIcon(QIcon(QStringLiteral(":/images/app.png")));
    setFont(designFont(QStringLiteral("MS Sans Serif"), 13));
    setWindowTitle(productTitle() + QLatin1Char(' ')
                   + appVersion(QCoreApplication::applicationFilePath()));
    resize(PicturePanel::kDesignWidth, kDesignHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ErrorBox::guard([this] { m_settings = Settings::load(m_settingsFile); }, this);
    m_session = new BrowsingSession(this);
    KioskLockdown::apply(m_settings);
    // The engine starts, or the server is asked, while the window is built.
    m_firstAttempt = new AttachAttempt(m_settings.databaseName(),
                                       DataModule::connectionParams(m_settings.userName(), m_settings.password()), this);
    buildPages();
    buildStaffShortcuts();
    for (LinkLabel *link : findChildren<LinkLabel *>())
        link->setAddress(m_settings.webAddress());
    m_idleReturn = new IdleReturn(std::chrono::seconds(m_settings.kiosk().idleSeconds), this);
    connect(m_idleReturn, &IdleReturn::idle, this, &MainWindow::returnHomeWhenIdle);
    m_usage = std::make_unique<UsageLog>(m_settings.usageFolder());
    m_attract = new AttractLoop(m_productPage->pictureCache(), this);
    m_accessibility = new AccessibilityAids(m_settings.accessibility(), *m_session, *m_stage, *m_pages, *this);
    const auto allowMotion = [this](bool reduced) {
        m_idleReturn->setAttractInterval(std::chrono::seconds(reduced ? 0 : m_settings.kiosk().attractSeconds));
    };
    allowMotion(m_accessibility->motionReduced());
    connect(m_accessibility, &AccessibilityAids::motionReducedChanged, this, allowMotion);
    connect(m_idleReturn, &IdleReturn::attractDue, this, [this] { ErrorBox::guard([this] { startAttractLoop(); }, this); });
    connect(m_idleReturn, &IdleReturn::inputSeen, this, [this] {
        if (m_attract->running()) {
            stopAttractLoop();
            m_flow->show(PageFlow::Home);
        }
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::setPreviewOpener(PreviewOpener opener)
{
    previewOpener() = std::move(opener);
}

void MainWindow::buildPages()
{
    m_stage = new DesignStage(QSize(PicturePanel::kDesignWidth, kDesignHeight), PicturePanel::kBackground, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    m_stage->setContent(m_pages);
    m_flow = new PageFlow(m_pages, this);

    m_home = new HomePage;
    m_menu = new MenuPage;
    m_categoryPage = new ListPage(ControlSheet::Categories, {"lbTS3Header", "cxGrid3", "cxGridDBTableView1", "btTS4Gec", {920, 520}},
                                  &LanguageCaptions::sector);
    m_productListPage = new ListPage(ControlSheet::ProductList,
                                     {"lbTS4Header", "cxGrid4", "cxGridDBTableView2", "btTS5Gec", {940, 510}},
                                     &LanguageCaptions::product);
    m_productPage = new ProductPage;
    m_searchPage = new SearchPage;
    m_flow->addPage(PageFlow::Home, m_home);
    m_flow->addPage(PageFlow::Menu, m_menu);
    m_flow->addPage(PageFlow::Categories, m_categoryPage);
    m_flow->addPage(PageFlow::ProductList, m_productListPage);
    m_flow->addPage(PageFlow::Product, m_productPage);
    m_flow->addPage(PageFlow::Search, m_searchPage);
    // Until the first showing has run, the stack stays on a late page.
    m_pages->setCurrentIndex(PageFlow::Product);
    connect(m_flow, &PageFlow::leaving, this, [this](PageFlow::Page from, PageFlow::Page to) {
        if (from == PageFlow::Search && to != PageFlow::Search)
            searchPageLeft();
    });
    connect(m_flow, &PageFlow::shown, this, [this](PageFlow::Page page) {
        if (page != PageFlow::Home)
            return;
        m_countedSearch.clear();
        if (m_updates && m_updates->ready())
            takeCatalogueUpdate();
        // The slideshow's quiet time counts on the home page only.
        if (m_idleReturn)
            m_idleReturn->restartAttract();
    });
    // Back on a list, the list has the focus on the row it had.
    connect(m_flow, &PageFlow::returnedTo, this, [this] {
        if (auto *page = qobject_cast<ListPage *>(m_flow->currentPanel()))
            page->list()->setFocus();
    });
    connect(m_session, &BrowsingSession::offeredLanguagesChanged, this, &MainWindow::offerLanguages);
    connect(m_session, &BrowsingSession::languageChosen, this,
            [this] { ErrorBox::guard([this] { applyLanguage(); }, this); });
    connect(m_session, &BrowsingSession::visitEnded, this, &MainWindow::visitEnded);

    connect(m_home, &HomePage::languageChosen, this,
            [this](int slot) { ErrorBox::guard([&] { openLanguage(slot); }, this); });
    connect(m_home, &HomePage::exitRequested, this, [this] {
        if (StaffGate::admit(this))
            close();
    });
    connect(m_menu, &MenuPage::groupsChosen, this, [this] { ErrorBox::guard([&] { showGroups(); }, this); });
    connect(m_menu, &MenuPage::sectorsChosen, this, [this] { ErrorBox::guard([&] { showSectors(); }, this); });
    connect(m_menu, &MenuPage::searchChosen, this, [this] { ErrorBox::guard([&] { showSearch(); }, this); });
    connect(m_searchPage, &SearchPage::searchRequested, this,
            [this](const QString &text) { ErrorBox::guard([&] { runSearch(text); }, this); });
    connect(m_searchPage, &ListPage::goOnRequested, this, [this] { ErrorBox::guard([&] { openSearchResult(); }, this); });
    connect(m_categoryPage, &ListPage::goOnRequested, this, [this] { ErrorBox::guard([&] { openCategory(); }, this); });
    connect(m_productListPage, &ListPage::goOnRequested, this,
            [this] { ErrorBox::guard([&] { openProduct(); }, this); });
    connect(m_productPage, &ProductPage::pictureClicked, this,
            [this](int place) { ErrorBox::guard([&] { previewPicture(place); }, this); });
    connect(m_productPage, &ProductPage::nextRequested, this, [this] { ErrorBox::guard([&] { openNeighbour(1); }, this); });
    connect(m_productPage, &ProductPage::previousRequested, this,
            [this] { ErrorBox::guard([&] { openNeighbour(-1); }, this); });
    for (BrowsePage *page : browsePages())
        connectPage(page);
    // The pages' pictures and right-anchored buttons follow the scale.
    connect(m_stage, &DesignStage::scaleChanged, this, [this](qreal scale) {
        for (PicturePanel *panel : m_pages->findChildren<PicturePanel *>())
            panel->setDesignScale(scale);
    });
}

void MainWindow::showOnScreen(bool kioskRequested)
{
    if (kioskRequested || m_settings.kioskEnabled()) {
        // Before the design is taken for scaling: the list makes room.
        m_searchPage->setKeyboardShown(true);
        m_stage->setScaling(true);
        ScreenPlacement::coverWholeScreen(this, ScreenPlacement::screenNamed(m_settings.kiosk().screen));
    }
    show();
}

bool MainWindow::kioskMode() const
{
    return m_stage->scaling();
}

void MainWindow::buildStaffShortcuts()
{
    // Staff reach these by keys a visitor would not press by chance; no
    // control on the pages leads to them.
    m_staffCommands = new StaffCommands(nullptr, this, [this] { return m_session->languageSlot(); }, this);
    const struct
    {
        QKeySequence keys;
        void (StaffCommands::*command)();
    } shortcuts[] = {
        {QKeySequence(QStringLiteral("Ctrl+Alt+S")), &StaffCommands::openSectorReport},
        {QKeySequence(QStringLiteral("Ctrl+Alt+G")), &StaffCommands::openGroupReport},
        {QKeySequence(QStringLiteral("Ctrl+Alt+Q")), &StaffCommands::quitFromCatalogue},
        {QKeySequence(QStringLiteral("Ctrl+Alt+D")), &StaffCommands::openSectorProductDocument},
    };
    for (const auto &shortcut : shortcuts) {
        auto *key = new QShortcut(shortcut.keys, this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, m_staffCommands, shortcut.command);
    }
}

void MainWindow::connectPage(BrowsePage *page)
{
    connect(page, &BrowsePage::homeRequested, this, [this] { m_flow->show(PageFlow::Home); });
    connect(page, &BrowsePage::languageSwitchRequested, this,
            [this](int slot) { ErrorBox::guard([&] { switchLanguage(slot); }, this); });
    connect(page, &BrowsePage::backRequested, m_flow, &PageFlow::back);
}

QList<BrowsePage *> MainWindow::browsePages() const
{
    return {m_menu, m_categoryPage, m_productListPage, m_productPage, m_searchPage};
}

void MainWindow::searchPageLeft()
{
    // A search counts once, with the words the visitor settled on, when
    // the search page is left: not once per letter typed, nor again on
    // coming back to the same words from a product.
    const QString words = m_searchPage->searchBox()->text().simplified();
    if (!words.isEmpty() && words != m_countedSearch)
        m_usage->recordSearch(m_session->captions().language, words);
    m_countedSearch = words;
}

DataModule &MainWindow::requireDataModule() const
{
    return DataModule::require(m_dm.get());
}

// First showing ---------------------------------------------------------

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    TerminationSignals::install();
    // A call waiting on a server gone silent would keep the window's thread
    // from hearing the signal; it is aborted from the signals' thread.
    TerminationSignals::setUrgentAction([] { CallWatchdog::instance().abortAll(); });
    ErrorBox::guard([this] { startUp(); }, this);
}

void MainWindow::startUp()
{
    if (!kioskMode())
        resize(width(), kDesignHeight);
    m_flow->show(PageFlow::Home);
    m_dm = std::make_unique<DataModule>();
    m_staffCommands->setDataModule(m_dm.get());
    // The home page paints now; its language buttons come when the
    // catalogue is attached and its languages read.
    m_link = new CatalogueLink(m_dm->database(), this);
    connect(m_link, &CatalogueLink::attached, this,
            [this] { ErrorBox::guard([this] { catalogueAttached(); }, this); });
    connect(m_link, &CatalogueLink::unavailable, this, &MainWindow::catalogueUnavailable);
    m_link->start(m_settings.databaseName(),
                  DataModule::connectionParams(m_settings.userName(), m_settings.password()),
                  std::exchange(m_firstAttempt, nullptr));
    // An embedded catalogue can be replaced under a running kiosk; one on
    // a server is the server's business.
    if (!Database::namesServer(m_settings.databaseName())) {
        m_updates = new CatalogueUpdates(this);
        connect(m_updates, &CatalogueUpdates::updateReady, this, [this] {
            // Nobody is in the middle of anything on the home page.
            if (m_flow->current() == PageFlow::Home)
                takeCatalogueUpdate();
        });
        m_updates->watch();
    }
}

void MainWindow::takeCatalogueUpdate()
{
    qCInfo(lcCatalogue).noquote() << "Taking the new catalogue";
    closeSecondaryWindows();
    stopAttractLoop();
    m_updates->takenCurrent();
    m_productPage->dropPictures();
    m_home->showCatalogueNotice(true);
    // The embedded engine knows a database by its file name: while the old
    // file is attached, the same name would reach it again.
    try {
        m_dm->database()->disconnect();
    } catch (const Error &error) {
        qCWarning(lcCatalogue).noquote() << "Leaving the old catalogue:" << error.message();
    }
    m_link->start(m_settings.databaseName(),
                  DataModule::connectionParams(m_settings.userName(), m_settings.password()));
}

void MainWindow::catalogueAttached()
{
    if (m_updates && !m_updates->ready())
        m_updates->takenCurrent();
    m_home->showCatalogueNotice(false);
    m_dm->languages()->reopen();
    enableLanguageButtons();
}

void MainWindow::catalogueUnavailable(const QString &message, bool wasAttached)
{
    closeSecondaryWindows();
    stopAttractLoop();
    m_flow->show(PageFlow::Home);
    m_home->showCatalogueNotice(true);
    // Shown from the event loop: the link goes on trying meanwhile, and
    // nobody may be there to close the box.
    ErrorBox::showErrorLater(
        wasAttached ? QStringLiteral("Katalog veritabanıyla bağlantı kesildi; yeniden bağlanılıyor.\n\n%1").arg(message)
                    : message);
}

void MainWindow::closeSecondaryWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()
            && (qobject_cast<PreviewWindow *>(window) || qobject_cast<ReportWindow *>(window)))
            window->close();
    }
}

// Idle return ---------------------------------------------------------------

void MainWindow::returnHomeWhenIdle()
{
    // A job being fed to the printer is finished: the visitor who walked
    // away may be at the printer, waiting for the page.
    if (PreviewWindow::printing()) {
        m_idleReturn->restart();
        return;
    }
    closeDialogs();
    if (m_flow->current() != PageFlow::Home)
        m_flow->show(PageFlow::Home);
    resetLanguage();
}

void MainWindow::stopAttractLoop()
{
    m_idleReturn->setSwallowInput(false);
    m_attract->stop();
}

void MainWindow::startAttractLoop()
{
    // Only a home page left alone invites: not over a dialog, a preview, a
    // report or the notice of a catalogue being reached.
    if (m_attract->running() || m_flow->current() != PageFlow::Home || !m_dm || !m_dm->database()->connected()
        || QApplication::activeModalWidget())
        return;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()
            && (qobject_cast<PreviewWindow *>(window) || qobject_cast<ReportWindow *>(window)))
            return;
    }
    constexpr int kSlides = 24;
    struct Offered
    {
        int slot;
        QString pictureFolder;
    };
    QList<Offered> offered;
    for (const BrowsingSession::OfferedLanguage &language : m_session->offeredLanguages())
        offered.append({language.slot, language.pictureFolder.trimmed()});
    Dataset *products = m_dm->products();
    if (offered.isEmpty())
        return;
    if (!products->isOpen())
        products->open();
    QList<AttractSlide> slides;
    for (int row = 0; row < products->recordCount() && slides.size() < kSlides; ++row) {
        // Each slide in the next language, so every visitor's language comes.
        const Offered &language = offered.at(slides.size() % offered.size());
        const QString name =
            products->value(row, products->fieldIndex(catalogue::productNameField(language.slot))).toString();
        const QString document =
            products->value(row, products->fieldIndex(catalogue::productDocumentField(language.slot))).toString();
        if (name.trimmed().isEmpty() || document.trimmed().isEmpty() || ProgramFolder::leadsOut(document)
            || ProgramFolder::leadsOut(language.pictureFolder))
            continue;
        const QString picture = pagePicturePaths(pictureFolderFor(language.pictureFolder), document)[0];
        if (QFileInfo(picture).isFile())
            slides.append({picture, name, AttractLoop::invitationFor(language.pictureFolder)});
    }
    if (slides.isEmpty())
        return;
    m_idleReturn->setSwallowInput(true);
    m_attract->start(slides);
}

void MainWindow::closeDialogs()
{
    // Innermost first: each dialog's own loop ends as the one over it goes.
    // A dialog that refuses to go is left rather than asked forever.
    for (qsizetype tries = QApplication::topLevelWidgets().size(); tries > 0; --tries) {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            break;
        modal->reject();
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

void MainWindow::resetLanguage()
{
    m_session->reset();
}

void MainWindow::visitEnded()
{
    // What one visitor searched is not shown to the next.
    m_searchPage->clear();
    if (m_dm)
        m_dm->productSearch()->clear();
    for (BrowsePage *page : browsePages())
        page->markLanguage(0);
    // The next visitor starts on the first language row, as the first did.
    if (m_dm && m_dm->database()->connected()) {
        try {
            m_dm->languages()->reopen();
        } catch (const Error &error) {
            qCWarning(lcCatalogue).noquote() << "Going back home:" << error.message();
        }
    }
}

void MainWindow::enableLanguageButtons()
{
    Dataset *languages = m_dm->languages();
    QList<BrowsingSession::OfferedLanguage> offered;
    // Row k is slot k; a sixth row is never looked at.
    for (int slot = 1; slot <= kLanguageSlots; ++slot) {
        const bool visit = slot == 1 ? languages->recordCount() > 0 : !languages->eof();
        if (!visit)
            break;
        // An empty folder name names no folder, not the program's own.
        const QString stored = languages->fieldAsString(catalogue::kPictureFolderField).trimmed();
        if (!stored.isEmpty() && QFileInfo(pictureFolderFor(stored)).isDir())
            offered.append({slot, languages->fieldAsString(catalogue::kLanguageField),
                            languages->fieldAsString(catalogue::kPictureFolderField)});
        if (slot < kLanguageSlots)
            languages->next();
    }
    m_session->setOfferedLanguages(offered);
}

void MainWindow::offerLanguages()
{
    for (int slot = 1; slot <= kLanguageSlots; ++slot)
        m_home->languageButton(slot)->hide();
    for (const BrowsingSession::OfferedLanguage &language : m_session->offeredLanguages()) {
        m_home->languageButton(language.slot)->setText(language.caption);
        m_home->languageButton(language.slot)->show();
        for (BrowsePage *page : browsePages())
            page->offerLanguage(language.slot, language.caption);
    }
}

// Language --------------------------------------------------------------

void MainWindow::openLanguage(int slot)
{
    DataModule &dm = requireDataModule();
    dm.languages()->reopen();
    dm.languages()->setRecNo(slot);
    m_flow->show(PageFlow::Menu);
    m_session->chooseLanguage(slot, LanguageCaptions::fromCurrentRow(*dm.languages()));
}

void MainWindow::switchLanguage(int slot)
{
    DataModule &dm = requireDataModule();
    dm.languages()->setRecNo(slot);
    m_session->chooseLanguage(slot, LanguageCaptions::fromCurrentRow(*dm.languages()));
}

void MainWindow::applyLanguage()
{
    const int slot = m_session->languageSlot();
    for (BrowsePage *page : browsePages()) {
        page->setCaptions(m_session->captions());
        page->markLanguage(slot);
    }

    const CategoryKind &kind = currentKind();
    m_categoryPage->setHeaderCaption(kind.caption);
    m_categoryPage->list()->setFieldName(kind.namePrefix + catalogue::languageSuffix(slot));
    m_productListPage->list()->setFieldName(catalogue::productNameField(slot));
    const bool onProduct = m_flow->current() == PageFlow::Product;
    const bool onSearchedProduct = onProduct && m_productFromSearch;
    if (!onSearchedProduct) {
        Dataset *products = (m_dm.get()->*kind.products)();
        m_productPage->changeLanguage(products->fieldAsString(catalogue::productNameField(slot)),
                                      documentPictures(*products), onProduct);
        m_productPage->showDocumentAddress(currentDocumentAddress(*products));
    }
    if (onSearchedProduct || m_flow->current() == PageFlow::Search)
        searchAgainInLanguage();

    if (m_flow->current() == PageFlow::Search)
        m_searchPage->searchBox()->setFocus();
    else if (auto *page = qobject_cast<ListPage *>(m_flow->currentPanel()))
        page->list()->setFocus();
    m_usage->recordLanguageChosen(m_session->captions().language);
}

// Browsing --------------------------------------------------------------

const MainWindow::CategoryKind &MainWindow::currentKind() const
{
    return m_session->browseKind() == BrowsingSession::BrowseKind::Groups ? kGroups : kSectors;
}

void MainWindow::showGroups()
{
    showCategories(kGroups);
}

void MainWindow::showSectors()
{
    showCategories(kSectors);
}

void MainWindow::showCategories(const CategoryKind &kind)
{
    DataModule &dm = requireDataModule();
    m_session->setBrowseKind(kind.kind);
    m_flow->show(PageFlow::Categories);
    m_categoryPage->setHeaderCaption(kind.caption);
    DataAwareList *categories = m_categoryPage->list();
    categories->setDataSource((dm.*kind.categorySource)());
    categories->setFieldName(kind.namePrefix + catalogue::languageSuffix(m_session->languageSlot()));
    (dm.*kind.categories)()->reopen();
    DataAwareList *products = m_productListPage->list();
    products->setDataSource((dm.*kind.productSource)());
    products->setFieldName(catalogue::productNameField(m_session->languageSlot()));
    categories->setFocus();
}

void MainWindow::openCategory()
{
    DataModule &dm = requireDataModule();
    const CategoryKind &kind = currentKind();
    Dataset *products = (dm.*kind.products)();
    products->close();
    products->setParamInt(kind.parameter, (dm.*kind.categories)()->fieldAsInt(kind.key));
    products->open();
    m_flow->show(PageFlow::ProductList);
    m_productListPage->list()->setFocus();
}

Dataset *MainWindow::currentProducts() const
{
    return (requireDataModule().*currentKind().products)();
}

// Product page ----------------------------------------------------------

std::array<QString, 2> MainWindow::documentPictures(Dataset &products) const
{
    return picturesOfDocument(products.fieldAsString(catalogue::productDocumentField(m_session->languageSlot())));
}

std::array<QString, 2> MainWindow::picturesOfDocument(const QString &document) const
{
    // The catalogue names pictures inside the language's folder only; a
    // name that leads elsewhere shows the fallback, and the staff find it
    // in the log rather than a visitor in a box.
    const QString &folder = m_session->captions().pictureFolder;
    if (ProgramFolder::leadsOut(folder) || ProgramFolder::leadsOut(document)) {
        qCWarning(lcCatalogue).noquote() << "Picture name leads out of the picture folder, not shown:" << folder
                                         << document;
        return {};
    }
    return pagePicturePaths(pictureFolderFor(folder), document);
}

void MainWindow::openProduct()
{
    // The language row is read again: the picture folder is the one of the
    // language being read now.
    m_session->refreshCaptions(LanguageCaptions::fromCurrentRow(*requireDataModule().languages()));
    m_productFromSearch = false;
    m_flow->show(PageFlow::Product);
    showCurrentProduct();
}

void MainWindow::openNeighbour(int step)
{
    if (m_flow->current() != PageFlow::Product)
        return;
    if (m_productFromSearch) {
        ProductSearch *search = requireDataModule().productSearch();
        const int shown = search->rowOfProduct(m_searchedProductId);
        if (shown >= 0 && shown + step >= 0 && shown + step < search->rowCount())
            showSearchResult(shown + step);
        return;
    }
    Dataset *products = currentProducts();
    const int recordNumber = products->recNo() + step;
    if (recordNumber < 1)
        return;
    // Past the last row read, setRecNo reads on; past the end it stays on
    // the last row.
    products->setRecNo(recordNumber);
    if (products->recNo() != recordNumber)
        return;
    showCurrentProduct();
}

void MainWindow::showCurrentProduct()
{
    Dataset *product = currentProducts();
    m_productPage->showProduct(product->fieldAsString(catalogue::productNameField(m_session->languageSlot())),
                               documentPictures(*product));
    m_productPage->showDocumentAddress(currentDocumentAddress(*product));
    m_usage->recordProductShown(m_session->captions().language, product->fieldAsString(QStringLiteral("PRODUCT_CODE")));
    decodeNeighboursAhead(*product);
}

void MainWindow::decodeNeighboursAhead(Dataset &products)
{
    const int column = products.fieldIndex(catalogue::productDocumentField(m_session->languageSlot()));
    QList<std::array<QString, 2>> neighbours;
    // The next first: visitors swipe forward more than back. Rows not read
    // yet are left; the list reads a thousand at a time.
    for (const int row : {products.currentRow() + 1, products.currentRow() - 1}) {
        if (row >= 0 && row < products.recordCount())
            neighbours << picturesOfDocument(products.value(row, column).toString());
    }
    m_productPage->decodeAhead(neighbours);
}

QString MainWindow::currentDocumentAddress(Dataset &products) const
{
    return documentAddress(m_settings.documentAddress(), m_session->captions().pictureFolder,
                           products.fieldAsString(catalogue::productDocumentField(m_session->languageSlot())));
}

// Search ----------------------------------------------------------------

void MainWindow::showSearch()
{
    ProductSearch *search = requireDataModule().productSearch();
    m_flow->show(PageFlow::Search);
    m_searchPage->setResults(search);
    // A text left from before this language was chosen is searched now.
    m_searchPage->searchNow();
    m_searchPage->searchBox()->setFocus();
}

void MainWindow::runSearch(const QString &text)
{
    requireDataModule().productSearch()->search(text, m_session->languageSlot());
}

void MainWindow::openSearchResult()
{
    const int row = m_searchPage->list()->currentIndex().row();
    if (row < 0 || row >= requireDataModule().productSearch()->rowCount())
        return;
    m_session->refreshCaptions(LanguageCaptions::fromCurrentRow(*requireDataModule().languages()));
    m_productFromSearch = true;
    m_flow->show(PageFlow::Product);
    showSearchResult(row);
}

void MainWindow::showSearchResult(int row)
{
    ProductSearch *search = requireDataModule().productSearch();
    const ProductSearch::Product &product = search->product(row);
    m_searchedProductId = product.id;
    // The list keeps the row, so Back lands on the product last seen.
    m_searchPage->list()->setCurrentIndex(search->index(row, 0));
    m_productPage->showProduct(product.name, picturesOfDocument(product.document));
    m_productPage->showDocumentAddress(
        documentAddress(m_settings.documentAddress(), m_session->captions().pictureFolder, product.document));
    m_usage->recordProductShown(m_session->captions().language, product.code);
    QList<std::array<QString, 2>> neighbours;
    for (const int neighbour : {row + 1, row - 1}) {
        if (neighbour >= 0 && neighbour < search->rowCount())
            neighbours << picturesOfDocument(search->product(neighbour).document);
    }
    m_productPage->decodeAhead(neighbours);
}

void MainWindow::searchAgainInLanguage()
{
    ProductSearch *search = requireDataModule().productSearch();
    DataAwareList *results = m_searchPage->list();
    const bool onProduct = m_flow->current() == PageFlow::Product;
    // The product to stay on: the one shown, else the row the visitor is on.
    int productId = m_searchedProductId;
    if (!onProduct) {
        const int row = results->currentIndex().row();
        productId = row >= 0 && row < search->rowCount() ? search->product(row).id : 0;
    }
    m_searchPage->searchNow();
    if (onProduct) {
        const ProductSearch::Product *product = search->findProduct(productId);
        m_productPage->changeLanguage(product ? product->name : QString(),
                                      picturesOfDocument(product ? product->document : QString()), true);
        m_productPage->showDocumentAddress(product ? documentAddress(m_settings.documentAddress(),
                                                                     m_session->captions().pictureFolder, product->document)
                                                   : QString());
    }
    const int row = productId ? search->rowOfProduct(productId) : -1;
    if (row >= 0) {
        results->setCurrentIndex(search->index(row, 0));
        results->scrollTo(search->index(row, 0), QAbstractItemView::PositionAtCenter);
    }
}

void MainWindow::previewPicture(int place)
{
    // Exactly what the place shows, so the preview never differs from it.
    const QString path = m_productPage->shownFile(place);
    if (path.isEmpty())
        return;
    if (previewOpener()) {
        previewOpener()(m_dm.get(), path, this);
        return;
    }
    PreviewWindow::showPreview({m_session->captions().print, m_session->captions().save}, path, this);
}

} // namespace vitrana
