#include "bench/LongrunVisitor.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QImage>

#include "app/SearchPage.h"
#include "bench/VirtualScreen.h"

namespace vitrana::bench {

namespace {
// X keysyms of the keys a visitor presses.
constexpr quint32 kEscape = 0xff1b;
// Still this long, a page is taken as shown; a slower part of it that
// comes later is caught by the next step's wait.
constexpr int kQuietMs = 300;
constexpr int kPictureLimitMs = 20000;
constexpr int kResultsLimitMs = 5000;
// A touch on an empty result list: nothing changes.
constexpr int kNothingFoundMs = 3000;

// A box shows a picture when at least this share of its pixels differ
// sharply from their right neighbour: a catalogue page has about 1.6 %, its
// empty background none.
constexpr double kPictureEdgeShare = 0.002;
constexpr int kSharpStep = 64;

double sharpEdgeShare(const QImage &image)
{
    qint64 sharp = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x + 1 < image.width(); ++x) {
            if (std::abs(qGray(line[x]) - qGray(line[x + 1])) > kSharpStep)
                ++sharp;
        }
    }
    return double(sharp) / double(qMax(1, image.width() * image.height()));
}

// A column clearly darker than the brightest one: a box's side.
bool hasUprightLine(const QImage &strip)
{
    std::vector<int> columns(size_t(strip.width()), 0);
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x)
            columns[size_t(x)] += qGray(strip.pixel(x, y));
    }
    const auto [darkest, brightest] = std::minmax_element(columns.begin(), columns.end());
    return *brightest - *darkest > 40 * strip.height();
}

// Most of the screen unlike it was: another page over all of it, not a
// part of the same page repainted. Every 8th pixel each way is enough.
bool mostlyUnlike(const QImage &now, const QImage &before)
{
    if (now.isNull() || before.isNull() || now.size() != before.size())
        return false;
    constexpr int kStride = 8;
    qint64 unlike = 0, looked = 0;
    for (int y = 0; y < now.height(); y += kStride) {
        for (int x = 0; x < now.width(); x += kStride, ++looked) {
            if (now.pixel(x, y) != before.pixel(x, y))
                ++unlike;
        }
    }
    return 2 * unlike > looked;
}

// Where a list's lines of text are, top to bottom: bands of rows with
// sharp edges, further apart than an accent is from its letter. Only the
// left two thirds inside the frame are read, away from the frame, the
// scroll bar and the ends of the current row's highlight.
constexpr int kListInset = 6;

int sharpAt(const QRgb *line, int x)
{
    return std::abs(qGray(line[x]) - qGray(line[x + 1])) > kSharpStep ? 1 : 0;
}

QList<std::pair<int, int>> textLines(const QImage &list)
{
    constexpr int kAccentGap = 5;
    QList<std::pair<int, int>> lines;
    for (int y = kListInset; y < list.height() - kListInset; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(list.constScanLine(y));
        int sharp = 0;
        for (int x = kListInset; x + 1 < list.width() * 2 / 3; ++x)
            sharp += sharpAt(line, x);
        if (sharp == 0)
            continue;
        if (!lines.isEmpty() && y - lines.last().second <= kAccentGap)
            lines.last().second = y;
        else
            lines.append({y, y});
    }
    return lines;
}

// Two lines of a list that say the same, as a product linked twice in a
// row: their sharp edges fall in the same columns, in ink of either
// colour (the current row is light on dark).
bool sameText(const QImage &list, std::pair<int, int> first, std::pair<int, int> second)
{
    const auto columns = [&](std::pair<int, int> band) {
        std::vector<int> counts(size_t(qMax(0, list.width() * 2 / 3)), 0);
        for (int y = band.first; y <= band.second; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(list.constScanLine(y));
            for (int x = kListInset; x + 1 < list.width() * 2 / 3; ++x)
                counts[size_t(x)] += sharpAt(line, x);
        }
        return counts;
    };
    const std::vector<int> a = columns(first), b = columns(second);
    int differing = 0, all = 0;
    for (size_t x = 0; x < a.size(); ++x) {
        differing += std::abs(a[x] - b[x]);
        all += a[x] + b[x];
    }
    // Anti-aliasing on another background moves a few edges; one other
    // letter moves far more.
    return all > 0 && differing * 10 < all;
}

