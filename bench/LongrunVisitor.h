#pragma once

#include <array>
#include <functional>
#include <random>

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "bench/KioskPlaces.h"
#include "data/CatalogueVocabulary.h"

namespace vitrana::bench {

class VirtualScreen;

// One product page opened, as the visitor felt it.
struct ProductOpening
{
    qint64 at = 0;      // the input's moment, VirtualScreen::now()
    double seconds = 0; // from the input to the frame showing both pictures
    QString how;        // "list", "search", "language", "swipe"
};

// What a kiosk offers in one language slot: its captions and words a
// visitor might search for in it.
struct KioskLanguage
{
    int slot = 0;
    LanguageCaptions captions;
    QStringList searchWords;
};

// Visitors at a kiosk, one after another, acting only through the screen:
// clicks, drags, the wheel and keys given to the X server, answered by what
// the screen shows. Each visit starts on the home page and ends there, by the
// home button, by walking away until the kiosk goes home by itself, or
// by watching its slideshow for a while and touching it.
class LongrunVisitor
{
public:
    struct Timing
    {
        int idleSeconds = 0;    // the kiosk's return home
        int attractSeconds = 0; // the home page's slideshow
    };

    // screenshots: where an error's screen is saved, as PREFIX-errorN.png;
    // empty for nowhere.
    LongrunVisitor(VirtualScreen &screen, KioskPlaces &places, QList<KioskLanguage> languages, Timing timing,
                   quint32 seed, const QString &screenshots);

    // One visitor, from the home page back to it.
    void visit();

    const QList<ProductOpening> &openings() const { return m_openings; }
    // What went wrong, each with the step it went wrong in.
    const QStringList &errors() const { return m_errors; }
    int visits() const { return m_visits; }
    int previews() const { return m_previews; }
    // Swipes to a neighbouring product, each counted as it is made.
    int swipes() const { return m_swipes; }
    int searches() const { return m_searches; }
    int searchesWithoutResult() const { return m_searchesWithoutResult; }
    int idleReturns() const { return m_idleReturns; }
    int slideshows() const { return m_slideshows; }
    int languageSwitches() const { return m_languageSwitches; }

private:
    int chance(int below) { return int(m_random() % unsigned(below)); }
    // Gives the input and waits for the screen to answer and come to rest;
    // an input nothing answers is an error.
    bool step(const QString &what, const std::function<qint64()> &input, int limitMs = 15000);
    // Opens a product page by the input and times it to both pictures.
    // mayFindNothing: a search's first result, where there may be none.
    // samePictureMayStay: the same product shown again (in another
    // language), where a place may keep what it showed.
    bool openProduct(const QString &how, const std::function<qint64()> &input, bool mayFindNothing = false,
                     bool samePictureMayStay = false);
    // The product page with both pictures, each unlike before the input.
    // How long a product page may take to show, as an error's limit.
    int answerLimitMs() const;
    // Whether the product's name or either picture differs from these.
    bool pageChanged(const QImage &nameBefore, const std::array<QImage, 2> &before) const;
    bool productPageShows(const std::array<QImage, 2> &before) const;
    void error(const QString &what);
    void visitFromHome();
    void browseCategories(bool groups);
    void search();
    // nextListed: the list it was opened from shows another product after
    // it (not the same one linked twice).
    void lookAtProduct(bool nextListed);
    bool swipe(bool towardsNext);
    void leave();
    QPoint topRow(const QRect &list) const;

    VirtualScreen &m_screen;
    KioskPlaces &m_places;
    QList<KioskLanguage> m_languages;
    Timing m_timing;
    std::mt19937 m_random;
    QString m_screenshots;
    const KioskLanguage *m_language = nullptr;
    KioskPlaces::Page m_page = KioskPlaces::Page::Menu;
    QList<ProductOpening> m_openings;
    QStringList m_errors;
    // Letters the last search left in the box: the kiosk keeps them until
    // its idle return ends the visit, as a page left with Home keeps them.
    int m_leftInSearchBox = 0;
    int m_visits = 0;
    int m_previews = 0;
    int m_swipes = 0;
    int m_searches = 0;
    int m_searchesWithoutResult = 0;
    int m_idleReturns = 0;
    int m_slideshows = 0;
    int m_languageSwitches = 0;
};

} // namespace vitrana::bench
