#pragma once

#include <array>
#include <memory>

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "data/CatalogueVocabulary.h"

namespace vitrana {
class BrowsePage;
class DesignStage;
class HomePage;
class ListPage;
class MenuPage;
class PictureService;
class ProductPage;
class SearchPage;
} // namespace vitrana

namespace vitrana::bench {

// Where a kiosk's controls are on its screen, for a hand that aims at them
// from outside. Read from the program's own pages, built here off screen at
// their design size, and placed on the screen by the program's own stage:
// whatever the pages or the scaling become, the aim follows.
class KioskPlaces
{
public:
    // The pages a visitor turns, in the order of their switch buttons.
    enum class Page { Menu, Categories, ProductList, Product, Search };

    explicit KioskPlaces(QSize screen);
    ~KioskPlaces();
    KioskPlaces(const KioskPlaces &) = delete;
    KioskPlaces &operator=(const KioskPlaces &) = delete;

    QPoint language(int slot) const;
    QPoint groups() const;
    QPoint sectors() const;
    QPoint search() const;
    QPoint home() const;
    QPoint back() const;
    QPoint languageSwitch(Page page, int slot) const;
    // The category and product lists, and the search results over the
    // on-screen keyboard.
    QRect list() const;
    QRect searchResults() const;
    // The product page's name box and its two pictures.
    QRect productName() const;
    std::array<QRect, 2> pictures() const;
    // The preview's own close button, on the screen the preview covers.
    QPoint previewClose() const { return m_previewClose; }
    // The on-screen keyboard's key that types text, for a language; a null
    // point when its keyboard has no such key.
    QPoint key(const LanguageCaptions &language, const QString &text);
    // The screen's rectangle of a rectangle of the design.
    QRect onScreen(const QRect &design) const;

private:
    QPoint centre(const QRect &design) const { return onScreen(design).center(); }
    const BrowsePage &browsePage(Page page) const;

    std::unique_ptr<DesignStage> m_stage;
    std::unique_ptr<HomePage> m_home;
    std::unique_ptr<MenuPage> m_menu;
    std::unique_ptr<ListPage> m_categories;
    std::unique_ptr<ListPage> m_products;
    std::unique_ptr<PictureService> m_pictures;
    std::unique_ptr<ProductPage> m_product;
    std::unique_ptr<SearchPage> m_search;
    QPoint m_previewClose;
    QHash<QString, QHash<QString, QPoint>> m_keys;
};

} // namespace vitrana::bench