// The list shows another product after its top line: a swipe from the
// product of the top line shows a new one.
bool anotherAfterTheFirst(const QImage &list)
{
    const QList<std::pair<int, int>> lines = textLines(list);
    return lines.size() > 1 && !sameText(list, lines.at(0), lines.at(1));
}

double seconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}
} // namespace

LongrunVisitor::LongrunVisitor(VirtualScreen &screen, KioskPlaces &places, QList<KioskLanguage> languages, Timing timing,
                               quint32 seed, const QString &screenshots)
    : m_screen(screen), m_places(places), m_languages(std::move(languages)), m_timing(timing), m_random(seed),
      m_screenshots(screenshots)
{
}

void LongrunVisitor::error(const QString &what)
{
    m_errors << what;
    // The screen as it stood, for whoever reads the error.
    if (!m_screenshots.isEmpty()) {
        const QString file = m_screenshots + QStringLiteral("-error%1.png").arg(m_errors.size());
        if (m_screen.grab(QRect(QPoint(), m_screen.size())).save(file))
            m_errors.last() += QStringLiteral(" (screen: %1)").arg(file);
    }
}

bool LongrunVisitor::step(const QString &what, const std::function<qint64()> &input, int limitMs)
{
    const qint64 given = input();
    if (m_screen.waitFor([&] { return m_screen.lastChange() > given; }, limitMs) < 0) {
        error(what + QStringLiteral(": the screen did not answer within %1 s").arg(limitMs / 1000));
        return false;
    }
    if (!m_screen.settle(kQuietMs, limitMs)) {
        error(what + QStringLiteral(": the screen did not come to rest within %1 s").arg(limitMs / 1000));
        return false;
    }
    return true;
}

QPoint LongrunVisitor::topRow(const QRect &list) const
{
    // A little below the list's top edge: the first row it shows.
    return QPoint(list.left() + list.width() / 3, list.top() + m_places.onScreen(QRect(0, 0, 1, 12)).height());
}

void LongrunVisitor::visit()
{
    ++m_visits;
    const qsizetype errorsBefore = m_errors.size();
    visitFromHome();
    // Lost somewhere: the kiosk's idle return brings the next visitor home.
    if (m_errors.size() > errorsBefore && m_timing.idleSeconds > 0) {
        m_screen.pause((m_timing.idleSeconds + 5) * 1000);
        m_screen.settle(kQuietMs, kPictureLimitMs);
        m_leftInSearchBox = 0;
    }
}

void LongrunVisitor::visitFromHome()
{
    m_language = &m_languages.at(chance(int(m_languages.size())));
    if (!step(QStringLiteral("language %1").arg(m_language->slot),
              [&] { return m_screen.click(m_places.language(m_language->slot)); }))
        return;
    m_page = KioskPlaces::Page::Menu;
    const bool canSearch = !m_language->captions.productSearch.trimmed().isEmpty() && !m_language->searchWords.isEmpty();
    const int choice = chance(10);
    const qsizetype errorsBefore = m_errors.size();
    if (canSearch && choice < 3)
        search();
    else
        browseCategories(choice < 7);
    // Lost, the visitor touches nothing more: the idle return follows.
    if (m_errors.size() == errorsBefore)
        leave();
}

