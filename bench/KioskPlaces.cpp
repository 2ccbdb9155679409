/*
 * Builds the browser's pages at their design size, asks their controls where they lie and maps
 * those rectangles to screen pixels through a stage scaled to the kiosk's screen. The constructor
 * lays everything out once; after that the getters just read geometry, except key(), which
 * switches the search page's keyboard to a language and remembers where its keys are. The preview
 * is measured in screen pixels directly and skips the stage. A QApplication must exist first,
 * since widgets are created here.
 */
#include "bench/KioskPlaces.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>

#include "app/BrowsePage.h"
#include "app/DataAwareList.h"
#include "app/DesignStage.h"
#include "app/HomePage.h"
#include "app/LanguageSlots.h"
#include "app/ListPage.h"
#include "app/MenuPage.h"
#include "app/OnScreenKeyboard.h"
#include "app/PicturePanel.h"
#include "app/PictureService.h"
#include "app/ProductPage.h"
#include "app/SearchPage.h"
#include "preview/FittedPicture.h"
#include "preview/PreviewWindow.h"
#include "preview/Services.h"

namespace vitrana::bench {

namespace {
// The main window's design height; its width is the panels'.
constexpr int kDesignHeight = 700;

// Qt may leave a hidden page's layout unapplied, so the page is sized, shown and given its pending
// events before a getter reads any geometry from it.
template<typename Page>
std::unique_ptr<Page> laidOut(std::unique_ptr<Page> page)
{
    page->resize(PicturePanel::kDesignWidth, kDesignHeight);
    page->show();
    QCoreApplication::processEvents();
    return page;
}

// geometry() is relative to the direct parent, so a key nested inside the keyboard has to be
// mapped up to the page. The page must be an ancestor of the control.
QRect placeIn(const QWidget *control, const QWidget *page)
{
    return QRect(control->mapTo(page, QPoint(0, 0)), control->size());
}
} // namespace

KioskPlaces::KioskPlaces(QSize screen)
{
    // The kiosk's window covers the screen and its stage fills the window.
    m_stage = std::make_unique<DesignStage>(QSize(PicturePanel::kDesignWidth, kDesignHeight), PicturePanel::kBackground);
    // An empty widget is enough, since the stage is only asked how it scales and places
    // rectangles.
    m_stage->setContent(new QWidget);
    m_stage->setScaling(true);
    m_stage->resize(screen);
    m_stage->show();
    QCoreApplication::processEvents();

    m_home = laidOut(std::make_unique<HomePage>());
    m_menu = laidOut(std::make_unique<MenuPage>());
    // Only the sheet and the list's place matter here, not the names.
    m_categories = laidOut(std::make_unique<ListPage>(ControlSheet::Categories, ListPage::Names{"", "", "", "", {}},
                                                      &LanguageCaptions::sector));
    m_products = laidOut(std::make_unique<ListPage>(ControlSheet::ProductList, ListPage::Names{"", "", "", "", {}},
                                                    &LanguageCaptions::product));
    // The product page receives this service by reference. The member is declared before
    // m_product, so it is destroyed after the page.
    m_pictures = std::make_unique<PictureService>();
    // Its pictures are never loaded here, so the box is never shown.
    m_product = laidOut(std::make_unique<ProductPage>(*m_pictures, ErrorBox()));
    auto search = std::make_unique<SearchPage>();
    // As in kiosk mode: the keyboard shows and the results make room.
    search->setKeyboardShown(true);
    m_search = laidOut(std::move(search));

    // The preview covers the whole screen, outside the stage.
    PreviewWindow preview(PreviewCaptions{}, Services());
    // A full-screen or maximised state could override the size asked for on the next line.
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(screen);
    preview.show();
    QCoreApplication::processEvents();
    const QWidget *close = preview.findChild<QWidget *>(QStringLiteral("btKapat"));
    // The preview is destroyed when the constructor returns, so only the point is kept.
    m_previewClose = close->mapTo(&preview, close->rect().center());
}

// Defined here because the header only forward-declares the page types, and unique_ptr needs them
// complete to delete them.
KioskPlaces::~KioskPlaces() = default;

QRect KioskPlaces::onScreen(const QRect &design) const
{
    return m_stage->placed(design);
}

// The button is found by its object name, "btM" followed by the slot's name, so a rename on the
// home page must be repeated here.
QPoint KioskPlaces::language(int slot) const
{
    const auto *button = m_home->findChild<QWidget *>(QStringLiteral("btM") + QLatin1String(slotLook(slot).name));
    return centre(button->geometry());
}

QPoint KioskPlaces::groups() const
{
    return centre(m_menu->findChild<QWidget *>(QStringLiteral("btUrunGruplari"))->geometry());
}

QPoint KioskPlaces::sectors() const
{
    return centre(m_menu->findChild<QWidget *>(QStringLiteral("btSektorler"))->geometry());
}

QPoint KioskPlaces::search() const
{
    return centre(m_menu->findChild<QWidget *>(QStringLiteral("btArama"))->geometry());
}

// Measured on the menu page, yet used for the other pages too: the aim holds as long as they place
// this button alike.
QPoint KioskPlaces::home() const
{
    return centre(m_menu->homeButton()->geometry());
}

QPoint KioskPlaces::back() const
{
    return centre(m_menu->backButton()->geometry());
}

// Search leaves the switch for the final return. Having no default lets the compiler warn when a
// new page is added but not handled.
const BrowsePage &KioskPlaces::browsePage(Page page) const
{
    switch (page) {
    case Page::Menu:
        return *m_menu;
    case Page::Categories:
        return *m_categories;
    case Page::ProductList:
        return *m_products;
    case Page::Product:
        return *m_product;
    case Page::Search:
        break;
    }
    return *m_search;
}

QPoint KioskPlaces::languageSwitch(Page page, int slot) const
{
    return centre(browsePage(page).switchButton(slot)->geometry());
}

// Read from the product list page alone; the category list is aimed at with the same rectangle, so
// the two must keep their lists in one place.
QRect KioskPlaces::list() const
{
    return onScreen(m_products->list()->geometry());
}

QRect KioskPlaces::searchResults() const
{
    return onScreen(m_search->list()->geometry());
}

QRect KioskPlaces::productName() const
{
    return onScreen(m_product->findChild<QWidget *>(QStringLiteral("lbUrunAdi"))->geometry());
}

std::array<QRect, 2> KioskPlaces::pictures() const
{
    QList<FittedPicture *> pictures = m_product->findChildren<FittedPicture *>();
    // findChildren does not promise an order from left to right, so x decides: index 0 is the left
    // picture, index 1 the right one.
    std::sort(pictures.begin(), pictures.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
    return {onScreen(pictures.value(0)->geometry()), onScreen(pictures.value(1)->geometry())};
}

QPoint KioskPlaces::key(const LanguageCaptions &language, const QString &text)
{
    // Folder and language together name a keyboard, so each pair is measured once and later calls
    // leave the keyboard as it is.
    const QString name = language.pictureFolder + QLatin1Char('|') + language.language;
    if (!m_keys.contains(name)) {
        OnScreenKeyboard *keyboard = m_search->keyboard();
        keyboard->setLanguage(language.pictureFolder, language.language);
        // The keys may have just changed with the language; without this their old or unset
        // positions could be remembered for good.
        keyboard->layout()->activate();
        QCoreApplication::processEvents();
        QHash<QString, QPoint> keys;
        for (QAbstractButton *key : keyboard->findChildren<QAbstractButton *>())
            keys.insert(key->property("typed").toString(), centre(placeIn(key, m_search.get())));
        m_keys.insert(name, keys);
    }
    // A text without a key yields a default QPoint, whose isNull() is true.
    return m_keys.value(name).value(text);
}

} // namespace vitrana::bench