void LongrunVisitor::browseCategories(bool groups)
{
    if (!step(groups ? QStringLiteral("groups") : QStringLiteral("sectors"),
              [&] { return m_screen.click(groups ? m_places.groups() : m_places.sectors()); }))
        return;
    m_page = KioskPlaces::Page::Categories;
    for (int category = 0, categories = 1 + chance(2); category < categories; ++category) {
        const QRect list = m_places.list();
        // The wheel may not move a short list: no answer is expected.
        m_screen.wheel(list.center(), chance(4));
        m_screen.settle(kQuietMs, kPictureLimitMs);
        if (!step(QStringLiteral("category"), [&] { return m_screen.click(topRow(list)); }))
            return;
        m_page = KioskPlaces::Page::ProductList;
        for (int product = 0, products = 1 + chance(4); product < products; ++product) {
            m_screen.wheel(list.center(), chance(5));
            m_screen.settle(kQuietMs, kPictureLimitMs);
            const bool nextListed = anotherAfterTheFirst(m_screen.grab(list));
            if (!openProduct(QStringLiteral("list"), [&] { return m_screen.click(topRow(list)); }))
                return;
            lookAtProduct(nextListed);
            if (!step(QStringLiteral("back to the products"), [&] { return m_screen.click(m_places.back()); }))
                return;
            m_page = KioskPlaces::Page::ProductList;
        }
        if (!step(QStringLiteral("back to the categories"), [&] { return m_screen.click(m_places.back()); }))
            return;
        m_page = KioskPlaces::Page::Categories;
    }
}

void LongrunVisitor::search()
{
    ++m_searches;
    if (!step(QStringLiteral("search"), [&] { return m_screen.click(m_places.search()); }))
        return;
    m_page = KioskPlaces::Page::Search;
    const QString word = m_language->searchWords.at(chance(int(m_language->searchWords.size())));
    const QString typed = word.left(2 + chance(3)).toLower();
    const QRect results = m_places.searchResults();
    // What an earlier search of this visit left is rubbed out first, as a
    // visitor would before typing a new word.
    const QPoint backspace = m_places.key(m_language->captions, QStringLiteral("backspace"));
    for (; m_leftInSearchBox > 0; --m_leftInSearchBox) {
        if (!step(QStringLiteral("backspace"), [&] { return m_screen.click(backspace); }))
            return;
    }
    QImage listed;
    for (const QChar letter : typed) {
        const QPoint key = m_places.key(m_language->captions, QString(letter));
        if (key.isNull())
            continue; // a letter this keyboard does not have: the visitor skips it
        listed = m_screen.grab(results);
        if (!step(QStringLiteral("key %1").arg(letter), [&] { return m_screen.click(key); }))
            return;
        ++m_leftInSearchBox;
    }
    // The results come after a pause in the typing, and a search may take
    // a while on a busy kiosk: the visitor waits for the list to change
    // from what the last letter found before, unless it stays the same.
    m_screen.pause(SearchPage::kTypingPauseMs);
    m_screen.waitFor([&] { return m_screen.grab(results) != listed; }, kResultsLimitMs);
    m_screen.settle(kQuietMs, kPictureLimitMs);
    const qsizetype errorsBefore = m_errors.size();
    const bool nextListed = anotherAfterTheFirst(m_screen.grab(results));
    openProduct(QStringLiteral("search"), [&] { return m_screen.click(topRow(results)); }, true);
    // What was typed, for whoever reads the error.
    if (m_errors.size() > errorsBefore)
        m_errors.last() += QStringLiteral(" (typed \"%1\" in %2)").arg(typed, m_language->captions.language);
    lookAtProduct(nextListed);
}

bool LongrunVisitor::openProduct(const QString &how, const std::function<qint64()> &input, bool mayFindNothing,
                                 bool samePictureMayStay)
{
    const std::array<QRect, 2> boxes = m_places.pictures();
    const std::array<QImage, 2> before = {m_screen.grab(boxes[0]), m_screen.grab(boxes[1])};
    const QImage nameBefore = m_screen.grab(m_places.productName());
    const qint64 given = input();
    const int limit = answerLimitMs();
    if (m_screen.waitFor([&] { return m_screen.lastChange() > given; }, mayFindNothing ? kNothingFoundMs : limit) < 0) {
        // A touch where a search shows no result changes nothing.
        if (mayFindNothing) {
            ++m_searchesWithoutResult;
            return false;
        }
        error(QStringLiteral("product from the %1: the screen did not answer within %2 s").arg(how).arg(limit / 1000));
        return false;
    }
    // The same product in another language keeps a place's fallback
    // picture where its document has no such page in either language (a
    // one-page document's second place): its name or a picture changes.
    const auto opened = [&] {
        return samePictureMayStay ? pageChanged(nameBefore, before) && productPageShows({}) : productPageShows(before);
    };
    const qint64 shown = m_screen.waitFor(opened, limit);
    if (shown < 0) {
        error(QStringLiteral("product from the %1: no page with both pictures within %2 s").arg(how).arg(limit / 1000));
        return false;
    }
    m_openings << ProductOpening{given, seconds(shown - given), how};
    m_page = KioskPlaces::Page::Product;
    m_screen.settle(kQuietMs, kPictureLimitMs);
    return true;
}

bool LongrunVisitor::swipe(bool towardsNext)
{
    ++m_swipes;
    const QString what = towardsNext ? QStringLiteral("swipe to the next product") : QStringLiteral("swipe to the previous product");
    const std::array<QRect, 2> boxes = m_places.pictures();
    const QRect name = m_places.productName();
    const QImage nameBefore = m_screen.grab(name);
    const std::array<QImage, 2> before = {m_screen.grab(boxes[0]), m_screen.grab(boxes[1])};
    // As far across as the pictures are apart, well past the eighth of the
    // page a swipe needs: from the picture it leaves towards the other
    // one, or from the page between them, so that both kinds of start are
    // tried.
    const int across = boxes[1].center().x() - boxes[0].center().x();
    const QPoint between((boxes[0].right() + boxes[1].left()) / 2, boxes[0].center().y());
    const QPoint from = chance(2) == 0 ? between : boxes[towardsNext ? 1 : 0].center();
    const qint64 given = m_screen.drag(from, from + QPoint(towardsNext ? -across : across, 0));
    // Another product: its name or a picture changed, and the page shows
    // both its pictures.
    const auto another = [&] { return m_screen.lastChange() > given && pageChanged(nameBefore, before) && productPageShows({}); };
    const qint64 shown = m_screen.waitFor(another, answerLimitMs());
    if (shown < 0) {
        error(what + QStringLiteral(": the product did not change within %1 s").arg(answerLimitMs() / 1000));
        return false;
    }
    m_openings << ProductOpening{given, seconds(shown - given), QStringLiteral("swipe")};
    m_screen.settle(kQuietMs, kPictureLimitMs);
    return true;
}

void LongrunVisitor::lookAtProduct(bool nextListed)
{
    if (m_page != KioskPlaces::Page::Product)
        return;
    // To the next product the list showed, and sometimes back again: a
    // product after a swipe back has one after it for sure.
    if (nextListed && chance(2) == 0) {
        if (!swipe(true) || (chance(2) == 0 && !swipe(false)))
            return;
    }
    if (chance(4) == 0) {
        ++m_previews;
        const QRect picture = m_places.pictures()[size_t(chance(2))];
        if (step(QStringLiteral("preview"), [&] { return m_screen.click(picture.center()); })) {
            m_screen.pause(1000 + chance(2000));
            // Half with the preview's own button, as a visitor at the touch
            // screen closes it, half with the key a keyboard offers.
            step(QStringLiteral("preview closed"), [&] {
                return chance(2) == 0 ? m_screen.click(m_places.previewClose()) : m_screen.key(kEscape);
            });
        }
    }
    if (m_languages.size() > 1 && chance(5) == 0) {
        const KioskLanguage *other = &m_languages.at(chance(int(m_languages.size())));
        if (other != m_language) {
            ++m_languageSwitches;
            const QString from = m_language->captions.language;
            m_language = other;
            const qsizetype errorsBefore = m_errors.size();
            // The product stays; its name and pictures come in the other language.
            openProduct(
                QStringLiteral("language"),
                [&] { return m_screen.click(m_places.languageSwitch(KioskPlaces::Page::Product, other->slot)); }, false,
                true);
            if (m_errors.size() > errorsBefore)
                m_errors.last() += QStringLiteral(" (%1 to %2)").arg(from, other->captions.language);
        }
    }
}

void LongrunVisitor::leave()
{
    const int choice = chance(10);
    if (choice < 7 || m_timing.idleSeconds <= 0) {
        step(QStringLiteral("home"), [&] { return m_screen.click(m_places.home()); });
    } else {
        // Walked away: the kiosk goes home by itself. Not a step: a
        // blinking cursor left behind would answer it at once.
        ++m_idleReturns;
        m_screen.pause((m_timing.idleSeconds + 3) * 1000);
        m_screen.settle(kQuietMs, kPictureLimitMs);
        m_leftInSearchBox = 0;
    }
    if (m_timing.attractSeconds > 0 && choice == 9) {
        // Nobody comes: the slideshow starts, runs a while and is touched
        // away from its product name.
        ++m_slideshows;
        // The idle return comes before the slideshow and ends the visit.
        m_leftInSearchBox = 0;
        // Its start is told by the screen no longer showing the home page:
        // the kiosk repaints a pixel now and then on a still page, and any
        // change taken for the start had the visitor touch the home page
        // before the slideshow was due.
        const QRect screen(QPoint(), m_screen.size());
        const QImage home = m_screen.grab(screen);
        if (m_screen.waitFor([&] { return mostlyUnlike(m_screen.grab(screen), home); }, (m_timing.attractSeconds + 15) * 1000) < 0)
            return error(QStringLiteral("slideshow: it never started"));
        m_screen.pause(5000 + chance(10000));
        const QPoint corner(m_screen.size().width() / 20, m_screen.size().height() / 20);
        if (step(QStringLiteral("slideshow touched"), [&] { return m_screen.click(corner); })
            && mostlyUnlike(m_screen.grab(screen), home))
            error(QStringLiteral("slideshow touched: the home page did not come back"));
    }
}

bool LongrunVisitor::pageChanged(const QImage &nameBefore, const std::array<QImage, 2> &before) const
{
    const std::array<QRect, 2> boxes = m_places.pictures();
    return m_screen.grab(m_places.productName()) != nameBefore || m_screen.grab(boxes[0]) != before[0]
           || m_screen.grab(boxes[1]) != before[1];
}

int LongrunVisitor::answerLimitMs() const
{
    // Within the kiosk's quiet time: a wait as long as that ends on the home
    // page the idle return brought, and the error's screen shows nothing of
    // what went wrong.
    return m_timing.idleSeconds > 0 ? std::min(kPictureLimitMs, m_timing.idleSeconds * 1000 / 2) : kPictureLimitMs;
}

bool LongrunVisitor::productPageShows(const std::array<QImage, 2> &before) const
{
    // The product page's own mark: the left edge of the name's box, where
    // the list and search pages show plain background.
    const QRect name = m_places.productName();
    const QImage edge = m_screen.grab(QRect(name.left() - 3, name.top() + name.height() / 4, 7, name.height() / 2));
    if (edge.isNull() || !hasUprightLine(edge))
        return false;
    const std::array<QRect, 2> boxes = m_places.pictures();
    for (size_t place = 0; place < boxes.size(); ++place) {
        const QImage shown = m_screen.grab(boxes[place]);
        // While its pictures are read the page shows empty boxes; a page
        // picture, or the fallback one, is full of sharp edges.
        if (shown.isNull() || shown == before[place] || sharpEdgeShare(shown) < kPictureEdgeShare)
            return false;
    }
    return true;
}

} // namespace vitrana::bench
